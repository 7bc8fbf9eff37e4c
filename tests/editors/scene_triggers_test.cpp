// Scene triggers: native triggers built from JSON and binary records and
// fired by custom events, the armature movement dispatchers, and, with the
// Lua engine installed, the trigger list handed to "__onParseConfig".

#include <gtest/gtest.h>

#include <lua.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../sprites/sprite_test_context.h"
#include "../support/StudioBinaryWriter.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/JsonValueAccess.h"
#include "editors/brimstudio/SceneReader.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "editors/brimstudio/TriggerBase.h"
#include "editors/brimstudio/TriggerMng.h"
#include "editors/brimstudio/TriggerObj.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/ObjectFactory.h"
#include "foundation/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/LuaStack.h"

namespace brim {
namespace {

using brimstudio::Armature;
using brimstudio::BaseTriggerAction;
using brimstudio::BaseTriggerCondition;
using brimstudio::MovementEventType;
using brimstudio::SceneReader;
using brimstudio::TriggerMng;
using brimstudio::TriggerObj;
using brimtest::csbArray;
using brimtest::csbMember;
using brimtest::csbNumber;
using brimtest::csbObject;
using brimtest::csbString;

// The shared record of what ran: actions and movement watchers append to it, fire() and movement()
// empty it before they act. A function static, so it exists as soon as something first writes to
// it.
std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

// The text of the first data item's "value", as the editor writes a class's data.
std::string firstDataValue(const rapidjson::Value& object)
{
    // Absent data ends as an empty string: the text may come back null, and a std::string must not
    // be built from a null pointer.
    const JsonValueAccess* json = JsonValueAccess::getInstance();
    const char* text = json->getStringValue(json->getSubObjectAt(object, "dataitems", 0), "value");
    return text ? text : "";
}

// Holds when its value is "yes".
class TestCondition : public BaseTriggerCondition {
public:
    // The creator the object factory calls by class name. The new object is handed over
    // autoreleased, so whoever keeps it has to retain it.
    static Ref* createInstance() { return (new TestCondition())->autorelease(); }
    bool check() override { return _holds; }
    void loadFromJson(const rapidjson::Value& object) override { _holds = firstDataValue(object) == "yes"; }

private:
    bool _holds = false;
};

// Notes its label when run; a binary entry's data record carries the label as its text.
class TestAction : public BaseTriggerAction {
public:
    static Ref* createInstance() { return (new TestAction())->autorelease(); }
    void run() override { journal().push_back(_label); }
    void loadFromJson(const rapidjson::Value& object) override { _label = firstDataValue(object); }
    // A null record is a case the manager really passes on, for a class entry without data, and is
    // noted as "(no data)" so that a test can tell it from an empty label.
    void loadFromBinary(const StudioBinaryReader& container, const StudioBinaryNode* record) override
    {
        _label = record ? record->getValue(container) : "(no data)";
    }
    void detachAll() override { journal().push_back("detached " + _label); }

private:
    std::string _label;
};

// The label goes into the JSON unescaped, so it must not hold a quote or a backslash.
std::string action(const std::string& label)
{
    return R"({"classname": "TestAction", "dataitems": [{"key": "label", "value": ")" + label + R"("}]})";
}

std::string condition(bool holds)
{
    return std::string(R"({"classname": "TestCondition", "dataitems": [{"key": "k", "value": ")") +
           (holds ? "yes" : "no") + R"("}]})";
}

std::string trigger(int id, const std::vector<std::string>& conditions, const std::vector<std::string>& actions,
                    const std::vector<int>& events)
{
    // Joins with commas and gives an empty text for an empty list, so the array becomes []. For
    // example, trigger(1, {}, {}, {7, 9}) ends in "events": [{"id": 7},{"id": 9}].
    auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
        return text;
    };
    std::vector<std::string> eventObjects;
    for (int event : events) eventObjects.push_back(R"({"id": )" + std::to_string(event) + "}");
    return R"({"id": )" + std::to_string(id) + R"(, "conditions": [)" + join(conditions) + R"(], "actions": [)" +
           join(actions) + R"(], "events": [)" + join(eventObjects) + "]}";
}

// Armatures make GL programs: the suite runs in the sprites' GL context.
class SceneTriggersTest : public testing::SpriteTestContext {
protected:
    static void SetUpTestSuite()
    {
        // The base suite's setup goes first. The factory finds the test classes by the names
        // below, which must match the "classname" values written above. Fixtures derived from this
        // one inherit the method, so the names are registered again for each of those suites.
        SpriteTestContext::SetUpTestSuite();
        ObjectFactory::getInstance()->registerType({"TestCondition", &TestCondition::createInstance});
        ObjectFactory::getInstance()->registerType({"TestAction", &TestAction::createInstance});
    }

