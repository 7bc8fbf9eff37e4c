// The module "cc" against the class and method lists it must offer: every
// class with its Lua base and type-name entries, every method of the bound
// classes, nothing more, and only the listed ones still waiting for their
// engine operations.

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/Animation.h"
#include "2d/AnimationCache.h"
#include "2d/AtlasNode.h"
#include "2d/Component.h"
#include "2d/Grid3D.h"
#include "2d/TiledGrid3D.h"
#include "2d/actions/Actions.h"
#include "2d/actions/TransitionFades.h"
#include "2d/actions/TransitionMotions.h"
#include "2d/DrawNode.h"
#include "2d/NodeGrid.h"
#include "2d/ParallaxNode.h"
#include "ui/ProtectedNode.h"
#include "2d/LayerColor.h"
#include "2d/Node.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "audio/SimpleAudioEngine.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "director/EventAcceleration.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "director/EventFocus.h"
#include "director/EventKeyboard.h"
#include "director/EventListenerAcceleration.h"
#include "director/EventListenerCustom.h"
#include "director/EventListenerFocus.h"
#include "director/EventListenerKeyboard.h"
#include "director/EventListenerMouse.h"
#include "director/EventListenerTouch.h"
#include "director/EventMouse.h"
#include "director/EventTouch.h"
#include "director/Scheduler.h"
#include "director/Touch.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/Image.h"
#include "platform/UserDefault.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/generated/BindingSupport.h"

#include "BindingTestSupport.h"
#include "ClassListing.h"

namespace {

using bindtest::Lines;
using bindtest::readWords;

std::string shortName(const std::string& luaName) { return luaName.substr(3); }

struct ClassLine {
    std::string lua;
    std::string base;
};

std::vector<ClassLine> expectedClasses() {
    std::vector<ClassLine> classes;
    for (const auto& fields : readWords(BRIM_BINDINGS_DATA "/cc_classes.txt")) {
        classes.push_back({fields.at(0), fields.at(1) == "-" ? "" : fields.at(1)});
    }
    return classes;
}

class Registration : public ::testing::Test {
protected:
    /** Pushes cc[short] (nil when missing). */
    void pushClass(const std::string& luaName) {
        lua_getglobal(L, "cc");
        lua_getfield(L, -1, shortName(luaName).c_str());
        lua_remove(L, -2);
    }

    /** The names of the functions the class itself defines. */
    std::set<std::string> ownMethods(const std::string& luaName) { return bindtest::ownFunctions(L, luaName); }

    /** The class's own methods less its hand-written ones, which the
     *  generator's lists do not name. */
    std::set<std::string> generatedMethods(const std::string& luaName) {
        std::set<std::string> names = ownMethods(luaName);
        for (const auto& fields : readWords(BRIM_MANUAL_METHODS)) {
            if (fields.at(0) == luaName) names.erase(fields.at(2));
        }
        return names;
    }

