#pragma once

#include <string>
#include <vector>

#include "../sprites/sprite_test_context.h"
#include "editors/brimstudio/ArmatureDataManager.h"

namespace brim {
namespace testing {

// Armature files and sprite sheets in a temporary folder that is the only
// search path, so that files go by the relative names a game uses.
class ArmatureFileTest : public SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({folder.path()});
        FileUtils::getInstance()->purgeCachedEntries();
    }

    void TearDown() override
    {
        brimstudio::ArmatureDataManager::destroyInstance();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        SpriteTestContext::TearDown();
    }

    static brimstudio::ArmatureDataManager* manager() { return brimstudio::ArmatureDataManager::getInstance(); }

    // An export with one armature (and its animation and texture) of the name.
    void writeExport(const std::string& path, const std::string& name, const std::string& sheets = "[]")
    {
        folder.write(path, R"({"armature_data": [{"name": ")" + name + R"(", "version": 1.1}],
            "animation_data": [{"name": ")" + name + R"("}], "texture_data": [{"name": ")" + name +
                               R"("}], "config_file_path": )" + sheets + "}");
    }

    // A sheet base + ".plist" / ".png" with one 8 x 8 frame.
    void writeSheet(const std::string& base, const std::string& frameName)
    {
        savePng(folder.path() + base + ".png", 16, 16, solid(16, 16, {1, 2, 3, 255}));
        savePlist(folder.path() + base + ".plist",
                  ValueMap{{"frames", Value(ValueMap{{frameName, Value(ValueMap{{"x", Value(0)},
                                                                               {"y", Value(0)},
                                                                               {"width", Value(8)},
                                                                               {"height", Value(8)}})}})}});
    }

    static bool hasFrame(const std::string& name)
    {
        return SpriteFrameCache::getInstance()->getSpriteFrame(name) != nullptr;
    }

private:
    std::vector<std::string> _searchPaths;
};

}  // namespace testing
}  // namespace brim
