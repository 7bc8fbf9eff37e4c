#pragma once

// Scene files for the scene reader and component tests, in a temporary
// folder that is the only search path.
//
// The builders write JSON whose members stand where the binary form looks
// for them by position (padding members fill the gaps), so one text serves
// both forms: written as it is for ".json", through the project's container
// writer for ".csb".

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "../support/StudioBinaryWriter.h"
#include "ArmatureFileTest.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/ComponentLoadData.h"
#include "editors/brimstudio/GUIReader.h"
#include "editors/brimstudio/SceneReader.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/WidgetKindReaders.h"
#include "renderer/TextureCache.h"

namespace brim {
namespace testing {

enum class SceneForm { kJson, kBinary };

inline const char* sceneFormName(SceneForm form) { return form == SceneForm::kJson ? "json" : "csb"; }

inline std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Members "key": value, with padding members up to the position the
// first one must take.
class PositionalObject {
public:
    PositionalObject& at(int position, const std::string& key, const std::string& value)
    {
        while (_count < position) add("_pad" + std::to_string(_count), "0");
        add(key, value);
        return *this;
    }
    PositionalObject& next(const std::string& key, const std::string& value)
    {
        add(key, value);
        return *this;
    }
    std::string text() const { return "{" + joined(_members) + "}"; }

private:
    void add(const std::string& key, const std::string& value)
    {
        _members.push_back(quoted(key) + ": " + value);
        ++_count;
    }
    std::vector<std::string> _members;
    int _count = 0;
};

struct FileData {
    std::string path;
    std::string plist;
    int resourceType = 0;
};

// A component entry: class name at 1, name at 2 (empty: none), file data at 4 (3 for
// attributes), then the loop flag at 5 and the armature's action at 6.
inline std::string componentEntry(const std::string& className, const FileData& file, const std::string& name = "",
                                  const std::string& extras = "")
{
    const std::string fileData = "{" + joined({"\"path\": " + quoted(file.path), "\"plistFile\": " + quoted(file.plist),
                                               "\"resourceType\": " + std::to_string(file.resourceType)}) +
                                 "}";
    PositionalObject entry;
    entry.at(1, "classname", quoted(className));
    entry.at(2, "name", quoted(name));
    entry.at(className == "CCComAttribute" ? 3 : 4, "fileData", fileData);
    std::string text = entry.text();
    if (!extras.empty()) text.insert(text.size() - 1, ", " + extras);
    return text;
}

inline std::string spriteEntry(const std::string& path, const std::string& name = "")
{
    return componentEntry("CCSprite", {path, "", 0}, name);
}

// Node properties as written: the keys a test leaves out are padded.
struct Properties {
    std::string x = "0", y = "0", visible = "1", tag = "-1", zorder = "0", scalex = "1", scaley = "1", rotation = "0";
    bool writeVisible = true;
    bool writeTag = true;
};

inline Properties tagged(int tag)
{
    Properties properties;
    properties.tag = std::to_string(tag);
    return properties;
}

// Properties from position `first` on; a property left out keeps its place padded.
inline void addProperties(PositionalObject& object, int first, const Properties& p)
{
    object.at(first, "x", p.x).next("y", p.y);
    if (p.writeVisible) object.at(first + 2, "visible", p.visible);
    if (p.writeTag) object.at(first + 3, "objecttag", p.tag);
    object.at(first + 4, "zorder", p.zorder).next("scalex", p.scalex).next("scaley", p.scaley).next("rotation", p.rotation);
}

// A game object: class name at 1, properties from 2, children at 12, components at 13.
inline std::string gameObject(const Properties& properties, const std::vector<std::string>& components = {},
                              const std::vector<std::string>& children = {}, const std::string& className = "CCNode")
{
    PositionalObject object;
    object.at(0, "name", quoted("object")).next("classname", quoted(className));
    addProperties(object, 2, properties);
    object.at(12, "gameobjects", "[" + joined(children) + "]").next("components", "[" + joined(components) + "]");
    return object.text();
}

// The scene root: properties from 1, game objects at 11, triggers at 13, components at 15.
inline std::string sceneRoot(const std::vector<std::string>& gameObjects, const std::vector<std::string>& components = {},
                             const Properties& properties = {}, const std::string& triggers = "[]")
{
    PositionalObject root;
    root.at(0, "classname", quoted("CCNode"));
    addProperties(root, 1, properties);
    root.at(11, "gameobjects", "[" + joined(gameObjects) + "]")
        .at(13, "Triggers", triggers)
        .at(15, "components", "[" + joined(components) + "]");
    return root.text();
}

class SceneFileTest : public ArmatureFileTest {
protected:
    void SetUp() override
    {
        ArmatureFileTest::SetUp();
        reader = brimstudio::SceneReader::getInstance();
    }

    void TearDown() override
    {
        brimstudio::SceneReader::destroyInstance();
        brimstudio::GUIReader::destroyInstance();
        brimstudio::ActionManagerEx::destroyInstance();
        brimstudio::destroyWidgetReaders();
        ArmatureFileTest::TearDown();
    }

    // A 4 x 4 image of one colour, under the name.
    void image(const std::string& name, Rgba colour = {200, 10, 10, 255})
    {
        savePng(folder.path() + name, 4, 4, solid(4, 4, colour));
    }

    // The scene text written in the form; its file name.
    std::string writeScene(const std::string& text, SceneForm form, const std::string& base = "scene")
    {
        const std::string name = base + "." + sceneFormName(form);
        if (form == SceneForm::kJson) {
            folder.write(name, text);
        } else {
            folder.write(name, brimtest::writeCsb(brimtest::csbTreeFromJson(text.c_str())));
        }
        return name;
    }

    Node* readScene(const std::string& text, SceneForm form, int attachType = 0)
    {
        return reader->createNodeWithSceneFile(writeScene(text, form), attachType);
    }

    Texture2D* textureOf(const std::string& name)
    {
        return Director::getInstance()->getTextureCache()->getTextureForKey(folder.path() + name);
    }

    brimstudio::SceneReader* reader = nullptr;
};

// One component entry, as the scene reader hands it to serialize, in either form.
class ComponentEntryData {
public:
    ComponentEntryData(const std::string& entryJson, SceneForm form)
    {
        if (form == SceneForm::kJson) {
            _document.Parse(entryJson.c_str());
            EXPECT_FALSE(_document.HasParseError()) << entryJson;
            data.json = &_document;
            return;
        }
        _image = brimtest::writeCsb(brimtest::csbTreeFromJson(entryJson.c_str()));
        EXPECT_TRUE(_reader.read(reinterpret_cast<const unsigned char*>(_image.data()), _image.size(), "entry.csb"));
        const studiobinary::NodeChildren members = studiobinary::childrenOf(_reader, _reader.getRootNode());
        data.binaryMembers = members.first;
        data.binaryMemberCount = members.count;
        data.container = &_reader;
    }

    brimstudio::ComponentLoadData data;

private:
    rapidjson::Document _document;
    std::string _image;
    StudioBinaryReader _reader;
};

class SceneFormTest : public SceneFileTest, public ::testing::WithParamInterface<SceneForm> {
protected:
    SceneForm form() const { return GetParam(); }
};

inline std::string formLabel(const ::testing::TestParamInfo<SceneForm>& info) { return sceneFormName(info.param); }

}  // namespace testing
}  // namespace brim
