/*
 * Supplies an in-memory atlas and skeleton, plus helpers that parse them into runtime objects, so
 * tests need no asset files. parseAtlas has to run first, because readSkeleton hands the atlas to
 * the JSON reader. StubHooks stands apart from that path: it replaces the runtime's shared hooks
 * for as long as it lives, so it must exist before the code that is meant to load through it.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/spine/runtime/Atlas.h"
#include "editors/spine/runtime/RuntimeHooks.h"
#include "editors/spine/runtime/SkeletonData.h"
#include "editors/spine/runtime/SkeletonJson.h"

namespace spine_test {

using namespace spine::runtime;

/** One 64 × 32 page with a plain and a rotated 16 × 8 region. */
inline const char* const kAtlas = R"(
page.png
size: 64,32
format: RGBA8888
filter: Linear,Linear
repeat: none
plain
  rotate: false
  xy: 0, 0
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
turned
  rotate: true
  xy: 16, 0
  size: 16, 8
  orig: 16, 8
  offset: 0, 0
  index: -1
)";

/**
 * A root and an arm turned a quarter and stretched twice along its length;
 * "walk" keys every timeline kind, "wave" holds the arm still.
 */
inline const char* const kSkeleton = R"({
  "skeleton": {"spine": "2.1"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 20, "x": 10, "y": 5, "rotation": 90, "scaleX": 2}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "plain"},
    {"name": "hand", "bone": "arm", "attachment": "turned", "color": "ff800080", "additive": true}
  ],
  "skins": {
    "default": {
      "body": {"plain": {"width": 16, "height": 8}},
      "hand": {"turned": {"x": 4, "width": 16, "height": 8},
               "hook": {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0]}}
    },
    "red": {"body": {"plain": {"path": "turned", "width": 8, "height": 16}}}
  },
  "events": {"step": {"int": 1, "float": 0.5, "string": "left"}, "quiet": {}},
  "animations": {
    "walk": {
      "bones": {
        "arm": {
          "rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"}, {"time": 2, "angle": 0}],
          "translate": [{"time": 0, "x": 0, "y": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 2, "x": 10, "y": -10}],
          "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 2, "y": 3}]
        }
      },
      "slots": {
        "hand": {
          "color": [{"time": 0, "color": "ffffffff"}, {"time": 2, "color": "00000000"}],
          "attachment": [{"time": 0, "name": "turned"}, {"time": 1, "name": null}]
        }
      },
      "events": [{"time": 0, "name": "step"}, {"time": 1, "name": "step", "int": 2, "string": "right"},
                 {"time": 1.5, "name": "quiet"}],
      "drawOrder": [{"time": 1, "offsets": [{"slot": "hand", "offset": -1}]}]
    },
    "wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}}
  }
})";

/**
 * Serves files from memory through the read hook and gives pages a fake
 * texture the size the test asks for; uninstalls on destruction.
 */
class StubHooks {
public:
    // The hooks capture this, so the stub must stay at the same address until its destructor runs.
    explicit StubHooks(int pageWidth = 64, int pageHeight = 32)
    {
        // Starts from empty hooks, so a hook not set below, such as log, is cleared rather than
        // inherited.
        RuntimeHooks hooks;
        hooks.createPageTexture = [this, pageWidth, pageHeight](AtlasPage& page, const std::string& path) {
            texturePaths.push_back(path);
            // The stub's own address serves as the texture: a non-null marker that the dispose
            // hook sets back to null.
            page.rendererObject = this;
            // Overwrites the page size with the test's, which may differ from the 64 by 32 written
            // in the atlas text.
            page.width = pageWidth;
            page.height = pageHeight;
        };
        hooks.disposePageTexture = [this](AtlasPage& page) {
            ++disposedPages;
            page.rendererObject = nullptr;
        };
        hooks.readFile = [this](const std::string& path, int* length) -> char* {
            const auto found = files.find(path);
            // An unknown path yields null and leaves length unwritten.
            if (found == files.end()) {
                return nullptr;
            }
            // Ownership passes to the caller, as the stub keeps no pointer to the buffer. The
            // extra byte holds the terminator, which length leaves out: a five-character file
            // fills six bytes and reports 5.
            char* buffer = static_cast<char*>(std::malloc(found->second.size() + 1));
            std::memcpy(buffer, found->second.c_str(), found->second.size() + 1);
            *length = int(found->second.size());
            return buffer;
        };
        setRuntimeHooks(std::move(hooks));
    }
    // Installs empty hooks, not those in place before the constructor, so an outer stub would stop
    // working once an inner one is destroyed.
    ~StubHooks() { setRuntimeHooks({}); }

    // Looked up at call time, so a test may add files after construction.
    std::map<std::string, std::string> files;
    std::vector<std::string> texturePaths;
    int disposedPages = 0;
};

inline std::unique_ptr<Atlas> parseAtlas(const std::string& text = kAtlas)
{
    std::string error;
    auto atlas = Atlas::parse(text, "", "test.atlas", error);
    // A failed parse is recorded with its message, yet the null pointer is still returned.
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

inline std::unique_ptr<SkeletonData> readSkeleton(const Atlas& atlas, float scale = 1.0f,
                                                  const std::string& json = kSkeleton)
{
    SkeletonJson reader(&atlas);
    // The reader is gone on return, so scale can act only during the read.
    reader.scale = scale;
    auto data = reader.readSkeletonData(json);
    EXPECT_TRUE(data) << reader.error();
    return data;
}

} // namespace spine_test
