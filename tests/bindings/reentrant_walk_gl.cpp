// Every kind of handler the engine calls from the main thread's own work:
// nodes, input, menus, actions, widgets, controls, the extension views,
// armatures, timelines, skeletons, physics contacts and builder documents,
// in each of the walk's variants (see ReentrantWalk.h).

#include <string>
#include <vector>

#include "../extensions/ScriptedInputDialog.h"
#include "../platform/TempFolder.h"
#include "../support/CcbiWriter.h"
#include "ReentrantWalk.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/NodeReader.h"
#include "physics/PhysicsWorld.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"

namespace {

using bindtest::WalkKind;

// "hero": one bone showing a.png; movement "m" lasts 10 frames, loops, and
// raises "hit" at frame 5.
const char* const kArmatureExport = R"({
  "content_scale": 1,
  "armature_data": [{"name": "hero", "version": 1.1, "bone_data": [
    {"name": "body", "parent": "", "display_data": [
      {"name": "a.png", "displayType": 0, "skin_data": [{"x": 0, "y": 0}]}]}]}],
  "animation_data": [{"name": "hero", "mov_data": [
    {"name": "m", "dr": 11, "to": 0, "drTW": 10, "lp": true, "mov_bone_data": [
      {"name": "body", "dl": 0, "frame_data": [
        {"fi": 0, "dI": 0, "x": 8, "y": 0}, {"fi": 5, "dI": 0, "x": 13, "y": 0, "evt": "hit"},
        {"fi": 10, "dI": 0, "x": 18, "y": 0}]}]}]}],
  "texture_data": [{"name": "a", "width": 16, "height": 16, "pX": 0.5, "pY": 0.5}],
  "config_file_path": []
})";

// A node with a child of action tag 7 and a 20-frame timeline with events at frames 0 and 4.
const char* const kFrameEventTimelineFile = R"({
  "nodeTree": {"classname": "Node", "options": {"visible": true}, "children": [
    {"classname": "Node", "options": {"tag": 5, "actionTag": 7, "visible": true}, "children": []}]},
  "action": {"duration": 20, "speed": 1, "timelines": [
    {"frameType": "EventFrame", "actionTag": 7, "frames": [
      {"frameIndex": 0, "value": "hit"}, {"frameIndex": 4, "value": "step"}]}]}
})";

// One slot on the page; "turn" lasts a second with an event half way.
const char* const kSkeletonAtlas = "\nwalk.png\nsize: 16,16\nred\n  xy: 0, 0\n  size: 16, 16\n";
// The attachment "red" in the default skin must match the region name in the atlas above, and the
// event "step" must be declared under "events" before the animation can raise it. "turn" rotates
// the root from 0 to 90 degrees over one second and raises "step" at 0.5. skeletonNotice plays it
// and queues it again, both unlooped: the event comes half way through the first run, its
// completion at one second, and the queued run then starts as the first ends. One skeleton thus
// yields the start, event, complete and end notices the kinds ask for.
const char* const kSkeleton = R"({"bones": [{"name": "root"}],
    "slots": [{"name": "body", "bone": "root", "attachment": "red"}],
    "skins": {"default": {"body": {"red": {"width": 16, "height": 16}}}},
    "events": {"step": {"int": 7}},
    "animations": {"turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
                            "events": [{"time": 0.5, "name": "step"}]}}})";

// Helpers the kinds share, as a game's own module would have them.
const char* const kKindHelpers = R"(
listeners = {}
dispatcher = cc.Director:getInstance():getEventDispatcher()

-- Children of one holder, so that the holder's walk over its children
-- is what runs the handlers; onStage says whether it is on the scene yet.
function nodeEvent(event, onStage)
  return {
    prepare = function()
      holder = cc.Node:create()
      if onStage then scene:addChild(holder) else holder:retain() end
    end,
    make = function(i)
      local n = cc.Node:create()
      n:registerScriptHandler(function(e) if e == event then walk.hit(i) end end)
      holder:addChild(n)
      return n
    end,
    fire = function()
      if onStage then holder:removeFromParent() else scene:addChild(holder) holder:release() end
    end,
    drop = function(n) n:unregisterScriptHandler() end,
  }
end

-- A listener of the dispatcher on a node of its own, dropped from the dispatcher.
function listenerOn(node, i, listener)
  scene:addChild(node)
  listeners[i] = listener
  dispatcher:addEventListenerWithSceneGraphPriority(listener, node)
  return node
end
function dropListener(_, i) dispatcher:removeEventListener(listeners[i]) end