    void SetUp() override
    {
        SpriteTestContext::SetUp();
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        journal().clear();
    }

    void TearDown() override
    {
        // The manager is a singleton: left alone, its triggers would go on listening in the next
        // case.
        TriggerMng::destroyInstance();
        SpriteTestContext::TearDown();
    }

    static TriggerMng* manager() { return TriggerMng::getInstance(); }

    void loadJson(const std::string& triggers)
    {
        // The document is a member, so the parsed values stay valid after this call, until the
        // next loadJson() parses over them. Several triggers can be passed, separated by commas.
        _document.Parse((R"({"Triggers": [)" + triggers + "]}").c_str());
        ASSERT_FALSE(_document.HasParseError()) << triggers;
        manager()->loadTriggers(_document);
    }

    // The labels the actions noted for the event, which is dispatched as the engine would.
    static std::vector<std::string> fire(const std::string& eventName)
    {
        // Cleared so the result shows this one event. The list is returned by value, so later
        // events do not change it.
        journal().clear();
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
        return journal();
    }

    rapidjson::Document _document;
};

using Labels = std::vector<std::string>;

TEST_F(SceneTriggersTest, TriggerWithoutConditionsRunsItsActionsOnEveryMatchingEvent)
{
    loadJson(trigger(1, {}, {action("a"), action("b")}, {7, 9}));
    EXPECT_EQ(fire("7"), (Labels{"a", "b"}));
    EXPECT_EQ(fire("7"), (Labels{"a", "b"}));
    EXPECT_EQ(fire("9"), (Labels{"a", "b"}));
    EXPECT_EQ(fire("8"), Labels{});
    ASSERT_NE(manager()->findTrigger(1), nullptr);
    EXPECT_EQ(manager()->findTrigger(1)->getId(), 1u);
}

TEST_F(SceneTriggersTest, ConditionsDecideWhetherTheActionsRun)
{
    struct Case {
        std::vector<std::string> conditions;
        bool runs;
    };
    // One condition that holds is enough: false with true runs the action, false with false does
    // not. Putting the false one first shows that it does not end the evaluation.
    const Case cases[] = {
        {{condition(false), condition(true)}, true},
        {{condition(true)}, true},
        {{condition(false), condition(false)}, false},
    };
    // The number serves as trigger id and as event id. Triggers from earlier rounds stay loaded,
    // so a shared event would fire them as well and blur the result.
    int id = 1;
    for (const Case& c : cases) {
        loadJson(trigger(id, c.conditions, {action("ran")}, {id}));
        EXPECT_EQ(fire(std::to_string(id)), c.runs ? Labels{"ran"} : Labels{}) << "trigger " << id;
        ++id;
    }
}

TEST_F(SceneTriggersTest, DisabledTriggerRunsNothing)
{
    loadJson(trigger(3, {}, {action("ran")}, {5}));
    manager()->findTrigger(3)->setEnabled(false);
    EXPECT_EQ(fire("5"), Labels{});
    manager()->findTrigger(3)->setEnabled(true);
    EXPECT_EQ(fire("5"), Labels{"ran"});
}

TEST_F(SceneTriggersTest, EventIdsBecomeDecimalEventNamesAndNegativeOnesListenToNothing)
{
    // As unsigned 32-bit, -1 would be 4294967295. Neither spelling may reach the trigger, while
    // the second id shows that the trigger itself was built.
    loadJson(trigger(4, {}, {action("ran")}, {-1, 1234567890}));
    EXPECT_EQ(fire("-1"), Labels{});
    EXPECT_EQ(fire("4294967295"), Labels{});
    EXPECT_EQ(fire("1234567890"), Labels{"ran"}) << "ten digits name the event in full";
}

TEST_F(SceneTriggersTest, UnknownClassesAreSkipped)
{
    // Neither condition entry can be made: one names an unregistered class, the other names none.
    // The trigger is left without conditions and so runs. Among the actions, TestCondition is
    // registered but is not an action, so it is passed over and "ran" remains.
    loadJson(trigger(6, {R"({"classname": "NoSuchCondition"})", R"({"dataitems": []})"},
                     {R"({"classname": "TestCondition"})", action("ran")}, {2}));
    EXPECT_EQ(fire("2"), Labels{"ran"}) << "no condition was made, and a condition is no action";
}

