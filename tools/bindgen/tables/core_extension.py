"""The extension classes scripts reach through "cc": the control base, the
extension scroll and table views with their cells, the edit box and the
updater. They join the module "cc" when register_extension_bindings runs,
right after the module's own classes. The delegates and handlers scripts
install on them are hand-written (register_extension_manual).

"_=expr" counts a Lua argument without reading it and passes the fixed
value: the updater's callback places, which only hand-written delegates can
fill. "new @init" makes the scroll and table views with their container,
which every operation of theirs reaches; the other objects made by "new"
answer their operations without the parts their init makes. CLASSES ends in the register order
(REGISTER_ORDER at the end), each class after its base."""

GROUP = "extension"
REGISTER = "register_extension_bindings"
HEADER = "scripting/lua/manual/ExtensionBindings.h"

TOUCH = "obj!:cc.Touch obj:cc.Event"
SIZE_AND_CONTAINER = "size -> bool | size obj:cc.Node -> bool"

CLASSES = [
    {
        "lua": "cc.Control", "base": "cc.Layer", "native": "brim::extension::Control",
        "header": "extensions/Control.h", "includes": ["director/Event.h", "director/Touch.h"],
        "methods": [
            ("create", "static -> obj:cc.Control"),
            ("getState", "-> num"),
            ("getTouchLocation", "obj!:cc.Touch -> vec2"),
            ("hasVisibleParents", "-> bool"),
            ("isEnabled", "-> bool"),
            ("isHighlighted", "-> bool"),
            ("isSelected", "-> bool"),
            ("isTouchInside", "obj!:cc.Touch -> bool"),
            ("needsLayout", ""),
            ("onTouchBegan", TOUCH + " -> bool"),
            ("onTouchCancelled", TOUCH),
            ("onTouchEnded", TOUCH),
            ("onTouchMoved", TOUCH),
            ("sendActionsForControlEvents", "enum:brim::extension::Control::EventType"),
            ("setEnabled", "bool"),
            ("setHighlighted", "bool"),
            ("setSelected", "bool"),
        ],
    },
    {
        "lua": "cc.TableViewCell", "base": "cc.Node", "native": "brim::extension::TableViewCell",
        "header": "extensions/TableViewCell.h",
        "methods": [
            ("new", "new", "Makes a cell with no index (-1), for a data source to fill and hand to its table."),
            ("create", "static -> obj:cc.TableViewCell",
             "Makes an empty cell with no index (-1), for a data source to fill and hand to its table."),
            ("getIdx", "-> num", "The index of the table row or column the cell shows; -1 while it waits for reuse."),
            ("reset", "", "Marks the cell as not in use, setting its index to -1."),
            ("setIdx", "int", "Sets the index of the table row or column the cell shows."),
        ],
    },
    {
        "lua": "cc.AssetsManager", "base": "cc.Node", "native": "brim::extension::AssetsManager",
        "header": "extensions/AssetsManager.h",
        "methods": [
            ("new", "new | cstr | cstr cstr | cstr cstr cstr"),
            ("checkUpdate", "-> bool"),
            ("create", "static cstr cstr cstr _=nullptr _=nullptr _=nullptr -> obj:cc.AssetsManager"),
            ("deleteVersion", ""),
            ("getConnectionTimeout", "-> num"),
            ("getPackageUrl", "-> str"),
            ("getStoragePath", "-> str"),
            ("getVersion", "-> str"),
            ("getVersionFileUrl", "-> str"),
            ("setConnectionTimeout", "uint"),
            ("setPackageUrl", "cstr"),
            ("setStoragePath", "cstr"),
            ("setVersionFileUrl", "cstr"),
            ("update", ""),
        ],
    },
    {
        "lua": "cc.ScrollView", "base": "cc.Layer", "native": "brim::extension::ScrollView",
        "header": "extensions/ExtensionScrollView.h", "includes": ["director/Event.h", "director/Touch.h"],
        "methods": [
            # Every operation reaches the container init makes: "new" runs it.
            ("new", "new @init", "Makes a 200 x 200 point view over a new empty container."),
            ("create", "static -> obj:cc.ScrollView | size -> obj:cc.ScrollView"
                       " | size obj:cc.Node -> obj:cc.ScrollView",
             "Makes a view of a size in points (200 x 200 without one) over a container (a new empty one without "
             "it)."),
            ("getContainer", "-> obj:cc.Node", "The node scrolled inside the view, its only child."),
            ("getContentOffset", "-> vec2",
             "The container's position in the view, in points: from maxContainerOffset() (0, 0) down to "
             "minContainerOffset()."),
            ("getDirection", "-> num",
             "The directions the view scrolls in: -1 none, 0 horizontal, 1 vertical, 2 both."),
            ("getViewSize", "-> size",
             "The size of the visible window, in points."),
            ("getZoomScale", "-> num", "The container's scale, which pinching and setZoomScale change."),
            ("init", "-> bool",
             "Sets the view up at 200 x 200 points over a new empty container; false when it fails."),
            ("initWithViewSize", SIZE_AND_CONTAINER,
             "Sets the view up at a size in points over a container (a new empty one without it); false when it "
             "fails."),
            ("isBounceable", "-> bool",
             "Whether a drag may pull the container past its range, which then springs back."),
            ("isClippingToBounds", "-> bool", "Whether what the view draws is cut to its own rectangle."),
            ("isDragging", "-> bool", "Whether a finger is dragging the container now."),
            ("isNodeVisible", "obj!:cc.Node -> bool",
             "Whether the node's bounding box meets the visible part of the container."),
            ("isTouchEnabled", "-> bool", "Whether the view listens for touches to drag and pinch its container."),
            ("isTouchMoved", "-> bool", "Whether the current touch has moved the container since it began."),
            ("maxContainerOffset", "-> vec2",
             "The largest content offset, {x=0, y=0}: the container's lower left corner at the view's."),
            ("minContainerOffset", "-> vec2",
             "The smallest content offset, in points, where the container's upper right corner meets the view's."),
            ("onTouchBegan", TOUCH + " -> bool",
             "Claims a touch inside the view for dragging or pinching; true when the view takes it."),
            ("onTouchCancelled", TOUCH, "Ends a drag or pinch the touch held, as when it ends."),
            ("onTouchEnded", TOUCH,
             "Ends the touch's drag or pinch; a drag released glides on, slowing down, and bounces back into range."),
            ("onTouchMoved", TOUCH, "Drags the container by the touch's move, or zooms it when two fingers pinch."),
            ("pause", "obj:cc.Ref",
             "Pauses the actions and schedules of the container and its children (the argument is not looked at)."),
            ("resume", "obj:cc.Ref",
             "Resumes the actions and schedules of the container's children and the container (the argument is not "
             "looked at)."),
            ("setBounceable", "bool",
             "Sets whether a drag may pull the container past its range, which then springs back."),
            ("setClippingToBounds", "bool", "Sets whether what the view draws is cut to its own rectangle."),
            ("setContainer", "obj:cc.Node",
             "Replaces every child by the node, which becomes the container scrolled (nil is ignored)."),
            ("setContentOffset", "vec2 | vec2 bool",
             "Moves the container to an offset in points, clamped into range unless bounceable; animated takes 0.15 "
             "seconds."),
            ("setContentOffsetInDuration", "vec2 float",
             "Moves the container to an offset in points over a duration in seconds."),
            ("setDirection", "enum:brim::extension::ScrollView::Direction",
             "Sets the directions the view scrolls in: -1 none, 0 horizontal, 1 vertical, 2 both."),
            ("setTouchEnabled", "bool", "Sets whether the view listens for touches to drag and pinch its container."),
            ("setViewSize", "size",
             "Sets the size of the visible window, in points."),
            ("setZoomScale", "float bool | float",
             "Sets the container's scale, clamped to the view's range, keeping the view's centre put; animated "
             "takes 0.15 seconds."),
            ("setZoomScaleInDuration", "float float",
             "Zooms the container to a scale over a duration in seconds (at once for 0 or less)."),
            ("updateInset", "", "Recomputes how far past its range a bounceable drag may go: a fifth of the view."),
            ("updateTweenAction", "float str",
             "Sets the zoom scale to the value, as a tween action calls it (the key is not looked at)."),
        ],
    },
    {
        "lua": "cc.TableView", "base": "cc.ScrollView", "native": "brim::extension::TableView",
        "header": "extensions/TableView.h",
        "methods": [
            # As the scroll view's: init gives the default view size and a container.
            ("new", "new @init",
             "Makes a 200 x 200 point table over a new empty container, scrolling vertically, without a data source."),
            ("_updateContentSize", "", "Resizes the container to hold every cell, from their positions."),
            ("cellAtIndex", "int -> obj:cc.TableViewCell", "The cell shown at the index, or nil when it is not shown."),
            ("dequeueCell", "-> obj:cc.TableViewCell",
             "Takes the oldest cell waiting for reuse out of the queue, or nil when none waits."),
            ("getVerticalFillOrder", "-> num", "Where index 0 is: 0 at the top, 1 at the bottom."),
            ("initWithViewSize", SIZE_AND_CONTAINER,
             "Sets the table up at a size in points over a container (a new empty one without it), scrolling "
             "vertically; false when it fails."),
            ("insertCellAtIndex", "int",
             "After the data source gained an item at the index: moves the shown cells from there one index on and "
             "asks for the new cell."),
            ("reloadData", "", "Recycles every shown cell and asks the data source for all of them again."),
            ("removeCellAtIndex", "int",
             "After the data source dropped the item at the index: recycles its cell and moves the shown cells "
             "after it one index back."),
            ("scrollViewDidScroll", "obj!:cc.ScrollView",
             "Lays the table out: recycles the cells that left the view and asks for those that came in."),
            ("scrollViewDidZoom", "obj:cc.ScrollView", "Does nothing: a table does not change its cells on zoom."),
            ("setVerticalFillOrder", "enum:brim::extension::TableView::VerticalFillOrder",
             "Sets where index 0 is: 0 at the top, 1 at the bottom; reloads the shown cells."),
            ("updateCellAtIndex", "int", "Asks the data source again for the cell of a shown index."),
        ],
    },
    {
        "lua": "cc.EditBox", "base": "cc.ControlButton", "native": "brim::extension::EditBox",
        "header": "extensions/EditBox.h", "includes": ["extensions/Scale9Sprite.h"],
        "methods": [
            ("new", "new"),
            ("create", "static size obj:cc.Scale9Sprite -> obj:cc.EditBox"
                       " | size obj:cc.Scale9Sprite obj:cc.Scale9Sprite -> obj:cc.EditBox"
                       " | size obj:cc.Scale9Sprite obj:cc.Scale9Sprite obj:cc.Scale9Sprite -> obj:cc.EditBox"),
            ("getMaxLength", "-> num"),
            ("getPlaceHolder", "-> str"),
            ("getText", "-> str"),
            ("initWithSizeAndBackgroundSprite", "size obj:cc.Scale9Sprite -> bool"),
            ("setFont", "cstr int"),
            ("setFontColor", "c3b"),
            ("setFontName", "cstr"),
            ("setFontSize", "int"),
            ("setInputFlag", "enum:brim::extension::EditBox::InputFlag"),
            ("setInputMode", "enum:brim::extension::EditBox::InputMode"),
            ("setMaxLength", "int"),
            ("setPlaceHolder", "cstr"),
            ("setPlaceholderFont", "cstr int"),
            ("setPlaceholderFontColor", "c3b"),
            ("setPlaceholderFontName", "cstr"),
            ("setPlaceholderFontSize", "int"),
            ("setReturnType", "enum:brim::extension::EditBox::KeyboardReturnType"),
            ("setText", "cstr"),
        ],
    },
]