function touchListener(kind)
  return {
    make = function(i)
      local listener = kind < 44 and cc.EventListenerTouchOneByOne:create() or cc.EventListenerTouchAllAtOnce:create()
      if kind < 44 then listener:registerScriptHandler(function() return true end, 40) end
      listener:registerScriptHandler(function() walk.hit(i) return true end, kind)
      return listenerOn(cc.Node:create(), i, listener)
    end,
    fire = function() tap(10, 10) end,
    drop = dropListener,
  }
end

function dispatched(makeListener, fire)
  return {
    make = function(i) return listenerOn(cc.Node:create(), i, makeListener(function() walk.hit(i) end)) end,
    fire = fire,
    drop = dropListener,
  }
end

function keyListener(kind)
  return dispatched(function(f)
    local listener = cc.EventListenerKeyboard:create() listener:registerScriptHandler(f, kind) return listener
  end, function()
    dispatcher:dispatchEvent(cc.EventKeyboard:new(6, true))
    dispatcher:dispatchEvent(cc.EventKeyboard:new(6, false))
  end)
end

function mouseListener(kind, eventType)
  return dispatched(function(f)
    local listener = cc.EventListenerMouse:create(0) listener:registerScriptHandler(f, kind) return listener
  end, function() dispatcher:dispatchEvent(cc.EventMouse:new(eventType)) end)
end

function layerTouch(event, multi)
  return {
    make = function(i)
      local layer = cc.Layer:create()
      scene:addChild(layer)
      layer:registerScriptTouchHandler(function(e) if e == event then walk.hit(i) end return true end, multi)
      layer:setTouchEnabled(true)
      return layer
    end,
    fire = function() tap(10, 10) end,
    drop = function(layer) layer:unregisterScriptTouchHandler() end,
  }
end

-- A widget of 100 x 100 at the middle of the window, where tap(240, 160) lands.
function widgetAtMiddle(widget)
  widget:ignoreContentAdaptWithSize(false)
  widget:setContentSize({width = 100, height = 100})
  widget:setPosition(240, 160)
  widget:setTouchEnabled(true)
  scene:addChild(widget)
  return widget
end

function widgetListener(create, register)
  return {
    make = function(i)
      local widget = widgetAtMiddle(create())
      widget[register](widget, function() walk.hit(i) end)
      return widget
    end,
    fire = function() frame() tap(240, 160) end,
    drop = function(widget) widget[register](widget, function() end) end,
  }
end

function filledList(i)
  local list = ccui.ListView:create()
  list:setContentSize({width = 100, height = 100})
  list:setPosition(200 * (i - 1), 0)
  for _ = 1, 6 do
    local item = ccui.Button:create(image)
    item:ignoreContentAdaptWithSize(false)
    item:setContentSize({width = 100, height = 40})
    list:pushBackCustomItem(item)
  end
  scene:addChild(list)
  list:jumpToTop()
  return list
end

function controlButton(mask)
  return {
    make = function(i)
      local button = cc.ControlButton:create("go", "Arial", 12)
      button:setPosition(240, 160)
      scene:addChild(button)
      button:registerControlEventHandler(function() walk.hit(i) end, mask)
      return button
    end,
    fire = function() tap(240, 160) end,
    drop = function(button) button:unregisterControlEventHandler(mask) end,
  }
end

function editBox(event)
  return {
    make = function(i)
      local box = cc.EditBox:create({width = 100, height = 40}, cc.Scale9Sprite:create(image))
      box:setPosition(240, 160)
      scene:addChild(box)
      box:registerScriptEditBoxHandler(function(e) if e == event then walk.hit(i) end end)
      return box
    end,
    fire = function() tap(240, 160) end,
    drop = function(box) box:unregisterScriptEditBoxHandler() end,
  }
end

-- Two table views side by side of three 40-high cells; the event under test
-- calls walk.hit once armed, the others answer as a data source must.
function tableView(event, fire)
  return {
    prepare = function() armed = false end,
    make = function(i)
      local view = cc.TableView:create({width = 100, height = 120})
      view:setPosition(200 * (i - 1), 0)
      view:setDelegate()
      local answers = {
        [6] = function() return 40, 100 end,
        [7] = function(t) return t:dequeueCell() or cc.TableViewCell:new() end,
        [8] = function() return 3 end,
      }
      for e = 0, 8 do
        view:registerScriptHandler(function(...)
          if e == event and armed then walk.hit(i) end
          if answers[e] then return answers[e](...) end
        end, e)
      end
      scene:addChild(view)
      view:reloadData()
      return view
    end,
    fire = function() armed = true fire(walk.subjects[1]) end,
    drop = function(view) view:unregisterScriptHandler(event) end,
  }