TEST_F(SceneTriggersTest, SecondTriggerOfAnIdIsDroppedWithItsListeners)
{
    // Both triggers have id 8 and listen to event 1; a listener left over from the second would
    // add "second" to the result.
    loadJson(trigger(8, {}, {action("first")}, {1}) + "," + trigger(8, {}, {action("second")}, {1}));
    EXPECT_EQ(fire("1"), Labels{"first"});
}

TEST_F(SceneTriggersTest, RemovedTriggerIsDetachedAndHearsNoMore)
{
    loadJson(trigger(2, {}, {action("ran")}, {3}));
    journal().clear();
    // The suffix picks the overload that takes an id; the one called with nullptr below takes a
    // trigger.
    EXPECT_TRUE(manager()->removeTrigger(2u));
    EXPECT_EQ(journal(), Labels{"detached ran"});
    EXPECT_EQ(fire("3"), Labels{});
    EXPECT_FALSE(manager()->removeTrigger(2u));
    EXPECT_FALSE(manager()->removeTrigger(nullptr));
    EXPECT_EQ(manager()->findTrigger(2), nullptr);
}

// An action that removes its own trigger while the trigger runs.
class SelfRemovingAction : public BaseTriggerAction {
public:
    static Ref* createInstance() { return (new SelfRemovingAction())->autorelease(); }
    // The id is fixed, so the case that uses this class must load its trigger under id 5.
    void run() override { TriggerMng::getInstance()->removeTrigger(5u); }
};

TEST_F(SceneTriggersTest, ActionMayRemoveItsOwnTrigger)
{
    ObjectFactory::getInstance()->registerType({"SelfRemovingAction", &SelfRemovingAction::createInstance});
    loadJson(trigger(5, {}, {R"({"classname": "SelfRemovingAction"})", action("after")}, {4}));
    // The first action removes trigger 5, which detaches "after" at once; SelfRemovingAction does
    // not note its own detaching. "after" then still runs, so the running trigger must keep its
    // actions alive through the removal.
    EXPECT_EQ(fire("4"), (Labels{"detached after", "after"})) << "the run goes on over the list it started with";
    EXPECT_EQ(fire("4"), Labels{});
}

TEST_F(SceneTriggersTest, DestroyingTheManagerDetachesEveryTrigger)
{
    loadJson(trigger(1, {}, {action("one")}, {1}) + "," + trigger(2, {}, {action("two")}, {1}));
    TriggerMng::destroyInstance();
    EXPECT_EQ(fire("1"), Labels{});
}

// A binary trigger record: class entries hold the class name first and
// their data second.
brimtest::CsbNode binaryTrigger(const std::string& id, std::vector<brimtest::CsbNode> actions,
                                std::vector<brimtest::CsbNode> events)
{
    // There is no "conditions" member, so "actions" is second here and third in the record of
    // RecordsConvertToTheJsonLayout. The members of a trigger are thus told apart by name, not by
    // position.
    return csbObject("Trigger", {csbMember("id", csbNumber(id)), csbMember("actions", csbArray(std::move(actions))),
                                 csbMember("events", csbArray(std::move(events)))});
}

brimtest::CsbNode binaryClassEntry(const std::string& className, std::vector<brimtest::CsbNode> data)
{
    std::vector<brimtest::CsbNode> members{csbMember("classname", csbString(className))};
    for (brimtest::CsbNode& item : data) members.push_back(std::move(item));
    return csbObject("Entry", std::move(members));
}

brimtest::CsbNode binaryEvent(const std::string& id) { return csbObject("Event", {csbMember("id", csbNumber(id))}); }

// A scene root whose child 13 holds the triggers.
brimtest::CsbNode sceneRootWithTriggers(std::vector<brimtest::CsbNode> triggers)
{
    std::vector<brimtest::CsbNode> members;
    // Thirteen pads take positions 0 to 12 and put "Triggers" at 13, the position that
    // RecordsConvertToTheJsonLayout asks childAt() for.
    for (int i = 0; i < 13; ++i) members.push_back(csbMember("pad" + std::to_string(i), csbNumber("0")));
    members.push_back(csbMember("Triggers", csbArray(std::move(triggers))));
    return csbObject("Scene", std::move(members));
}