    bindtest::ScopedCoreState core;
    lua_State* L = core.state();
};

TEST_F(Registration, EveryClassHasItsTableBaseAndShortName) {
    auto classes = expectedClasses();
    // Named as argument and result types though no class list holds them.
    classes.push_back({"cc.PointArray", "cc.Ref"});
    classes.push_back({"cc.TextureAtlas", "cc.Ref"});
    classes.push_back({"cc.FontAtlas", "cc.Ref"});
    classes.push_back({"cc.Mat4", ""});
    classes.push_back({"cc.Renderer", ""});
    const auto name = [](const ClassLine& line) { return line.lua; };
    EXPECT_EQ(bindtest::repeatedNames(classes, name), std::set<std::string>{});
    // With them the list is the module's own register, whole: the ids 0, 1, 2, ... in turn.
    std::vector<int> ids;
    for (const ClassLine& line : classes) ids.push_back(brim::bind::coreClassKey(line.lua.c_str()).id);
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], int(i)) << "a class of the register is not listed";
    // The module's table reaches each listed class once, and no class that
    // neither the tables (the later registrations too) nor the reference name.
    const std::multiset<std::string> reachable = bindtest::reachableClasses(L, "cc");
    std::set<std::string> named;
    for (const ClassLine& line : classes) named.insert(line.lua);
    for (const std::string& lua : named) EXPECT_EQ(reachable.count(lua), 1u) << lua;
    for (const auto& fields : readWords(BRIM_BINDINGS_API_LIST)) {
        named.insert(fields.at(0).substr(0, fields[0].find(':')));
    }
    for (const auto& fields : readWords(BRIM_API_NAMES)) named.insert(fields.at(0).substr(0, fields[0].rfind('.')));
    for (const std::string& lua : reachable) EXPECT_TRUE(named.count(lua)) << lua << " is named nowhere";
    int withoutBase = 0;
    for (const auto& expected : classes) {
        SCOPED_TRACE(expected.lua);
        pushClass(expected.lua);
        ASSERT_TRUE(lua_istable(L, -1));
        luaL_getmetatable(L, expected.lua.c_str());
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the class table is the objects' metatable";
        lua_pop(L, 1);
        ASSERT_TRUE(lua_getmetatable(L, -1));
        if (expected.base.empty()) {
            // Every class without base hangs under the binding runtime's one
            // common root, which is no "cc" class.
            if (withoutBase++ == 0) {
                lua_pushvalue(L, -1);
                lua_setfield(L, LUA_REGISTRYINDEX, "bindings_test_root");
                pushClass("cc.Ref");
                EXPECT_FALSE(lua_rawequal(L, -1, -2));
                lua_pop(L, 1);
            }
            lua_getfield(L, LUA_REGISTRYINDEX, "bindings_test_root");
            EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "no base";
        } else {
            pushClass(expected.base);
            EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "base " << expected.base;
        }
        lua_pop(L, 3);
        // The experimental tile classes, registered later, take over the short names of the classic ones.
        const std::string& byShortName = brim::luaTypeNameByShortName[shortName(expected.lua)];
        if (expected.lua == "cc.TMXTiledMap" || expected.lua == "cc.TMXLayer") {
            EXPECT_EQ(byShortName, "ccexp." + shortName(expected.lua));
        } else {
            EXPECT_EQ(byShortName, expected.lua);
        }
    }
    EXPECT_GT(withoutBase, 0);
    // The bases are those of the generator's tables ("cc.Class : cc.Base" in its list).
    std::map<std::string, std::string> tableBases;
    for (const auto& fields : readWords(BRIM_BINDINGS_API_LIST)) {
        if (fields.at(0).find(':') == std::string::npos) tableBases[fields[0]] = fields.size() > 2 ? fields[2] : "";
    }
    for (const ClassLine& line : classes) {
        if (tableBases.count(line.lua)) {
            EXPECT_EQ(tableBases[line.lua], line.base) << line.lua;
        }
    }
}