end
)";

// Pairs a label with a Lua expression that must yield a table. make(i) builds subject i with a
// handler that calls walk.hit(i), and drop(subject, i) detaches that handler while leaving the
// subject alone. prepare creates what make relies on, such as the holder or menu, so it has to run
// first. Entries without fire depend on passing frames, as node updates, actions and GL draws do.
// The scheduler entry brings its own remove because its subject is a plain table, not a node; it
// clears the id so a second removal does nothing. finish releases what prepare retained.
const WalkKind kKinds[] = {
    {"node enter", "nodeEvent('enter', false)"},
    {"node enter transition finish", "nodeEvent('enterTransitionFinish', false)"},
    {"node exit", "nodeEvent('exit', true)"},
    {"node exit transition start", "nodeEvent('exitTransitionStart', true)"},
    {"node cleanup", "nodeEvent('cleanup', true)"},
    {"node update", R"({
        make = function(i)
          local n = cc.Node:create() scene:addChild(n)
          n:scheduleUpdateWithPriorityLua(function() walk.hit(i) end, 0)
          return n
        end,
        drop = function(n) n:unscheduleUpdate() end})"},
    {"scheduler entry", R"({
        make = function(i)
          local entry = {}
          entry.id = cc.Director:getInstance():getScheduler():scheduleScriptFunc(function() walk.hit(i) end, 0, false)
          return entry
        end,
        remove = function(entry)
          if entry.id then cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry.id) end
          entry.id = nil
        end,
        drop = function(entry) walk.remove(entry) end,
        finish = function() for _, entry in ipairs(walk.subjects) do walk.remove(entry) end end})"},
    {"touch began", "touchListener(40)"},
    {"touch ended", "touchListener(42)"},
    {"touches began", "touchListener(44)"},
    {"touches ended", "touchListener(46)"},
    {"layer touch began", "layerTouch('began', false)"},
    {"layer touch ended", "layerTouch('ended', false)"},
    {"layer touches began", "layerTouch('began', true)"},
    {"mouse down", "mouseListener(48, 1)"},
    {"mouse up", "mouseListener(49, 2)"},
    {"mouse move", "mouseListener(50, 3)"},
    {"mouse scroll", "mouseListener(51, 4)"},
    {"key pressed", "keyListener(38)"},
    {"key released", "keyListener(39)"},
    {"layer keypad", R"({
        make = function(i)
          local layer = cc.Layer:create() scene:addChild(layer)
          layer:registerScriptKeypadHandler(function() walk.hit(i) end)
          layer:setKeyboardEnabled(true)
          return layer
        end,
        fire = function()
          dispatcher:dispatchEvent(cc.EventKeyboard:new(7, true))
          dispatcher:dispatchEvent(cc.EventKeyboard:new(7, false))
        end,
        drop = function(layer) layer:unregisterScriptKeypadHandler() end})"},
    {"accelerometer", "dispatched(function(f) return cc.EventListenerAcceleration:create(f) end, accelerate)"},
    {"layer accelerometer", R"({
        make = function(i)
          local layer = cc.Layer:create() scene:addChild(layer)
          layer:registerScriptAccelerateHandler(function() walk.hit(i) end)
          layer:setAccelerometerEnabled(true)
          return layer
        end,
        fire = accelerate,
        drop = function(layer) layer:unregisterScriptAccelerateHandler() end})"},
    {"custom event", R"(dispatched(function(f) return cc.EventListenerCustom:create('walk', f) end,
        function() dispatcher:dispatchEvent(cc.EventCustom:new('walk')) end))"},
    {"focus change", R"({
        make = function(i)
          local widget = widgetAtMiddle(ccui.Layout:create())
          widget:setFocusEnabled(true)
          local listener = cc.EventListenerFocus:create()
          listener:registerScriptHandler(function() walk.hit(i) end)
          listeners[i] = listener
          dispatcher:addEventListenerWithSceneGraphPriority(listener, widget)
          return widget
        end,
        fire = function() walk.subjects[1]:requestFocus() end,
        drop = dropListener})"},
    {"menu tap", R"({
        prepare = function() menu = cc.Menu:create() menu:setPosition(0, 0) scene:addChild(menu) end,
        make = function(i)
          local item = cc.MenuItemFont:create('item ' .. i)
          item:setPosition(120 * i, 160)
          menu:addChild(item)
          item:registerScriptTapHandler(function() walk.hit(i) end)
          return item
        end,
        fire = function() tap(120, 160) end,
        drop = function(item) item:unregisterScriptTapHandler() end})"},
    {"call function in a sequence", R"({
        make = function(i)
          local n = cc.Node:create() scene:addChild(n)
          n:runAction(cc.Sequence:create(cc.CallFunc:create(function() walk.hit(i) end), cc.DelayTime:create(1)))
          return n
        end,
        drop = function(n) n:stopAllActions() end})"},
    {"call function with its node", R"({
        make = function(i)
          local n = cc.Node:create() scene:addChild(n)
          n:runAction(cc.CallFunc:create(function(target) walk.hit(i) end))
          return n
        end,
        drop = function(n) n:stopAllActions() end})"},
    {"button touch", "widgetListener(function() return ccui.Button:create() end, 'addTouchEventListener')"},
    {"check box event", "widgetListener(function() return ccui.CheckBox:create() end, 'addEventListener')"},
    {"slider event", R"(widgetListener(function()
        local slider = ccui.Slider:create()
        slider:loadBarTexture(image) slider:loadSlidBallTextures(image, image, '') slider:loadProgressBarTexture(image)
        slider:setPercent(50)
        return slider
      end, 'addEventListener'))"},
    {"layout touch", "widgetListener(function() return ccui.Layout:create() end, 'addTouchEventListener')"},
    {"list view selection", R"({
        make = function(i)
          local list = filledList(i)
          list:addEventListener(function() walk.hit(i) end)
          return list
        end,
        fire = function() frame() tap(50, 80) end,
        drop = function(list) list:addEventListener(function() end) end})"},
    {"list view scrolling", R"({
        make = function(i)
          local list = filledList(i)
          list:addScrollViewEventListener(function() walk.hit(i) end)
          return list
        end,
        fire = function() for _, list in ipairs(walk.subjects) do list:scrollToBottom(0.25, false) end end,
        drop = function(list) list:addScrollViewEventListener(function() end) end})"},
    {"page view turning", R"({
        make = function(i)
          local pages = ccui.PageView:create()
          pages:setContentSize({width = 100, height = 100})
          pages:setPosition(200 * (i - 1), 0)
          for _ = 1, 3 do pages:addPage(ccui.Layout:create()) end
          scene:addChild(pages)
          pages:addEventListener(function() walk.hit(i) end)
          return pages
        end,
        fire = function() for _, pages in ipairs(walk.subjects) do pages:scrollToPage(1) end end,
        drop = function(pages) pages:addEventListener(function() end) end})"},
    {"control button touch down", "controlButton(1)"},
    {"control button touch up inside", "controlButton(32)"},
    {"edit box began", "editBox('began')"},
    {"edit box changed", "editBox('changed')"},
    {"edit box ended", "editBox('ended')"},
    {"edit box return", "editBox('return')"},
    {"table view cell count", "tableView(8, function(view) view:reloadData() end)"},
    {"table view cell size", "tableView(6, function(view) view:reloadData() end)"},
    {"table view cell", "tableView(7, function(view) view:reloadData() end)"},
    {"table view cell touched", "tableView(2, function() tap(50, 20) end)"},
    {"table view cell highlighted", "tableView(3, function() tap(50, 20) end)"},
    {"table view scroll", "tableView(0, function(view) view:setContentOffset({x = 0, y = -10}) end)"},
    {"builder control callback", R"({
        prepare = function() proxy = cc.CCBProxy:create() proxy:retain() end,
        make = function(i)
          local button = cc.ControlButton:create("go", "Arial", 12)
          button:setPosition(240, 160)
          scene:addChild(button)
          proxy:setCallback(button, function() walk.hit(i) end, 1)
          return button
        end,
        fire = function() tap(240, 160) end,
        drop = function(button) button:unregisterControlEventHandler(1) end,
        finish = function() proxy:release() end})"},
    {"builder menu callback", R"({
        prepare = function()
          proxy = cc.CCBProxy:create() proxy:retain()
          menu = cc.Menu:create() menu:setPosition(0, 0) scene:addChild(menu)
        end,
        make = function(i)
          local item = cc.MenuItemFont:create('item ' .. i)
          item:setPosition(120 * i, 160)
          menu:addChild(item)
          proxy:setCallback(item, function() walk.hit(i) end)
          return item
        end,
        fire = function() tap(120, 160) end,
        drop = function(item) item:unregisterScriptTapHandler() end,
        finish = function() proxy:release() end})"},
    {"builder animation callback", R"({
        prepare = function() proxy = cc.CCBProxy:create() proxy:retain() managers = {} end,
        make = function(i)
          local reader = proxy:createCCBReader()
          local root = proxy:readCCBFromFile(document, reader)
          scene:addChild(root)
          managers[i] = reader:getActionManager()
          managers[i]:setCallFuncForLuaCallbackNamed(cc.CallFunc:create(function() walk.hit(i) end), "1:onHit")
          managers[i]:runAnimationsForSequenceNamed("hit")
          return root
        end,
        drop = function(_, i) managers[i]:setCallFuncForLuaCallbackNamed(nil, "1:onHit") end,
        finish = function() proxy:release() managers = nil end})"},
    {"control slider value", R"({
        make = function(i)
          local slider = cc.ControlSlider:create(image, image, image)
          slider:setPosition(240, 160)
          scene:addChild(slider)
          slider:registerControlEventHandler(function() walk.hit(i) end, 256)
          return slider
        end,
        fire = function() tap(240, 160) end,
        drop = function(slider) slider:unregisterControlEventHandler(256) end})"},
    {"text field event", "widgetListener(function() return ccui.TextField:create('name', 'Arial', 20) end, 'addEventListener')"},
    {"GL node draw", R"({
        make = function(i)
          local n = cc.GLNode:create() scene:addChild(n)
          n:registerScriptDrawHandler(function() walk.hit(i) end)
          return n
        end,
        drop = function(n) n:unregisterScriptDrawHandler() end})"},
};