class BinaryTriggers : public SceneTriggersTest {
protected:
    void load(const brimtest::CsbNode& root)
    {
        // The image is kept in a member declared before the reader, so the bytes outlive the
        // reader and the nodes taken from it.
        _image = brimtest::writeCsb(root);
        ASSERT_TRUE(_reader.read(reinterpret_cast<const unsigned char*>(_image.data()), _image.size(), "t.csb"));
        manager()->loadTriggers(_reader, *_reader.getRootNode());
    }

    std::string _image;
    StudioBinaryReader _reader;
};

TEST_F(BinaryTriggers, RecordsBuildNativeTriggers)
{
    load(sceneRootWithTriggers({binaryTrigger(
        "12",
        {binaryClassEntry("TestAction", {csbMember("data", csbString("labelled"))}), binaryClassEntry("TestAction", {})},
        {binaryEvent("6"), binaryEvent("-3"), csbObject("Event", {})})}));
    ASSERT_NE(manager()->findTrigger(12), nullptr);
    EXPECT_EQ(fire("6"), (Labels{"labelled", "(no data)"})) << "a missing data record is handed over as null";
    EXPECT_EQ(fire("-3"), Labels{});
}

TEST_F(BinaryTriggers, RootWithoutTriggerChildBuildsNothing)
{
    load(csbObject("Scene", {csbMember("x", csbNumber("1"))}));
    EXPECT_EQ(manager()->findTrigger(0), nullptr);
    EXPECT_EQ(manager()->findTrigger(TriggerObj::kNoId), nullptr);
}

TEST_F(BinaryTriggers, RecordsConvertToTheJsonLayout)
{
    const brimtest::CsbNode dataItems = csbMember(
        "dataitems",
        csbArray({csbObject("Item", {csbMember("key", csbString("count")), csbMember("value", csbNumber("3"))}),
                  csbObject("Item", {csbMember("key", csbString("speed")), csbMember("value", csbNumber("2.5"))}),
                  csbObject("Item", {csbMember("key", csbString("name")), csbMember("value", csbString("7"))})}));
    // Class "C" is not registered, which does not matter since the conversion makes no objects.
    // The "ignored" member and the event without an id are dropped: neither appears in the
    // expected text.
    const brimtest::CsbNode root = sceneRootWithTriggers({csbObject(
        "Trigger", {csbMember("id", csbNumber("4")),
                    csbMember("conditions",
                              csbArray({csbObject("Entry", {csbMember("classname", csbString("C")), dataItems})})),
                    csbMember("actions", csbArray({})), csbMember("ignored", csbString("x")),
                    csbMember("events", csbArray({binaryEvent("11"), csbObject("Event", {})}))})});
    _image = brimtest::writeCsb(root);
    ASSERT_TRUE(_reader.read(reinterpret_cast<const unsigned char*>(_image.data()), _image.size(), "t.csb"));
    const StudioBinaryNode* triggers = studiobinary::childAt(_reader, _reader.getRootNode(), 13);
    ASSERT_NE(triggers, nullptr);

    rapidjson::Document converted;
    converted.Parse(brimstudio::triggerRecordsToJson(_reader, *triggers).c_str());
    rapidjson::Document expected;
    expected.Parse(R"([{"id": 4, "conditions": [{"classname": "C", "dataitems": [
        {"key": "count", "value": 3}, {"key": "speed", "value": 2.5}, {"key": "name", "value": "7"}]}],
        "actions": [], "events": [{"id": 11}]}])");
    EXPECT_TRUE(converted == expected) << brimstudio::triggerRecordsToJson(_reader, *triggers);
    // RapidJSON compares numbers by value, so 3 and 3.0 would count as equal above. This check
    // makes sure that the count stays an integer.
    EXPECT_TRUE(converted[0]["conditions"][0]["dataitems"][0]["value"].IsInt());
}

// --- armature movement dispatchers ------------------------------------------------------------

// A watcher of movement events; notes its name and the movement.
class MovementWatcher : public Ref {
public:
    explicit MovementWatcher(std::string name) : _name(std::move(name)) {}
    void onMovement(Armature*, MovementEventType type, const std::string& movementId)
    {
        // The event type is written as its number; MovementComplete shows as 1 in the expected
        // labels.
        journal().push_back(_name + " " + std::to_string(int(type)) + " " + movementId);
    }

private:
    std::string _name;
};

// The cast turns a member of MovementWatcher into the manager's general callback type, so it may
// be used just with MovementWatcher objects. Sharing one constant means watch and unwatch are
// given the same function.
const auto kOnMovement = static_cast<brimstudio::SEL_MovementEventCallFunc>(&MovementWatcher::onMovement);