TEST_F(Registration, BoundEngineClassesEnterTheRunTimeTypeMap) {
    const std::vector<std::pair<const std::type_info*, const char*>> types = {
        {&typeid(brim::Ref), "cc.Ref"},
        {&typeid(brim::Node), "cc.Node"},
        {&typeid(brim::Scene), "cc.Scene"},
        {&typeid(brim::Director), "cc.Director"},
        {&typeid(brim::Scheduler), "cc.Scheduler"},
        {&typeid(brim::Timer), "cc.Timer"},
        {&typeid(brim::Component), "cc.Component"},
        {&typeid(brim::Application), "cc.Application"},
        {&typeid(brim::GLView), "cc.GLView"},
        {&typeid(brim::GLViewProtocol), "cc.GLViewProtocol"},
        {&typeid(brim::LayerColor), "cc.LayerColor"},
        {&typeid(brim::LayerGradient), "cc.LayerGradient"},
        {&typeid(brim::LayerMultiplex), "cc.LayerMultiplex"},
        {&typeid(brim::DrawNode), "cc.DrawNode"},
        {&typeid(brim::NodeGrid), "cc.NodeGrid"},
        {&typeid(brim::ParallaxNode), "cc.ParallaxNode"},
        {&typeid(brim::ProtectedNode), "cc.ProtectedNode"},
        {&typeid(brim::Sprite), "cc.Sprite"},
        {&typeid(brim::SpriteBatchNode), "cc.SpriteBatchNode"},
        {&typeid(brim::SpriteFrame), "cc.SpriteFrame"},
        {&typeid(brim::SpriteFrameCache), "cc.SpriteFrameCache"},
        {&typeid(brim::Animation), "cc.Animation"},
        {&typeid(brim::AnimationFrame), "cc.AnimationFrame"},
        {&typeid(brim::AnimationCache), "cc.AnimationCache"},
        {&typeid(brim::AtlasNode), "cc.AtlasNode"},
        {&typeid(brim::Texture2D), "cc.Texture2D"},
        {&typeid(brim::TextureCache), "cc.TextureCache"},
        {&typeid(brim::TextureAtlas), "cc.TextureAtlas"},
        {&typeid(brim::Image), "cc.Image"},
        {&typeid(brim::GLProgram), "cc.GLProgram"},
        {&typeid(brim::GLProgramCache), "cc.GLProgramCache"},
        {&typeid(brim::GLProgramState), "cc.GLProgramState"},
        {&typeid(brim::Event), "cc.Event"},
        {&typeid(brim::EventCustom), "cc.EventCustom"},
        {&typeid(brim::EventFocus), "cc.EventFocus"},
        {&typeid(brim::EventKeyboard), "cc.EventKeyboard"},
        {&typeid(brim::EventMouse), "cc.EventMouse"},
        {&typeid(brim::EventTouch), "cc.EventTouch"},
        {&typeid(brim::EventAcceleration), "cc.EventAcceleration"},
        {&typeid(brim::Touch), "cc.Touch"},
        {&typeid(brim::EventDispatcher), "cc.EventDispatcher"},
        {&typeid(brim::EventListener), "cc.EventListener"},
        {&typeid(brim::EventListenerTouchOneByOne), "cc.EventListenerTouchOneByOne"},
        {&typeid(brim::EventListenerTouchAllAtOnce), "cc.EventListenerTouchAllAtOnce"},
        {&typeid(brim::EventListenerKeyboard), "cc.EventListenerKeyboard"},
        {&typeid(brim::EventListenerMouse), "cc.EventListenerMouse"},
        {&typeid(brim::EventListenerAcceleration), "cc.EventListenerAcceleration"},
        {&typeid(brim::EventListenerFocus), "cc.EventListenerFocus"},
        {&typeid(brim::EventListenerCustom), "cc.EventListenerCustom"},
        {&typeid(brim::FileUtils), "cc.FileUtils"},
        {&typeid(brim::UserDefault), "cc.UserDefault"},
        {&typeid(BrimAudio::SimpleAudioEngine), "cc.SimpleAudioEngine"},
        {&typeid(brim::Sequence), "cc.Sequence"},
        {&typeid(brim::BezierTo), "cc.BezierTo"},
        {&typeid(brim::EaseBounceInOut), "cc.EaseBounceInOut"},
        {&typeid(brim::PointArray), "cc.PointArray"},
        {&typeid(brim::Waves3D), "cc.Waves3D"},
        {&typeid(brim::Grid3D), "cc.Grid3D"},
        {&typeid(brim::TiledGrid3D), "cc.TiledGrid3D"},
        {&typeid(brim::TransitionEaseScene), "cc.TransitionEaseScene"},
        {&typeid(brim::TransitionSplitRows), "cc.TransitionSplitRows"},
        {&typeid(brim::TransitionFade), "cc.TransitionFade"},
    };
    for (const auto& [type, luaName] : types) {
        const char* found = brim::findLuaTypeName(*type);
        ASSERT_NE(found, nullptr) << luaName;
        EXPECT_STREQ(found, luaName);
    }
}