// Kinds whose nodes call scripts from their own steps: armatures, timelines,
// skeletons, and the physics world's contacts.
const char* const kModuleHelpers = R"(
function armatureEvent(setter)
  return {
    make = function(i)
      local armature = ccs.Armature:create("hero")
      scene:addChild(armature)
      local animation = armature:getAnimation()
      animation[setter](animation, function() walk.hit(i) end)
      animation:play("m", -1, 0)
      return armature
    end,
    drop = function(armature)
      local animation = armature:getAnimation()
      animation[setter](animation, function() end)
    end,
  }
end

function skeletonNotice(kind)
  return {
    make = function(i)
      local skeleton = sp.SkeletonAnimation:create("skeleton.json", "skeleton.atlas")
      scene:addChild(skeleton)
      skeleton:registerSpineEventHandler(function(event) if event.type == kind then walk.hit(i) end end)
      -- The first start comes inside setAnimation itself; the queued one's from a step.
      skeleton:setAnimation(0, "turn", false)
      skeleton:addAnimation(0, "turn", false)
      return skeleton
    end,
    drop = function(skeleton) skeleton:unregisterSpineEventHandler() end,
  }
end

-- Two boxes falling onto a floor of a physics scene, each with a contact
-- listener of its own; begin answers whether the contact counts.
function contact(kind, solid)
  return {
    prepare = function()
      scene = cc.Scene:createWithPhysics()
      cc.Director:getInstance():replaceScene(scene)
      frame()
      scene:getPhysicsWorld():setGravity({x = 0, y = -400})
      local floor = cc.PhysicsBody:createBox({width = 400, height = 20})
      floor:setDynamic(false) floor:setContactTestBitmask(-1)
      local ground = cc.Node:create() ground:setPosition(240, 100) ground:setPhysicsBody(floor)
      scene:addChild(ground)
    end,
    make = function(i)
      local body = cc.PhysicsBody:createBox({width = 10, height = 10})
      body:setContactTestBitmask(-1)
      local box = cc.Node:create() box:setPosition(200 + 40 * i, 120) box:setPhysicsBody(body)
      local listener = cc.EventListenerPhysicsContact:create()
      listener:registerScriptHandler(function() if kind == 53 then walk.hit(i) end return solid end, 53)
      if kind ~= 53 then listener:registerScriptHandler(function() walk.hit(i) return true end, kind) end
      return listenerOn(box, i, listener)
    end,
    fire = function()
      for _ = 1, 120 do
        if walk.acted then break end
        scene:update(1 / 60)
      end
    end,
    drop = dropListener,
  }