# The loader-setup classes of the reader (library, assigner, resolver,
# listener) and the sequence classes have no Lua class: only nil converts for
# them, and the reader and manager take that null as absent.
EXTRA_TYPES = {
    "cc.NodeLoaderLibrary": "brim::NodeLoaderLibrary",
    "cc.CCBMemberVariableAssigner": "brim::CCBMemberVariableAssigner",
    "cc.CCBSelectorResolver": "brim::CCBSelectorResolver",
    "cc.NodeLoaderListener": "brim::NodeLoaderListener",
    "cc.CCBSequence": "brim::CCBSequence",
    "cc.CCBSequenceProperty": "brim::CCBSequenceProperty",
}
LOADER_SETUP = ["nil:cc.NodeLoaderLibrary", "nil:cc.CCBMemberVariableAssigner", "nil:cc.CCBSelectorResolver",
                "nil:cc.NodeLoaderListener"]

CLASSES += [
    {
        "lua": "cc.CCBReader", "base": "cc.Ref", "native": "brim::CCBReader",
        "header": "editors/brimbuilder/CCBReader.h",
        "includes": ["editors/brimbuilder/CCBAnimationManager.h", "editors/brimbuilder/CCBReadStop.h",
                     "editors/brimbuilder/NodeLoaderLibrary.h"],
        "methods": [
            # One argument copies a live reader's setup; nil (a reader to copy
            # that is not there) is the library place left empty: the default setup.
            ("new", "new | obj!:cc.CCBReader | " + " | ".join(" ".join(LOADER_SETUP[:count])
                                                                for count in range(1, 5))),
            ("addDocumentCallbackControlEvents", "int"),
            ("addOwnerCallbackControlEvents", "int"),
            ("addOwnerOutletName", "str"),
            ("addOwnerOutletNode", "obj!:cc.Node"),
            ("getActionManager", "-> obj:cc.CCBAnimationManager"),
            ("getAnimationManagersForNodes", "-> objs"),
            ("getCCBRootPath", "-> str"),
            ("getNodesWithAnimationManagers", "-> objs"),
            ("getOwnerCallbackControlEvents", "-> vvec"),
            ("getOwnerCallbackNames", "-> vvec"),
            ("getOwnerCallbackNodes", "-> objs"),
            ("getOwnerOutletNames", "-> vvec"),
            ("getOwnerOutletNodes", "-> objs"),
            # The cursor readers stop a read by throwing: outside a read (and
            # the reader has none while a script runs) the stop answers nothing.
            ("readCallbackKeyframesForSeq", "catches:brim::CCBReadStop nil:cc.CCBSequence -> bool"),
            ("readSoundKeyframesForSeq", "catches:brim::CCBReadStop nil:cc.CCBSequence -> bool"),
            ("readUTF8", "catches:brim::CCBReadStop -> str"),
            # A read needs a manager: the reader keeps its own rather than none.
            ("setActionManager", "obj!:cc.CCBAnimationManager"),
            ("setCCBRootPath", "cstr"),
            ("setResolutionScale", "static float"),
        ],
    },
]