TEST_F(Registration, TheEventFileImageAudioAndSettingsClassesAreAllBound) {
    std::set<std::string> unbound;
    for (const auto& fields : readWords(BRIM_BINDINGS_MANIFEST)) {
        if (fields.at(1) == "unbound") unbound.insert(fields[0]);
    }
    for (const char* luaName :
         {"cc.Event", "cc.EventCustom", "cc.EventFocus", "cc.EventKeyboard", "cc.EventMouse", "cc.EventTouch",
          "cc.EventAcceleration", "cc.Touch", "cc.EventDispatcher", "cc.EventListener",
          "cc.EventListenerTouchOneByOne", "cc.EventListenerTouchAllAtOnce", "cc.EventListenerKeyboard",
          "cc.EventListenerMouse", "cc.EventListenerAcceleration", "cc.EventListenerFocus",
          "cc.EventListenerCustom", "cc.FileUtils", "cc.Image", "cc.SimpleAudioEngine", "cc.UserDefault"}) {
        EXPECT_FALSE(unbound.count(luaName)) << luaName;
    }
}

// The classes listed after the "# Actions" line of the method list, each once.
TEST_F(Registration, EveryActionGridAndTransitionClassIsBound) {
    std::ifstream in(BRIM_BINDINGS_DATA "/cc_methods.txt");
    std::vector<std::string> section;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# Actions", 0) == 0) inSection = true;
        if (inSection && line.rfind("cc.", 0) == 0) section.push_back(line.substr(0, line.find(' ')));
    }
    ASSERT_FALSE(section.empty());
    EXPECT_EQ(bindtest::repeatedNames(section, [](const std::string& lua) { return lua; }), std::set<std::string>{});
    const std::set<std::string> classes(section.begin(), section.end());
    for (const std::string& lua : classes) EXPECT_TRUE(bindtest::reachableByShortName(L, lua)) << lua;
    std::set<std::string> unbound;
    for (const auto& fields : readWords(BRIM_BINDINGS_MANIFEST)) {
        if (classes.count(fields.at(0))) unbound.insert(fields[0]);
    }
    EXPECT_EQ(unbound, std::set<std::string>{});
}

TEST_F(Registration, BoundClassesOfferTheirListedMethodsAndNoOthers) {
    std::map<std::string, std::set<std::string>> pending;
    std::set<std::string> unbound;
    for (const auto& fields : readWords(BRIM_BINDINGS_MANIFEST)) {
        if (fields.at(1) == "unbound") unbound.insert(fields[0]);
        for (size_t i = 2; i < fields.size(); ++i) pending[fields[0]].insert(fields[i]);
    }
    const Lines lists = readWords(BRIM_BINDINGS_DATA "/cc_methods.txt");
    ASSERT_FALSE(lists.empty());
    for (const auto& fields : lists) {
        const std::string& luaName = fields.at(0);
        SCOPED_TRACE(luaName);
        const std::set<std::string> listed(fields.begin() + 1, fields.end());
        const std::set<std::string> own = generatedMethods(luaName);
        if (unbound.count(luaName)) {
            EXPECT_TRUE(own.empty()) << "a class without engine side has no methods yet";
            continue;
        }
        for (const auto& name : pending[luaName]) EXPECT_TRUE(listed.count(name)) << name;
        for (const auto& name : listed) {
            EXPECT_NE(own.count(name) != 0, pending[luaName].count(name) != 0) << name;
        }
        for (const auto& name : own) EXPECT_TRUE(listed.count(name)) << "unlisted " << name;
    }
}

// The list a game developer reads: each class it names is there and offers
// exactly the methods listed for it.
TEST_F(Registration, ApiListNamesWhatScriptsCanCall) {
    std::map<std::string, std::set<std::string>> listed;
    for (const auto& fields : readWords(BRIM_BINDINGS_API_LIST)) {
        const std::string& word = fields.at(0);
        const size_t colon = word.find(':');
        if (colon == std::string::npos) {
            listed[word];
        } else {
            listed[word.substr(0, colon)].insert(word.substr(colon + 1));
        }
    }
    ASSERT_TRUE(listed.count("cc.Sprite"));
    EXPECT_TRUE(listed["cc.Node"].count("addChild"));
    for (const auto& entry : listed) {
        pushClass(entry.first);
        EXPECT_TRUE(lua_istable(L, -1)) << entry.first;
        lua_pop(L, 1);
        EXPECT_EQ(generatedMethods(entry.first), entry.second) << entry.first;
    }
}