end
)";

// These expressions also need the files and names that SetUp provides: "hero", "skeleton.json" and
// the global timeline. In the contact kinds the floor's top is at 110 and a box's bottom at 115,
// so under gravity 400 the 5 unit gap closes in about 0.16 s, some 10 of the 120 steps allowed.
// Separation passes false for solid: begin refuses the contact, so the box drops through the floor
// and the shapes part. A solid box would come to rest on it instead. The timeline kind keeps its
// actions by index because drop gets the root, while the callback sits on the action.
const WalkKind kModuleKinds[] = {
    {"armature movement event", "armatureEvent('setMovementEventCallFunc')"},
    {"armature frame event", "armatureEvent('setFrameEventCallFunc')"},
    {"timeline frame event", R"({
        prepare = function() actions = {} end,
        make = function(i)
          local root = ccs.NodeReader:getInstance():createNode(timeline)
          scene:addChild(root)
          local action = ccs.ActionTimelineCache:getInstance():createAction(timeline)
          actions[i] = action
          root:runAction(action)
          action:setFrameEventCallFunc(function() walk.hit(i) end)
          action:gotoFrameAndPlay(0, true)
          return root
        end,
        drop = function(_, i) actions[i]:clearFrameEventCallFunc() end,
        finish = function() actions = nil end})"},
    {"skeleton start", "skeletonNotice('start')"},
    {"skeleton event", "skeletonNotice('event')"},
    {"skeleton complete", "skeletonNotice('complete')"},
    {"skeleton end", "skeletonNotice('end')"},
    {"physics contact begin", "contact(53, true)"},
    {"physics contact pre-solve", "contact(54, true)"},
    {"physics contact post-solve", "contact(55, true)"},
    {"physics contact separate", "contact(56, false)"},
};