CLASSES += [
    {
        "lua": "cc.Scale9Sprite", "base": "cc.Node", "native": "brim::extension::Scale9Sprite",
        "header": "extensions/Scale9Sprite.h", "includes": ["2d/SpriteBatchNode.h", "2d/SpriteFrame.h"],
        "methods": [
            ("new", "new",
             "Makes an empty nine-slice sprite without its init: it draws nothing until an init gives it an image."),
            # Two arguments try the cap-insets form first: a rect table and a
            # file name read as (insets, file), a file name and a rect as (file, rect).
            ("create", "static str rect rect -> obj:cc.Scale9Sprite | -> obj:cc.Scale9Sprite"
                       " | rect str -> obj:cc.Scale9Sprite | str rect -> obj:cc.Scale9Sprite"
                       " | str -> obj:cc.Scale9Sprite",
             "Makes a nine-slice sprite of an image file (or a rectangle of it) cut by cap insets, or an "
             "empty one; nil when the image cannot be loaded."),
            ("createWithSpriteFrame", "static obj!:cc.SpriteFrame rect -> obj:cc.Scale9Sprite"
                                      " | obj!:cc.SpriteFrame -> obj:cc.Scale9Sprite",
             "Makes a nine-slice sprite of a sprite frame, cut by cap insets (thirds without them)."),
            ("createWithSpriteFrameName", "static str rect -> obj:cc.Scale9Sprite | str -> obj:cc.Scale9Sprite",
             "Makes a nine-slice sprite of a frame of the sprite-frame cache, cut by cap insets; nil, with a log "
             "line, when there is no such frame."),
            ("getCapInsets", "-> rect",
             "The cap insets as last given: x the left column's width, y the top row's height, the size the centre "
             "cell's; a zero rect stands for thirds."),
            ("getInsetBottom", "-> num",
             "The height of the bottom row that does not stretch, as last set with setInsetBottom."),
            ("getInsetLeft", "-> num",
             "The width of the left column that does not stretch, as last set with setInsetLeft."),
            ("getInsetRight", "-> num",
             "The width of the right column that does not stretch, as last set with setInsetRight."),
            ("getInsetTop", "-> num", "The height of the top row that does not stretch, as last set with setInsetTop."),
            ("getOriginalSize", "-> size", "The size of the image rectangle at the last build, before stretching."),
            ("getPreferredSize", "-> size", "The size the sprite is stretched to, as set with setPreferredSize."),
            ("init", "-> bool", "Sets the sprite up empty: no image, nothing drawn; false when it fails."),
            ("initWithBatchNode", "obj!:cc.SpriteBatchNode rect rect -> bool"
                                  " | obj!:cc.SpriteBatchNode rect bool rect -> bool",
             "Sets the sprite up from a rectangle of a batch node's texture (rotated in it or not), cut by cap "
             "insets; false when it fails."),
            ("initWithFile", "str rect -> bool | rect str -> bool | str rect rect -> bool | str -> bool",
             "Sets the sprite up from an image file (or a rectangle of it), cut by cap insets; false, with a log "
             "line, when the image cannot be loaded."),
            ("initWithSpriteFrame", "obj!:cc.SpriteFrame -> bool | obj!:cc.SpriteFrame rect -> bool",
             "Sets the sprite up from a sprite frame, cut by cap insets; false for a frame without a texture."),
            ("initWithSpriteFrameName", "str -> bool | str rect -> bool",
             "Sets the sprite up from a frame of the sprite-frame cache, cut by cap insets; false when there is no "
             "such frame."),
            ("resizableSpriteWithCapInsets", "rect -> obj:cc.Scale9Sprite",
             "A new nine-slice sprite of the same image cut by other cap insets."),
            ("setCapInsets", "rect",
             "Cuts the image anew by the cap insets (x the left column's width, y the top row's height, the size "
             "the centre's), keeping the content size."),
            ("setInsetBottom", "float",
             "Sets the height of the bottom row that does not stretch and cuts the image anew."),
            ("setInsetLeft", "float",
             "Sets the width of the left column that does not stretch and cuts the image anew."),
            ("setInsetRight", "float",
             "Sets the width of the right column that does not stretch and cuts the image anew."),
            ("setInsetTop", "float", "Sets the height of the top row that does not stretch and cuts the image anew."),
            ("setPreferredSize", "size", "Sets the size, in points, the sprite is stretched to: its content size."),
            ("setSpriteFrame", "obj!:cc.SpriteFrame",
             "Shows another sprite frame, cut into thirds; the four inset values go back to 0."),
            ("updateWithBatchNode", "obj!:cc.SpriteBatchNode rect bool rect -> bool",
             "Rebuilds the nine parts from a rectangle of the batch node's texture (the whole texture for a zero "
             "rect); false without a batch node."),
        ],
    },
]

