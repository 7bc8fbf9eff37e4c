// Extension classes from Lua: the overload orders that decide which native
// form a call reaches, and the rows where the binding differs from the
// plain mapping.

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "EngineScriptFixture.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBSequence.h"
#include "extensions/ControlSwitch.h"
#include "extensions/ControlSwitchSprite.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace {

// Runs Lua chunks that assert on the extension classes and expects an empty error text from each.
// Every test starts with a small white picture on disk and two script globals, its path and a
// function that counts results. The count matters because a call whose arguments match no form
// returns nothing, which is different from returning nil. Where Lua cannot see the effect, the
// script leaves its object in a global and the C++ side fetches it and checks the native state.
class ExtensionScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        // The folder's path ends in a separator, which is cut off here because the file name below
        // brings its own.
        const std::string folderPath = folder.path().substr(0, folder.path().size() - 1);
        // 16 x 8 pixels of 4 bytes give 512 bytes, all 255, so the picture is white and opaque.
        // The sizes 16 and 8 come back in the scripts' checks.
        std::vector<uint8_t> pixels(16 * 8 * 4, 255);
        brim::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 8, 8, false));
        ASSERT_TRUE(image.saveToFile(folderPath + "/cells.png", false));
        // count(f()) is 0 when f returns nothing and 1 when it returns nil, so the scripts can
        // tell a refused call from an empty answer.
        ASSERT_EQ("", run("imagePath = '" + folderPath + "/cells.png'\n"
                          "function count(...) return select('#', ...) end"));
    }

    void TearDown() override {
        // The cached textures are dropped while the base fixture's context still stands, and a
        // later test cannot meet a picture loaded by this one.
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineScripts::TearDown();
    }

    // One folder for each test object, so the picture is written anew every time.
    TempFolder folder;
};