// A script-controlled document whose sequence "hit" calls "onHit" half way.
std::string builderDocument() {
    // The values set here are matched by name in the "builder animation callback" kind, so a
    // change on either side has to be made on both.
    brimtest::CcbiDocument document;
    // Goes with the way the Lua kind hooks in: it hands the animation manager a function under a
    // callback name, rather than having a C++ object resolve the selector.
    document.jsControlled = true;
    brimtest::CcbiSequence hit;
    // Must stay the name passed to runAnimationsForSequenceNamed, or the sequence would not be
    // found and the handler would not run.
    hit.name = "hit";
    // The Lua side registers its function as "1:onHit", which is the 1 and the name in this entry
    // joined by a colon. The 0.5 is the time within the sequence, so the callback arrives from a
    // later animation step and not from the call that starts the sequence.
    hit.callbacks = {{0.5f, "onHit", 1}};
    document.sequences = {hit};
    return brimtest::writeCcbi(document);
}

// Prepares what the Lua texts of the tests take for granted. Helper functions, the picture path,
// the timeline path and the builder document become Lua globals, while the armature and skeleton
// files are opened by bare name through the search path. GoogleTest builds a new fixture for each
// test, so the files are written and the globals set again every time, but the engine's singletons
// outlive the fixture. What SetUp changes in them therefore has to be undone in TearDown. The
// members are destroyed after TearDown, which is why the folder still exists while caches that
// point into it are emptied.
class ReentrantWalkScene : public bindtest::ReentrantWalk {
protected:
    // The steps depend on one another: files are written before they are loaded, and the old
    // search paths are read before they are replaced. A failed ASSERT leaves this function at
    // once, and GoogleTest then skips the test body but still calls TearDown.
    void SetUp() override {
        // Comes first because run is used below and because the kind helpers fetch the event
        // dispatcher from the Director as soon as they are loaded, not when they are called.
        ReentrantWalk::SetUp();
        // A 16 x 16 picture with four bytes to a pixel takes 1024 bytes. With all of them at 255,
        // every pixel is opaque white.
        std::vector<uint8_t> pixels(16 * 16 * 4, 255);
        brim::Image picture;
        // The length is cast because vector sizes are unsigned while the image takes a signed
        // count. It has to agree with the dimensions: 16 x 16 x 4 is the 1024 bytes allocated
        // above.
        ASSERT_TRUE(picture.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 16, 8, false));
        // The file name is also the page name on the first line of the skeleton atlas, so this one
        // picture serves both the widgets and the skeleton. Renaming it here means renaming it
        // there.
        ASSERT_TRUE(picture.saveToFile(folder.path() + "walk.png", false));
        // Holds the full path, so loading the picture does not depend on the search path set
        // further down. The path is pasted into a single-quoted Lua literal and must contain
        // nothing that would end or escape it. run answers an empty string on success and the
        // error text otherwise, which is why it is compared with "".
        ASSERT_EQ(run("image = '" + folder.path() + "walk.png'"), "");
        // Loading this chunk defines globals. Most of what the functions use, such as image,
        // scene, tap and walk, is looked up when they are called, so it need not have its final
        // value yet; dispatcher is the exception and is read here.
        ASSERT_EQ(run(kKindHelpers), "");
        // contact calls listenerOn and dropListener from the first chunk, so both chunks have to
        // be loaded before a physics kind is evaluated. They share one global namespace: a helper
        // added here under a name used above would replace the earlier one.
        ASSERT_EQ(run(kModuleHelpers), "");
        // Written under a bare name, which addArmatureFileInfo finds through the search path
        // below. Scripts then create the armature by the "name" inside the JSON, "hero", and not
        // by the file name.
        folder.write("hero.json", kArmatureExport);
        // skeletonNotice and one of the direct-call scripts open this file and the atlas by these
        // exact names.
        folder.write("skeleton.json", kSkeleton);
        folder.write("skeleton.atlas", kSkeletonAtlas);
        // write returns the path of the file, which becomes the global timeline. NodeReader and
        // ActionTimelineCache both open this one file: the first builds the tree from "nodeTree",
        // the second the action from "action". Action tag 7 appears in both halves and ties the
        // event frames to the child node.
        ASSERT_EQ(run("timeline = '" + folder.write("timeline.json", kFrameEventTimelineFile) + "'"), "");
        // readCCBFromFile receives this full path, so the builder kind does not rely on the search
        // path either.
        ASSERT_EQ(run("document = '" + folder.write("hit.ccbi", builderDocument()) + "'"), "");
        // Has to be read before the next call replaces the list, since TearDown puts this copy
        // back. FileUtils is a singleton, and later tests in the same process would otherwise go
        // on looking in this test's folder.
        searchPaths = brim::FileUtils::getInstance()->getSearchPaths();
        // The list given holds just the temporary folder, so a bare name such as "skeleton.json"
        // leads to the file written above and not to one of the same name in a path that was
        // listed before.
        brim::FileUtils::getInstance()->setSearchPaths({folder.path()});
        // FileUtils remembers where a name was found. Without the purge, "hero.json" or
        // "skeleton.json" could still resolve to the folder of an earlier test.
        brim::FileUtils::getInstance()->purgeCachedEntries();
        // The physics kinds create their scene with cc.Scene:createWithPhysics and use its world
        // straight away, so the factory has to be registered before the first walk starts.
        brim::PhysicsWorld::registerWorldFactory();
        // Needs both the written file and the search path, hence its place near the end. Loading
        // once is enough: each ccs.Armature:create("hero") afterwards looks the data up by name.
        ASSERT_EQ(run("ccs.ArmatureDataManager:getInstance():addArmatureFileInfo('hero.json')"), "");
        // Every edit box the walk opens is answered at once.
        for (int i = 0; i < 64; ++i) dialog.willAccept("typed");
    }

    // Runs after a failed test as well. The singletons are dropped first, then the file lookup is
    // restored, and the base class goes last, the reverse of its place in SetUp.
    void TearDown() override {
        // The manager would otherwise carry "hero" into the next test, whose SetUp adds the same
        // armature again from a newly written file.
        brim::brimstudio::ArmatureDataManager::destroyInstance();
        // The reader and the timeline cache were created on first use by the scripts' getInstance
        // calls. Destroying them makes the next test start with new instances instead of ones that
        // have already handled this test's timeline file.
        brim::brimstudio::timeline::NodeReader::destroyInstance();
        brim::brimstudio::timeline::ActionTimelineCache::destroyInstance();
        brim::FileUtils::getInstance()->setSearchPaths(searchPaths);
        // Names looked up during the test were resolved to paths inside its folder, so they must
        // be forgotten along with the search path.
        brim::FileUtils::getInstance()->purgeCachedEntries();
        ReentrantWalk::TearDown();
    }

    // Declared first and therefore destroyed last of these members, so its files outlast the
    // dialog and the saved paths.
    TempFolder folder;
    // A member rather than a local of SetUp, so its prepared answers stay in place while the test
    // body runs. SetUp supplies 64 of them, and walks that open more edit boxes than that need a
    // larger number there.
    brim::testing::ScriptedInputDialog dialog;
    // The list as it was before SetUp; filled there and read back in TearDown.
    std::vector<std::string> searchPaths;
};