// The list of hand-written methods (which the hostile walk also calls) names
// only methods the classes really have, with their classes' bases.
TEST_F(Registration, HandWrittenMethodsAreTheirClassesOwn) {
    std::map<std::string, std::string> bases;
    for (const ClassLine& line : expectedClasses()) bases[line.lua] = line.base;
    // Registered by the GL module, not by the generated one.
    bases["cc.GLNode"] = "cc.Node";
    // Registered by the physics bindings, after the module.
    for (const auto& fields : readWords(BRIM_BINDINGS_DATA "/physics_classes.txt")) {
        bases[fields.at(0)] = fields.at(1) == "-" ? "" : fields.at(1);
    }
    // Registered by the extension module.
    bases["cc.Control"] = "cc.Layer";
    bases["cc.EditBox"] = "cc.ControlButton";
    bases["cc.CCBAnimationManager"] = "cc.Ref";
    bases["cc.AssetsManager"] = "cc.Node";
    bases["cc.ScrollView"] = "cc.Layer";
    bases["cc.TableView"] = "cc.ScrollView";
    bases["cc.CCBReader"] = "cc.Ref";
    // Registered by the builder proxy's own registration.
    bases["cc.CCBProxy"] = "cc.Layer";
    // Registered by the request's own registration.
    bases["cc.XMLHttpRequest"] = "cc.Ref";
    // Listed by the generator from tables/manual_api.py, each method once.
    const Lines manual = readWords(BRIM_MANUAL_METHODS);
    ASSERT_FALSE(manual.empty());
    const auto name = [](const std::vector<std::string>& fields) { return fields.at(0) + "." + fields.at(2); };
    EXPECT_EQ(bindtest::repeatedNames(manual, name), std::set<std::string>{});
    for (const auto& fields : manual) {
        ASSERT_EQ(fields.size(), 5u);
        // "-" is the listing's word for a class registered without a base.
        EXPECT_EQ(bases[fields[0]], fields[1] == "-" ? "" : fields[1]) << fields[0];
        EXPECT_TRUE(ownMethods(fields[0]).count(fields[2])) << fields[0] << " " << fields[2];
    }
}

// The label, menu, particle and tile-map classes offer the methods their
// tables give them, as the generator lists them; a base method shadowed by
// the class counts as its own, the hand-written additions (a menu item's tap
// handler) do not.
TEST_F(Registration, LabelMenuParticleAndTileMapClassesOfferTheirTablesMethods) {
    auto fromTables = bindtest::listedMethods(BRIM_BINDINGS_METHODS);
    for (const char* luaName :
         {"cc.Label", "cc.LabelAtlas", "cc.Menu", "cc.MenuItem", "cc.MenuItemLabel", "cc.MenuItemAtlasFont",
          "cc.MenuItemFont", "cc.MenuItemSprite", "cc.MenuItemImage", "cc.MenuItemToggle", "cc.ParticleSystem",
          "cc.ParticleSystemQuad", "cc.ParticleBatchNode", "cc.ParticleExplosion", "cc.ParticleSun",
          "cc.TMXTiledMap", "cc.TMXLayer", "cc.TMXObjectGroup", "cc.TMXMapInfo", "cc.TMXLayerInfo",
          "cc.TMXTilesetInfo", "cc.TileMapAtlas"}) {
        EXPECT_EQ(generatedMethods(luaName), fromTables[luaName]) << luaName;
    }
    // Registered without a base: the Ref methods are not reachable on it.
    pushClass("cc.TMXMapInfo");
    lua_getfield(L, -1, "retain");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 2);
}

}  // namespace