TEST_F(ExtensionScripts, Scale9SpriteTwoArgumentCreateTellsInsetsFromRectByOrder) {
    // A table before the name is read as cap insets and leaves the original width at 16. The name
    // before the table is read as a part of the picture, so an 8 wide rectangle gives an original
    // width of 8.
    EXPECT_EQ("", run(R"(
        local insets = cc.Scale9Sprite:create({x = 2, y = 2, width = 4, height = 4}, imagePath)
        local r = insets:getCapInsets()
        assert(r.x == 2 and r.y == 2 and r.width == 4 and r.height == 4, "cap insets form")
        assert(insets:getOriginalSize().width == 16)

        local part = cc.Scale9Sprite:create(imagePath, {x = 0, y = 0, width = 8, height = 8})
        assert(part:getOriginalSize().width == 8, "rect form: " .. part:getOriginalSize().width)

        assert(tolua.type(cc.Scale9Sprite:create()) == "cc.Scale9Sprite")
        assert(cc.Scale9Sprite:create(imagePath):getOriginalSize().height == 8)
        local resized = insets:resizableSpriteWithCapInsets({x = 1, y = 1, width = 2, height = 2})
        assert(tolua.type(resized) == "cc.Scale9Sprite" and resized:getCapInsets().width == 2)
    )"));
}

TEST_F(ExtensionScripts, UpdaterCreateCountsItsCallbackPlacesAndScrollCreateNeedsTheClass) {
    // Two nils in the callback places are not enough for an updater, but a function and a number
    // are, and the string after them does no harm. ScrollView.create with a dot passes no class
    // and so returns nothing, while the colon form works.
    EXPECT_EQ("", run(R"(
        assert(count(cc.AssetsManager:create("a", "b", "c", nil, nil)) == 0)
        local updater = cc.AssetsManager:create("https://host/p.zip", "https://host/v", "/tmp/x",
                                                function() end, 1, "ignored")
        assert(tolua.type(updater) == "cc.AssetsManager" and updater:getPackageUrl() == "https://host/p.zip")

        assert(count(cc.ScrollView.create()) == 0)
        assert(tolua.type(cc.ScrollView:create()) == "cc.ScrollView")
    )"));
}

TEST_F(ExtensionScripts, SliderCreateTakesThreeNamesOrThreeSprites) {
    // Three names and three sprites are both accepted, but two names match no form. The thumb
    // compares equal because the native sprite comes back to Lua as the same userdata the script
    // already holds.
    EXPECT_EQ("", run(R"(
        local named = cc.ControlSlider:create(imagePath, imagePath, imagePath)
        assert(tolua.type(named) == "cc.ControlSlider" and named:getThumbSprite() ~= nil)
        local thumb = cc.Sprite:create(imagePath)
        local given = cc.ControlSlider:create(cc.Sprite:create(imagePath), cc.Sprite:create(imagePath), thumb)
        assert(given:getThumbSprite() == thumb)
        assert(count(cc.ControlSlider:create(imagePath, imagePath)) == 0)
    )"));
}

TEST_F(ExtensionScripts, SwitchSetOnAnimatesOnlyWhenAsked) {
    // The two switches are globals and not locals, because the C++ part looks them up by name
    // afterwards. Both end switched off, so isOn cannot show the difference between the calls.
    ASSERT_EQ("", run(R"(
        local function sprite() return cc.Sprite:create(imagePath) end
        plain = cc.ControlSwitch:create(sprite(), sprite(), sprite(), sprite())
        animated = cc.ControlSwitch:create(sprite(), sprite(), sprite(), sprite())
        plain:setOn(false)
        animated:setOn(false, true)
        assert(not plain:isOn() and not animated:isOn())
    )"));
    // Gives -1 when the global is missing or of another class. That matches neither expected
    // count, so the test fails with a plain message and no null pointer is followed.
    auto runningOn = [this](const char* name) {
        auto* control = dynamic_cast<brim::extension::ControlSwitch*>(global(name));
        return control ? control->getSwitchSprite()->getNumberOfRunningActions() : ssize_t(-1);
    };
    // Without the second argument the switch jumps to its state, so no action is left on its
    // sprite.
    EXPECT_EQ(0, runningOn("plain"));
    // With true, one action is still running, since no frame has passed to finish it.
    EXPECT_EQ(1, runningOn("animated"));
}

TEST_F(ExtensionScripts, EditBoxStoredPropertiesReadBack) {
    // Three stored properties are set first and read together at the end, so a setter that
    // disturbed another's value would show.
    EXPECT_EQ("", run(R"(
        local box = cc.EditBox:create({width = 100, height = 20}, cc.Scale9Sprite:create(imagePath))
        assert(tolua.type(box) == "cc.EditBox")
        box:setText("name")
        box:setPlaceHolder("your name")
        box:setMaxLength(12)
        assert(box:getText() == "name" and box:getPlaceHolder() == "your name" and box:getMaxLength() == 12)
    )"));
}

TEST_F(ExtensionScripts, AnimationManagerSequencesStayEmptyForScripts) {
    // The retain is paired with the release in the last chunk and holds the manager through the
    // native calls between them. The table mixes a node, a manager, a number and a string, and
    // none of them may end up as a sequence or leave a gap.
    ASSERT_EQ("", run(R"(
        manager = cc.CCBAnimationManager:new()
        assert(tolua.type(manager) == "cc.CCBAnimationManager" and manager:init())
        manager:retain()
        -- No sequence class is registered: every element is skipped.
        manager:setSequences({cc.Node:create(), manager, 7, "x"})
        assert(#manager:getSequences() == 0)
        assert(count(manager:setSequences()) == 0 and count(manager:setSequences(3)) == 0)
    )"));
    auto* manager = dynamic_cast<brim::CCBAnimationManager*>(global("manager"));
    ASSERT_NE(manager, nullptr);
    // The Lua getter would show an empty table in either case, so the native list is checked as
    // well.
    EXPECT_TRUE(manager->getSequences().empty());
    // Even when the manager holds sequences, scripts see none.
    brim::Vector<brim::CCBSequence*> sequences;
    // The vector keeps a reference to the new sequence, and the manager is then given a list that
    // is not empty.
    sequences.pushBack(brim::CCBSequence::create());
    manager->setSequences(sequences);
    // #seen == 0 looks at the array part alone. next(seen) == nil adds that the table has no key
    // of any kind.
    EXPECT_EQ("", run(R"(
        local seen = manager:getSequences()
        assert(type(seen) == "table" and #seen == 0 and next(seen) == nil)
        manager:release()
    )"));
}

TEST_F(ExtensionScripts, AnimationManagerKeepsWhatScriptsGiveIt) {
    // Most setters are followed by their getter. A size asked for with no node is the root
    // container's, hence 20. A base value may be a number or a table, while a function is refused
    // with no result. A sequence name that is not known gives the id -1 and the duration 0, and
    // running it does nothing harmful. The callback for "0:onGo" is set and then taken away again
    // with nil.
    ASSERT_EQ("", run(R"(
        manager = cc.CCBAnimationManager:new()
        root = cc.Node:create()
        manager:setRootNode(root)
        manager:setRootContainerSize({width = 30, height = 20})
        assert(manager:getRootNode() == root and manager:getRootContainerSize().width == 30)
        assert(manager:getContainerSize(nil).height == 20)
        manager:setBaseValue(5, root, "opacity")
        manager:setBaseValue({1, 2}, root, "position")
        assert(count(manager:setBaseValue(function() end, root, "scale")) == 0)
        manager:addDocumentCallbackName("onGo")
        manager:addDocumentCallbackControlEvents(0x100)
        manager:addDocumentOutletNode(root)
        assert(manager:getDocumentCallbackNames()[1] == "onGo")
        assert(manager:getDocumentCallbackControlEvents()[1] == 0x100)
        assert(manager:getDocumentOutletNodes()[1] == root)
        assert(manager:getSequenceId("none") == -1 and manager:getSequenceDuration("none") == 0)
        assert(manager:getRunningSequenceName() == nil)
        -- Only nil converts for a channel: no channel, no action.
        assert(manager:actionForCallbackChannel(nil) == nil)
        assert(count(manager:actionForSoundChannel(root)) == 0)
        manager:runAnimationsForSequenceNamed("none")
        manager:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function() end), "0:onGo")
        manager:setCallFuncForLuaCallbackNamed(nil, "0:onGo")
        -- Onto itself, a node keeps its file values.
        manager:moveAnimationsFromNode(root, root)
    )"));
    auto* manager = dynamic_cast<brim::CCBAnimationManager*>(global("manager"));
    auto* root = dynamic_cast<brim::Node*>(global("root"));
    // Both casts must succeed before the lookups below, which use the node as the key.
    ASSERT_TRUE(manager && root);
    // The number given by the script arrives as the value 5 under the node and property name it
    // was set with.
    EXPECT_EQ(manager->getBaseValue(root, "opacity").asInt(), 5);
    // The Lua table {1, 2} arrives as a list of two values.
    EXPECT_EQ(manager->getBaseValue(root, "position").asValueVector().size(), 2u);
}

TEST_F(ExtensionScripts, ReaderNewCopiesAReadersSetupAndNilIsTheDefault) {
    // A reader as the argument gives a copy that has the same root path. One nil, four nils and no
    // argument all make a default reader with an empty path and a manager of its own. A number, a
    // fifth nil or an object of another class matches no form and returns nothing. Setting a nil
    // manager leaves the earlier one in place, so getActionManager still has an object to give.
    EXPECT_EQ("", run(R"(
        local reader = cc.CCBReader:new()
        reader:setCCBRootPath("art/")
        local copy = cc.CCBReader:new(reader)
        assert(tolua.type(copy) == "cc.CCBReader" and copy:getCCBRootPath() == "art/")
        local cases = {
            {"nil", cc.CCBReader:new(nil)},
            {"four nils", cc.CCBReader:new(nil, nil, nil, nil)},
            {"none", cc.CCBReader:new()},
        }
        for _, case in ipairs(cases) do
            local made = case[2]
            assert(tolua.type(made) == "cc.CCBReader", case[1])
            assert(made:getCCBRootPath() == "", case[1])
            assert(tolua.type(made:getActionManager()) == "cc.CCBAnimationManager", case[1])
        end
        assert(count(cc.CCBReader:new(7)) == 0 and count(cc.CCBReader:new(nil, nil, nil, nil, nil)) == 0)
        assert(count(cc.CCBReader:new(cc.Node:create())) == 0)

        local manager = cc.CCBAnimationManager:new()
        reader:setActionManager(manager)
        assert(reader:getActionManager() == manager)
        reader:setActionManager(nil)
        assert(reader:getActionManager() == manager, "a reader keeps a manager")
    )"));
}

TEST_F(ExtensionScripts, ReaderCursorCallsOutsideAReadAnswerNothing) {
    // No file is being read, so there is no data under the cursor. The string call returns nothing
    // and the keyframe calls answer false for a nil sequence. An object of the wrong class is
    // refused earlier, at the argument, and so gives no result instead of false.
    EXPECT_EQ("", run(R"(
        local reader = cc.CCBReader:new()
        assert(count(reader:readUTF8()) == 0)
        assert(reader:readCallbackKeyframesForSeq(nil) == false)
        assert(reader:readSoundKeyframesForSeq(nil) == false)
        assert(count(reader:readSoundKeyframesForSeq(reader)) == 0)
        -- The reader still reads afterwards.
        assert(reader:getCCBRootPath() == "")
    )"));
}

TEST_F(ExtensionScripts, ButtonsKeepTheirPerStateTitlesAndTheEditBoxIsOne) {
    // The title set for state 2 leaves state 1 with the "go" from create, so titles are stored per
    // state. The create forms take nothing, a background, or a label with a background, and a
    // single nil fits none of them. The edit box at the end answers the button's functions, which
    // shows that its Lua class inherits from the button's.
    EXPECT_EQ("", run(R"(
        local button = cc.ControlButton:create("go", "Arial", 12)
        assert(tolua.type(button) == "cc.ControlButton" and button:getCurrentTitle() == "go")
        button:setTitleForState("pressed", 2)
        assert(button:getTitleForState(2) == "pressed" and button:getTitleForState(1) == "go")
        button:setTitleColorForState({r = 10, g = 20, b = 30}, 2)
        assert(button:getTitleColorForState(2).g == 20)
        button:setMargins(3, 4)
        assert(button:getHorizontalOrigin() == 3 and button:getVerticalMargin() == 4)
        local background = cc.Scale9Sprite:create(imagePath)
        local label = cc.Label:createWithSystemFont("t", "Arial", 10)
        local forms = {
            cc.ControlButton:create(),
            cc.ControlButton:create(background),
            cc.ControlButton:create(label, cc.Scale9Sprite:create(imagePath)),
        }
        for i, made in ipairs(forms) do assert(tolua.type(made) == "cc.ControlButton", i) end
        assert(forms[2]:getBackgroundSprite() == background and forms[3]:getTitleLabel() == label)
        assert(count(cc.ControlButton:create(nil)) == 0)

        local box = cc.EditBox:create({width = 100, height = 20}, cc.Scale9Sprite:create(imagePath))
        box:setTitleForState("inside", 1)
        assert(box:getTitleForState(1) == "inside" and box:isPushed() == false)
    )"));
}

TEST_F(ExtensionScripts, StepperPotentiometerAndPickersWorkFromScripts) {
    // With the range 0 to 10, a value of 20 is clamped to 10, but once wrapping is on 11 goes
    // round to 0. The distance from (0, 0) to (3, 4) is 5, the root of 9 + 16, and the lines to
    // (1, 0) and (0, 1) stand at 90 degrees. A hue of 90 out of 360 is a share of 0.25. The plain
    // node has no frames for a picker, so create may return nothing or nil, and the init call
    // answers false.
    EXPECT_EQ("", run(R"(
        local stepper = cc.ControlStepper:create(cc.Sprite:create(imagePath), cc.Sprite:create(imagePath))
        assert(tolua.type(stepper) == "cc.ControlStepper")
        stepper:setMinimumValue(0)
        stepper:setMaximumValue(10)
        stepper:setValue(4)
        assert(stepper:getValue() == 4)
        stepper:setValueWithSendingEvent(20, false)
        assert(stepper:getValue() == 10, "clamped")
        stepper:setWraps(true)
        stepper:setValue(11)
        assert(stepper:getValue() == 0, "wrapped " .. stepper:getValue())
        assert(tolua.type(stepper:getMinusLabel()) == "cc.Label")
        stepper:updateLayoutUsingTouchLocation({x = 0, y = 0})
        stepper:startAutorepeat()
        stepper:stopAutorepeat()

        local knob = cc.ControlPotentiometer:create(imagePath, imagePath, imagePath)
        assert(tolua.type(knob) == "cc.ControlPotentiometer")
        assert(tolua.type(knob:getProgressTimer()) == "cc.ProgressTimer")
        knob:setMinimumValue(0)
        knob:setMaximumValue(2)
        knob:setValue(0.5)
        assert(knob:getValue() == 0.5)
        knob:potentiometerBegan({x = 0, y = 0})
        assert(knob:isSelected())
        knob:potentiometerEnded({x = 0, y = 0})
        assert(not knob:isSelected())
        assert(knob:distanceBetweenPointAndPoint({x = 0, y = 0}, {x = 3, y = 4}) == 5)
        assert(knob:angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(
            {x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 0}, {x = 0, y = 1}) == 90)
        assert(count(cc.ControlPotentiometer:create(imagePath, imagePath)) == 0)

        -- The pickers need the colour sheet's frames in their target.
        assert(count(cc.ControlHuePicker:create(cc.Node:create(), {x = 0, y = 0})) == 0
               or cc.ControlHuePicker:create(cc.Node:create(), {x = 0, y = 0}) == nil)
        local hue = cc.ControlHuePicker:new()
        hue:setHue(90)
        assert(hue:getHue() == 90 and hue:getHuePercentage() == 0.25)
        assert(hue:initWithTargetAndPos(cc.Node:create(), {x = 0, y = 0}) == false)
        local colours = cc.ControlColourPicker:new()
        local disc = cc.ControlSaturationBrightnessPicker:new()
        colours:setHuePicker(hue)
        colours:setcolourPicker(disc)
        assert(colours:getHuePicker() == hue and colours:getcolourPicker() == disc)
        colours:hueSliderValueChanged(hue, 4)
        colours:colourSliderValueChanged(disc, 4)
        colours:setColor({r = 255, g = 0, b = 0})
    )"));
}

// Objects made with "new" and not initialised answer every one of their
// functions, with no argument and with nil, without crashing.
TEST_F(ExtensionScripts, ObjectsMadeWithNewSurviveTheirFunctionsBeforeInit) {
    // Each function is called three times: with the object alone, with two nils and with two
    // numbers. Every call gets a new object, so the state one call leaves behind cannot hide or
    // cause a failure in the next. pcall lets Lua errors pass, because the test is about the
    // process surviving and not about the answers. The names are sorted because pairs has no fixed
    // order, so a crash would come at the same call in each run.
    EXPECT_EQ("", run(R"(
        local classes = {"ControlHuePicker", "TableViewCell", "Scale9Sprite", "AssetsManager",
                         "ControlColourPicker", "CCBAnimationManager", "ControlSlider",
                         "ControlSaturationBrightnessPicker", "ScrollView", "ControlPotentiometer",
                         "ControlStepper", "TableView", "EditBox", "CCBReader", "ControlSwitch"}
        for _, name in ipairs(classes) do
            local class = cc[name]
            local names = {}
            for key, value in pairs(class) do
                -- The node's and the reference count's own functions are
                -- not the classes' (a "release" here would be the script's
                -- own over-release).
                local inherited = cc.Node[key] == value or cc.Ref[key] == value
                if type(key) == "string" and type(value) == "function" and not inherited and key ~= "new"
                   and key:sub(1, 2) ~= "__" then
                    names[#names + 1] = key
                end
            end
            table.sort(names)
            for _, key in ipairs(names) do
                for _, argument in ipairs({"none", "nil", "number"}) do
                    local object = class:new()
                    assert(tolua.type(object) == "cc." .. name, name)
                    if argument == "none" then
                        pcall(class[key], object)
                    elseif argument == "nil" then
                        pcall(class[key], object, nil, nil)
                    else
                        pcall(class[key], object, 1, 1)
                    end
                end
            end
        end
    )"));
}

}  // namespace