// A new handler kind is covered by adding an entry to the table. For the handlers to act on one
// another, a single trigger should reach the subjects together or in turn: widgets and control
// buttons are stacked at (240, 160) under one tap. Menu items, lists and table views stand side by
// side instead. Table view i sits at x = 200 * (i - 1), so a tap at (50, 20) falls inside the
// first, which spans 0 to 100, and misses the second, which begins at 200.
TEST_F(ReentrantWalkScene, EveryHandlerKindMayRemoveWhatItRunsFor) {
    walkEvery(kKinds);
}

// Here the handlers run from inside an armature's, action's or skeleton's update, or from a
// physics step, so a removal takes effect while that step is still using the object. The contact
// kinds drive the steps themselves and stop as soon as walk.acted is set, or after 120 steps if no
// contact comes.
TEST_F(ReentrantWalkScene, NodesThatCallScriptsFromTheirOwnStepsMayBeRemovedByThem) {
    walkEvery(kModuleKinds);
}

// Calls a script makes that run a handler before they return: the handler
// removes the object the call is working on, which the script's own
// reference does not keep alive.
const char* const kCallsThatRunHandlers[] = {
    "local list = filledList(1)\n"
    "list:addScrollViewEventListener(function() list:removeFromParent() done = true end)\n"
    "releasePool() list:jumpToBottom()",
    "local menu = cc.Menu:create() scene:addChild(menu)\n"
    "local item = cc.MenuItemFont:create('go') menu:addChild(item)\n"
    "item:registerScriptTapHandler(function() item:removeFromParent() done = true end)\n"
    "releasePool() item:activate()",
    "local button = cc.ControlButton:create('go', 'Arial', 12) scene:addChild(button)\n"
    "button:registerControlEventHandler(function() button:removeFromParent() done = true end, 1)\n"
    "releasePool() button:sendActionsForControlEvents(1)",
    "local root = ccs.NodeReader:getInstance():createNode(timeline) scene:addChild(root)\n"
    "local action = ccs.ActionTimelineCache:getInstance():createAction(timeline) root:runAction(action)\n"
    "action:setFrameEventCallFunc(function() root:removeFromParent() done = true end)\n"
    "releasePool() action:gotoFrameAndPlay(0, false)",
    "local skeleton = sp.SkeletonAnimation:create('skeleton.json', 'skeleton.atlas') scene:addChild(skeleton)\n"
    "skeleton:registerSpineEventHandler(function() skeleton:removeFromParent() done = true end)\n"
    "releasePool() skeleton:setAnimation(0, 'turn', false)",
    "local armature = ccs.Armature:create('hero') scene:addChild(armature)\n"
    "armature:getAnimation():setMovementEventCallFunc(function() armature:removeFromParent() done = true end)\n"
    "releasePool() armature:getAnimation():play('m', -1, 0) for _ = 1, 20 do armature:update(1 / 60) end",
    "local node = cc.Node:create() scene:addChild(node)\n"
    "node:registerScriptHandler(function(e) if e == 'cleanup' then node:removeFromParent() done = true end end)\n"
    "releasePool() node:cleanup()",
    "local view = cc.ScrollView:create({width = 100, height = 100}) view:setDelegate() scene:addChild(view)\n"
    "view:registerScriptHandler(function() view:removeFromParent() done = true end, 0)\n"
    "releasePool() view:setContentOffset({x = 0, y = -10})",
};