SPRITE = "obj!:cc.Sprite"
THREE_SPRITES = " ".join([SPRITE] * 3)
FOUR_SPRITES = " ".join([SPRITE] * 4)
SWITCH_LABELS = FOUR_SPRITES + " obj:cc.Label obj:cc.Label"

CLASSES += [
    {
        "lua": "cc.ControlSwitch", "base": "cc.Control", "native": "brim::extension::ControlSwitch",
        "header": "extensions/ControlSwitch.h", "includes": ["2d/Sprite.h", "2d/labels/Label.h", "director/Touch.h"],
        "methods": [
            ("new", "new"),
            ("create", "static " + FOUR_SPRITES + " -> obj:cc.ControlSwitch"
                       " | " + SWITCH_LABELS + " -> obj:cc.ControlSwitch"),
            ("hasMoved", "-> bool"),
            ("initWithMaskSprite", SWITCH_LABELS + " -> bool | " + FOUR_SPRITES + " -> bool"),
            ("isOn", "-> bool"),
            ("locationFromTouch", "obj!:cc.Touch -> vec2"),
            ("setEnabled", "bool"),
            ("setOn", "bool | bool bool"),
        ],
    },
    {
        "lua": "cc.ControlSlider", "base": "cc.Control", "native": "brim::extension::ControlSlider",
        "header": "extensions/ControlSlider.h", "includes": ["2d/Sprite.h", "director/Touch.h"],
        "methods": [
            ("new", "new"),
            ("create", "static " + THREE_SPRITES + " -> obj:cc.ControlSlider | str str str -> obj:cc.ControlSlider"
                       " | str str str str -> obj:cc.ControlSlider | " + FOUR_SPRITES + " -> obj:cc.ControlSlider"),
            ("getBackgroundSprite", "-> obj:cc.Sprite"),
            ("getMaximumAllowedValue", "-> num"),
            ("getMaximumValue", "-> num"),
            ("getMinimumAllowedValue", "-> num"),
            ("getMinimumValue", "-> num"),
            ("getProgressSprite", "-> obj:cc.Sprite"),
            ("getSelectedThumbSprite", "-> obj:cc.Sprite"),
            ("getThumbSprite", "-> obj:cc.Sprite"),
            ("getValue", "-> num"),
            ("initWithSprites", FOUR_SPRITES + " -> bool | " + THREE_SPRITES + " -> bool"),
            ("isTouchInside", "obj!:cc.Touch -> bool"),
            ("locationFromTouch", "obj!:cc.Touch -> vec2"),
            ("needsLayout", ""),
            ("setBackgroundSprite", SPRITE),
            ("setEnabled", "bool"),
            ("setMaximumAllowedValue", "float"),
            ("setMaximumValue", "float"),
            ("setMinimumAllowedValue", "float"),
            ("setMinimumValue", "float"),
            ("setProgressSprite", SPRITE),
            ("setSelectedThumbSprite", SPRITE),
            ("setThumbSprite", SPRITE),
            ("setValue", "float"),
        ],
    },
]