class ArmatureWatch : public SceneTriggersTest {
protected:
    void SetUp() override
    {
        SceneTriggersTest::SetUp();
        armature = Armature::create();
        ASSERT_NE(armature, nullptr);
        // Holds the armature beyond the autorelease pool. TearDown() gives this reference back,
        // unless a case has done so itself and set the pointer to null.
        armature->retain();
    }
    void TearDown() override
    {
        if (armature) armature->release();
        SceneTriggersTest::TearDown();
    }

    // A movement event as the animation reports it, delivered by its update.
    Labels movement(Armature* of, const std::string& movementId)
    {
        journal().clear();
        of->getAnimation()->movementEvent(of, MovementEventType::MovementComplete, movementId);
        of->getAnimation()->update(0);
        return journal();
    }

    Armature* armature = nullptr;
    // Plain members of the fixture, so they outlive TearDown(), where the manager that points to
    // them is destroyed.
    MovementWatcher first{"first"};
    MovementWatcher second{"second"};
};

TEST_F(ArmatureWatch, TwoWatchersOfOneArmatureAreBothCalled)
{
    manager()->watchArmatureMovement(armature, &first, kOnMovement);
    manager()->watchArmatureMovement(armature, &second, kOnMovement);
    Labels heard = movement(armature, "walk");
    // Sorted because the order in which two watchers are called is not part of what this case
    // fixes.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Labels{"first 1 walk", "second 1 walk"}));

    manager()->unwatchArmatureMovement(armature, &first, kOnMovement);
    EXPECT_EQ(movement(armature, "run"), Labels{"second 1 run"});
}

TEST_F(ArmatureWatch, NullArgumentsWatchNothing)
{
    manager()->watchArmatureMovement(nullptr, &first, kOnMovement);
    manager()->watchArmatureMovement(armature, nullptr, kOnMovement);
    manager()->watchArmatureMovement(armature, &first, nullptr);
    EXPECT_EQ(movement(armature, "walk"), Labels{});
}

TEST_F(ArmatureWatch, UnwatchedArmatureReachesNoDispatcher)
{
    manager()->watchArmatureMovement(armature, &first, kOnMovement);
    // Drops the armature's watchers as a whole: when it is watched again below, "second" alone is
    // heard and "first" does not come back.
    manager()->unwatchArmature(armature);
    EXPECT_EQ(movement(armature, "walk"), Labels{});

    manager()->watchArmatureMovement(armature, &second, kOnMovement);
    EXPECT_EQ(movement(armature, "walk"), Labels{"second 1 walk"}) << "a fresh dispatcher after the unwatch";
    manager()->unwatchAllArmatures();
    EXPECT_EQ(movement(armature, "walk"), Labels{});
}

TEST_F(ArmatureWatch, DyingArmatureTakesItsEntryAlong)
{
    manager()->watchArmatureMovement(armature, &first, kOnMovement);
    // Gives back the fixture's reference; the null keeps TearDown() from releasing again. Clearing
    // the pool then drops the last one, so the armature dies while the manager still has an entry
    // for it.
    armature->release();
    armature = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The entry is gone: unwatching and destroying touch nothing freed.
    TriggerMng::destroyInstance();

    Armature* next = Armature::create();
    manager()->watchArmatureMovement(next, &second, kOnMovement);
    EXPECT_EQ(movement(next, "walk"), Labels{"second 1 walk"});
}

// --- with the Lua engine ----------------------------------------------------------------------

class LuaTriggers : public SceneTriggersTest {
protected:
    void SetUp() override
    {
        SceneTriggersTest::SetUp();
        engine = LuaEngine::getInstance();
        // With a script engine installed, loading a scene hands its triggers to the script instead
        // of building native ones.
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        run("configs = {}; function __onParseConfig(kind, text) configs[#configs + 1] = {kind, text} end");
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        // The folder becomes the one search path, so "scene.json" resolves there; the old paths
        // are kept for TearDown().
        FileUtils::getInstance()->setSearchPaths({folder.path()});
    }

    void TearDown() override
    {
        SceneReader::destroyInstance();
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        // Nodes that the case built die here, while the script engine is still installed.
        PoolManager::getInstance()->getCurrentPool()->clear();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        SceneTriggersTest::TearDown();
    }

    lua_State* L() const { return engine->getLuaStack()->getLuaState(); }