// Each script strips its object down to a single owner before the call. Take the list view: create
// leaves one reference that the autorelease pool will give up, and adding it to the scene makes
// two. releasePool brings that back to one, held by the scene, and removeFromParent in the handler
// gives up the last while jumpToBottom is still running. Without the releasePool step the pool's
// reference would keep the object alive through the call and the case would prove nothing. The
// menu script does the same with an item owned by its menu.
TEST_F(ReentrantWalkScene, ScriptCallsThatRunAHandlerMayLoseTheirObjectToIt) {
    for (const char* script : kCallsThatRunHandlers) {
        // Adds the script's text to any failure reported in this round, since the assertions below
        // are the same lines for every script.
        SCOPED_TRACE(script);
        // done is cleared so that true left by the previous script cannot pass for this one. scene
        // is fetched again because the previous round replaced the running scene, and the global
        // would still refer to the old one. Both lines and the script form one chunk, so the
        // script's locals end with it. A Lua error here ends the whole test.
        ASSERT_EQ(run(std::string("done = nil scene = cc.Director:getInstance():getRunningScene()\n") + script), "");
        settle();
        // The handler is what sets done, so this shows that it really ran inside the script. If it
        // had not, done would still be nil, the Lua assert would raise, and run would answer with
        // a message instead of an empty string. As an EXPECT, a failure here lets the remaining
        // scripts run.
        EXPECT_TRUE(global("done") == nullptr && run("assert(done == true)").empty());
        // Some scripts leave objects behind: the menu, for instance, stays on the scene after its
        // item has gone. An empty scene keeps them out of the next round.
        brim::Director::getInstance()->replaceScene(brim::Scene::create());
        // Replacing a scene takes effect on a later frame, not inside the call. The swap has to be
        // complete before the next round asks the Director for the running scene.
        settle();
    }
}

}  // namespace