STATE = "enum:brim::extension::Control::State"
SCALE9 = "obj!:cc.Scale9Sprite"
EVENT = "enum:brim::extension::Control::EventType"
TARGET_AND_POS = "obj!:cc.Node vec2"

CLASSES += [
    {
        "lua": "cc.CCBAnimationManager", "base": "cc.Ref", "native": "brim::CCBAnimationManager",
        "header": "editors/brimbuilder/CCBAnimationManager.h",
        "includes": ["2d/actions/CompositeActions.h", "editors/brimbuilder/CCBSequence.h"],
        "methods": [
            ("new", "new"),
            ("actionForCallbackChannel", "nil:cc.CCBSequenceProperty -> obj:cc.Sequence"),
            ("actionForSoundChannel", "nil:cc.CCBSequenceProperty -> obj:cc.Sequence"),
            ("addDocumentCallbackControlEvents", "int"),
            ("addDocumentCallbackName", "str"),
            ("addDocumentCallbackNode", "obj!:cc.Node"),
            ("addDocumentOutletName", "str"),
            ("addDocumentOutletNode", "obj!:cc.Node"),
            ("debug", ""),
            ("getAutoPlaySequenceId", "-> num"),
            ("getContainerSize", "obj:cc.Node -> size"),
            ("getDocumentCallbackControlEvents", "-> vvec"),
            ("getDocumentCallbackNames", "-> vvec"),
            ("getDocumentCallbackNodes", "-> objs"),
            ("getDocumentControllerName", "-> str"),
            ("getDocumentOutletNames", "-> vvec"),
            ("getDocumentOutletNodes", "-> objs"),
            ("getKeyframeCallbacks", "-> vvec"),
            ("getLastCompletedSequenceName", "-> str"),
            ("getRootContainerSize", "-> size"),
            ("getRootNode", "-> obj:cc.Node"),
            ("getRunningSequenceName", "-> str"),
            ("getSequenceDuration", "str -> num"),
            ("getSequenceId", "str -> num"),
            # No sequence class is registered: the array is always empty.
            ("getSequences", "-> objs"),
            ("init", "-> bool"),
            # Nodes are the manager's keys: a null node has nothing to move.
            ("moveAnimationsFromNode", "obj!:cc.Node obj!:cc.Node"),
            ("runAnimationsForSequenceIdTweenDuration", "int float"),
            ("runAnimationsForSequenceNamed", "str"),
            ("runAnimationsForSequenceNamedTweenDuration", "str float"),
            ("setAutoPlaySequenceId", "int"),
            ("setBaseValue", "value obj!:cc.Node str"),
            ("setDocumentControllerName", "str"),
            ("setObject", "obj:cc.Ref obj!:cc.Node str"),
            ("setRootContainerSize", "size"),
            ("setRootNode", "obj:cc.Node"),
            # Class-checked: with no sequence class registered every element
            # is skipped, never taken as a sequence unchecked.
            ("setSequences", "objs:cc.CCBSequence"),
        ],
    },
    {
        "lua": "cc.ControlButton", "base": "cc.Control", "native": "brim::extension::ControlButton",
        "header": "extensions/ControlButton.h", "includes": ["2d/SpriteFrame.h"],
        "methods": [
            ("create", "static -> obj:cc.ControlButton | " + SCALE9 + " -> obj:cc.ControlButton"
                       " | obj!:cc.Node " + SCALE9 + " -> obj:cc.ControlButton"
                       " | str str float -> obj:cc.ControlButton"),
            ("doesAdjustBackgroundImage", "-> bool"),
            ("getBackgroundSprite", "-> obj:cc.Scale9Sprite"),
            ("getBackgroundSpriteForState", STATE + " -> obj:cc.Scale9Sprite"),
            ("getCurrentTitle", "-> str"),
            ("getCurrentTitleColor", "-> c3b"),
            ("getHorizontalOrigin", "-> num"),
            ("getLabelAnchorPoint", "-> vec2"),
            ("getPreferredSize", "-> size"),
            ("getScaleRatio", "-> num"),
            ("getTitleBMFontForState", STATE + " -> str"),
            ("getTitleColorForState", STATE + " -> c3b"),
            ("getTitleForState", STATE + " -> str"),
            ("getTitleLabel", "-> obj:cc.Node"),
            ("getTitleLabelForState", STATE + " -> obj:cc.Node"),
            ("getTitleTTFForState", STATE + " -> str"),
            ("getTitleTTFSizeForState", STATE + " -> num"),
            ("getVerticalMargin", "-> num"),
            ("getZoomOnTouchDown", "-> bool"),
            ("isPushed", "-> bool"),
            ("needsLayout", ""),
            ("setAdjustBackgroundImage", "bool"),
            # The button lays out around its current background and label.
            ("setBackgroundSprite", SCALE9),
            ("setBackgroundSpriteForState", "obj:cc.Scale9Sprite " + STATE),
            ("setBackgroundSpriteFrameForState", "obj!:cc.SpriteFrame " + STATE),
            ("setEnabled", "bool"),
            ("setHighlighted", "bool"),
            ("setLabelAnchorPoint", "vec2"),
            ("setMargins", "int int"),
            ("setPreferredSize", "size"),
            ("setScaleRatio", "float"),
            ("setSelected", "bool"),
            ("setTitleBMFontForState", "str " + STATE),
            ("setTitleColorForState", "c3b " + STATE),
            ("setTitleForState", "str " + STATE),
            ("setTitleLabel", "obj!:cc.Node"),
            ("setTitleLabelForState", "obj:cc.Node " + STATE),
            ("setTitleTTFForState", "str " + STATE),
            ("setTitleTTFSizeForState", "float " + STATE),
            ("setZoomOnTouchDown", "bool"),
        ],
    },
    {
        "lua": "cc.ControlHuePicker", "base": "cc.Control", "native": "brim::extension::ControlHuePicker",
        "header": "extensions/ControlHuePicker.h", "includes": ["2d/Sprite.h"],
        "methods": [
            ("new", "new"),
            ("create", "static " + TARGET_AND_POS + " -> obj:cc.ControlHuePicker"),
            ("getBackground", "-> obj:cc.Sprite"),
            ("getHue", "-> num"),
            ("getHuePercentage", "-> num"),
            ("getSlider", "-> obj:cc.Sprite"),
            ("getStartPos", "-> vec2"),
            ("initWithTargetAndPos", TARGET_AND_POS + " -> bool"),
            ("setBackground", SPRITE),
            ("setEnabled", "bool"),
            ("setHue", "float"),
            ("setHuePercentage", "float"),
            ("setSlider", SPRITE),
        ],
    },
    {
        "lua": "cc.ControlSaturationBrightnessPicker", "base": "cc.Control",
        "native": "brim::extension::ControlSaturationBrightnessPicker",
        "header": "extensions/ControlSaturationBrightnessPicker.h", "includes": ["2d/Sprite.h"],
        "methods": [
            ("new", "new"),
            ("create", "static " + TARGET_AND_POS + " -> obj:cc.ControlSaturationBrightnessPicker"),
            ("getBackground", "-> obj:cc.Sprite"),
            ("getBrightness", "-> num"),
            ("getOverlay", "-> obj:cc.Sprite"),
            ("getSaturation", "-> num"),
            ("getShadow", "-> obj:cc.Sprite"),
            ("getSlider", "-> obj:cc.Sprite"),
            ("getStartPos", "-> vec2"),
            ("initWithTargetAndPos", TARGET_AND_POS + " -> bool"),
            ("setEnabled", "bool"),
        ],
    },
    {
        "lua": "cc.ControlColourPicker", "base": "cc.Control", "native": "brim::extension::ControlColourPicker",
        "header": "extensions/ControlColourPicker.h",
        "includes": ["2d/Sprite.h", "extensions/ControlHuePicker.h", "extensions/ControlSaturationBrightnessPicker.h"],
        "methods": [
            ("new", "new"),
            ("colourSliderValueChanged", "obj:cc.Ref " + EVENT),
            ("create", "static -> obj:cc.ControlColourPicker"),
            ("getBackground", "-> obj:cc.Sprite"),
            ("getcolourPicker", "-> obj:cc.ControlSaturationBrightnessPicker"),
            ("getHuePicker", "-> obj:cc.ControlHuePicker"),
            ("hueSliderValueChanged", "obj:cc.Ref " + EVENT),
            ("init", "-> bool"),
            ("setBackground", SPRITE),
            ("setColor", "c3b"),
            ("setcolourPicker", "obj!:cc.ControlSaturationBrightnessPicker"),
            ("setEnabled", "bool"),
            ("setHuePicker", "obj!:cc.ControlHuePicker"),
        ],
    },
    {
        "lua": "cc.ControlPotentiometer", "base": "cc.Control", "native": "brim::extension::ControlPotentiometer",
        "header": "extensions/ControlPotentiometer.h", "includes": ["2d/ProgressTimer.h", "2d/Sprite.h"],
        "methods": [
            ("new", "new"),
            ("angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint", "vec2 vec2 vec2 vec2 -> num"),
            ("create", "static str str str -> obj:cc.ControlPotentiometer"),
            ("distanceBetweenPointAndPoint", "vec2 vec2 -> num"),
            ("getMaximumValue", "-> num"),
            ("getMinimumValue", "-> num"),
            ("getPreviousLocation", "-> vec2"),
            ("getProgressTimer", "-> obj:cc.ProgressTimer"),
            ("getThumbSprite", "-> obj:cc.Sprite"),
            ("getValue", "-> num"),
            ("initWithTrackSprite_ProgressTimer_ThumbSprite", SPRITE + " obj!:cc.ProgressTimer " + SPRITE + " -> bool"),
            ("potentiometerBegan", "vec2"),
            ("potentiometerEnded", "vec2"),
            ("potentiometerMoved", "vec2"),
            ("setMaximumValue", "float"),
            ("setMinimumValue", "float"),
            ("setPreviousLocation", "vec2"),
            ("setProgressTimer", "obj!:cc.ProgressTimer"),
            ("setThumbSprite", SPRITE),
            ("setValue", "float"),
        ],
    },
    {
        "lua": "cc.ControlStepper", "base": "cc.Control", "native": "brim::extension::ControlStepper",
        "header": "extensions/ControlStepper.h", "includes": ["2d/Sprite.h", "2d/labels/Label.h"],
        "methods": [
            ("new", "new"),
            ("create", "static " + SPRITE + " " + SPRITE + " -> obj:cc.ControlStepper"),
            ("getMinusLabel", "-> obj:cc.Label"),
            ("getMinusSprite", "-> obj:cc.Sprite"),
            ("getPlusLabel", "-> obj:cc.Label"),
            ("getPlusSprite", "-> obj:cc.Sprite"),
            ("getValue", "-> num"),
            ("initWithMinusSpriteAndPlusSprite", SPRITE + " " + SPRITE + " -> bool"),
            ("isContinuous", "-> bool"),
            ("setMaximumValue", "double"),
            ("setMinimumValue", "double"),
            ("setMinusLabel", "obj!:cc.Label"),
            ("setMinusSprite", SPRITE),
            ("setPlusLabel", "obj!:cc.Label"),
            ("setPlusSprite", SPRITE),
            ("setStepValue", "double"),
            ("setValue", "double"),
            ("setValueWithSendingEvent", "double bool"),
            ("setWraps", "bool"),
            ("startAutorepeat", ""),
            ("stopAutorepeat", ""),
            ("update", "float"),
            ("updateLayoutUsingTouchLocation", "vec2"),
        ],
    },
]

# The register order scripts see, each class after its base.
REGISTER_ORDER = [
    "cc.Control", "cc.ControlHuePicker", "cc.TableViewCell", "cc.Scale9Sprite", "cc.AssetsManager",
    "cc.ControlColourPicker", "cc.CCBAnimationManager", "cc.ControlButton", "cc.ControlSlider",
    "cc.ControlSaturationBrightnessPicker", "cc.ScrollView", "cc.ControlPotentiometer", "cc.ControlStepper",
    "cc.TableView", "cc.EditBox", "cc.CCBReader", "cc.ControlSwitch",
]
CLASSES.sort(key=lambda entry: REGISTER_ORDER.index(entry["lua"]))