    void run(const char* code)
    {
        ASSERT_EQ(luaL_dostring(L(), code), 0) << lua_tostring(L(), -1);
        lua_settop(L(), 0);
    }

    struct Config {
        int kind;
        std::string text;
    };

    // What "__onParseConfig" received, call by call.
    std::vector<Config> configs()
    {
        std::vector<Config> calls;
        lua_getglobal(L(), "configs");
        for (int i = 1;; ++i) {
            lua_rawgeti(L(), -1, i);
            if (lua_isnil(L(), -1)) break;
            lua_rawgeti(L(), -1, 1);
            // The index is -2 because the kind just pushed lies above the call's record. After
            // this the text is at -1 and the kind at -2, and popping three values leaves the
            // "configs" table on top for the next turn.
            lua_rawgeti(L(), -2, 2);
            // The text is copied into a std::string before the pop, as Lua owns the original.
            calls.push_back({int(lua_tointeger(L(), -2)), lua_tostring(L(), -1)});
            lua_pop(L(), 3);
        }
        lua_settop(L(), 0);
        return calls;
    }

    static bool sameJson(const std::string& a, const std::string& b)
    {
        rapidjson::Document left;
        rapidjson::Document right;
        left.Parse(a.c_str());
        right.Parse(b.c_str());
        // Comparing parsed documents ignores spacing and the order of members. Two texts that both
        // fail to parse do not count as equal.
        return !left.HasParseError() && !right.HasParseError() && left == right;
    }

    LuaEngine* engine = nullptr;
    std::vector<std::string> _searchPaths;
};

TEST_F(LuaTriggers, SceneTriggersGoToTheScriptOnceAsJsonText)
{
    const std::string triggers = trigger(1, {}, {action("a")}, {7}) + "," + trigger(2, {condition(true)}, {}, {8});
    folder.write("scene.json", R"({"classname": "CCNode", "Triggers": [)" + triggers + "]}");
    ASSERT_NE(SceneReader::getInstance()->createNodeWithSceneFile("scene.json"), nullptr);

    const std::vector<Config> calls = configs();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 1);
    EXPECT_TRUE(sameJson(calls[0].text, "[" + triggers + "]")) << calls[0].text;
    EXPECT_EQ(manager()->findTrigger(1), nullptr) << "no native trigger beside the script's";
    EXPECT_EQ(fire("7"), Labels{});
}

TEST_F(LuaTriggers, SceneWithoutTriggersCallsNothing)
{
    // The key left out and an empty list must behave alike. The binary scene below has the child
    // at 13 with nothing in it.
    for (const char* scene : {R"({"classname": "CCNode"})", R"({"classname": "CCNode", "Triggers": []})"}) {
        folder.write("scene.json", scene);
        ASSERT_NE(SceneReader::getInstance()->createNodeWithSceneFile("scene.json"), nullptr);
        EXPECT_TRUE(configs().empty()) << scene;
    }
    folder.write("scene.csb", brimtest::writeCsb(sceneRootWithTriggers({})));
    ASSERT_NE(SceneReader::getInstance()->createNodeWithSceneFile("scene.csb"), nullptr);
    EXPECT_TRUE(configs().empty());
}

TEST_F(LuaTriggers, BinarySceneTriggersReachTheScriptAsJson)
{
    // The record has no conditions and its action no data; the expected text shows them left out,
    // not written as empty lists.
    folder.write("scene.csb", brimtest::writeCsb(sceneRootWithTriggers(
                                  {binaryTrigger("3", {binaryClassEntry("TestAction", {})}, {binaryEvent("5")})})));
    ASSERT_NE(SceneReader::getInstance()->createNodeWithSceneFile("scene.csb"), nullptr);
    const std::vector<Config> calls = configs();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 1);
    EXPECT_TRUE(sameJson(calls[0].text, R"([{"id": 3, "actions": [{"classname": "TestAction"}],
                                            "events": [{"id": 5}]}])"))
        << calls[0].text;
}

TEST_F(LuaTriggers, MissingScriptHookIsIgnored)
{
    run("__onParseConfig = nil");
    folder.write("scene.json", R"({"classname": "CCNode", "Triggers": [)" + trigger(1, {}, {}, {1}) + "]}");
    EXPECT_NE(SceneReader::getInstance()->createNodeWithSceneFile("scene.json"), nullptr);
    // Without the hook the triggers are dropped; they do not fall back to native ones.
    EXPECT_EQ(manager()->findTrigger(1), nullptr);
}

}  // namespace
}  // namespace brim
