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
            ("new", "new"),
            ("create", "static -> obj:cc.TableViewCell"),
            ("getIdx", "-> num"),
            ("reset", ""),
            ("setIdx", "int"),
        ],
    },
    {
        "lua": "cc.AssetsManager", "base": "cc.Node", "native": "brim::extension::AssetsManager",
        "header": "extensions/AssetsManager.h",
        "methods": [
            ("new", "new | cstr | cstr cstr | cstr cstr cstr",
             "Makes an updater from the package (zip) URL, the version file URL and the storage folder, each "
             "optional."),
            ("checkUpdate", "-> bool",
             "Fetches the version file, blocking: true when it names a version other than the installed one."),
            ("create", "static cstr cstr cstr _=nullptr _=nullptr _=nullptr -> obj:cc.AssetsManager",
             "As new, with all three of the package URL, version file URL and storage folder."),
            ("deleteVersion", "", "Forgets the installed version, so the next update installs again."),
            ("getConnectionTimeout", "-> num", "The connection timeout in seconds (0: libcurl's own)."),
            ("getPackageUrl", "-> str", "The URL of the zip package to download."),
            ("getStoragePath", "-> str", "The folder the package is unpacked into."),
            ("getVersion", "-> str", "The version installed last, from the settings."),
            ("getVersionFileUrl", "-> str", "The URL of the file naming the newest version."),
            ("setConnectionTimeout", "uint", "Sets the connection timeout in seconds (0: libcurl's own)."),
            ("setPackageUrl", "cstr", "Sets the URL of the zip package to download."),
            ("setStoragePath", "cstr", "Sets the folder the package is unpacked into (a \"/\" is appended)."),
            ("setVersionFileUrl", "cstr", "Sets the URL of the file naming the newest version."),
            ("update", "",
             "Checks the version, then downloads and unpacks a new package on a thread of its own and puts the "
             "storage folder first in the search paths; nothing while an update runs."),
        ],
    },
    {
        "lua": "cc.ScrollView", "base": "cc.Layer", "native": "brim::extension::ScrollView",
        "header": "extensions/ExtensionScrollView.h", "includes": ["director/Event.h", "director/Touch.h"],
        "methods": [
            # Every operation reaches the container init makes: "new" runs it.
            ("new", "new @init"),
            ("create", "static -> obj:cc.ScrollView | size -> obj:cc.ScrollView"
                       " | size obj:cc.Node -> obj:cc.ScrollView"),
            ("getContainer", "-> obj:cc.Node"),
            ("getContentOffset", "-> vec2"),
            ("getDirection", "-> num"),
            ("getViewSize", "-> size"),
            ("getZoomScale", "-> num"),
            ("init", "-> bool"),
            ("initWithViewSize", SIZE_AND_CONTAINER),
            ("isBounceable", "-> bool"),
            ("isClippingToBounds", "-> bool"),
            ("isDragging", "-> bool"),
            ("isNodeVisible", "obj!:cc.Node -> bool"),
            ("isTouchEnabled", "-> bool"),
            ("isTouchMoved", "-> bool"),
            ("maxContainerOffset", "-> vec2"),
            ("minContainerOffset", "-> vec2"),
            ("onTouchBegan", TOUCH + " -> bool"),
            ("onTouchCancelled", TOUCH),
            ("onTouchEnded", TOUCH),
            ("onTouchMoved", TOUCH),
            ("pause", "obj:cc.Ref"),
            ("resume", "obj:cc.Ref"),
            ("setBounceable", "bool"),
            ("setClippingToBounds", "bool"),
            ("setContainer", "obj:cc.Node"),
            ("setContentOffset", "vec2 | vec2 bool"),
            ("setContentOffsetInDuration", "vec2 float"),
            ("setDirection", "enum:brim::extension::ScrollView::Direction"),
            ("setTouchEnabled", "bool"),
            ("setViewSize", "size"),
            ("setZoomScale", "float bool | float"),
            ("setZoomScaleInDuration", "float float"),
            ("updateInset", ""),
            ("updateTweenAction", "float str"),
        ],
    },
    {
        "lua": "cc.TableView", "base": "cc.ScrollView", "native": "brim::extension::TableView",
        "header": "extensions/TableView.h",
        "methods": [
            # As the scroll view's: init gives the default view size and a container.
            ("new", "new @init"),
            ("_updateContentSize", ""),
            ("cellAtIndex", "int -> obj:cc.TableViewCell"),
            ("dequeueCell", "-> obj:cc.TableViewCell"),
            ("getVerticalFillOrder", "-> num"),
            ("initWithViewSize", SIZE_AND_CONTAINER),
            ("insertCellAtIndex", "int"),
            ("reloadData", ""),
            ("removeCellAtIndex", "int"),
            ("scrollViewDidScroll", "obj!:cc.ScrollView"),
            ("scrollViewDidZoom", "obj:cc.ScrollView"),
            ("setVerticalFillOrder", "enum:brim::extension::TableView::VerticalFillOrder"),
            ("updateCellAtIndex", "int"),
        ],
    },
    {
        "lua": "cc.EditBox", "base": "cc.ControlButton", "native": "brim::extension::EditBox",
        "header": "extensions/EditBox.h", "includes": ["extensions/Scale9Sprite.h"],
        "methods": [
            ("new", "new", "Makes a box with no editor that shows nothing until initWithSizeAndBackgroundSprite."),
            ("create", "static size obj:cc.Scale9Sprite -> obj:cc.EditBox"
                       " | size obj:cc.Scale9Sprite obj:cc.Scale9Sprite -> obj:cc.EditBox"
                       " | size obj:cc.Scale9Sprite obj:cc.Scale9Sprite obj:cc.Scale9Sprite -> obj:cc.EditBox",
             "Makes a text box of that size in points on the normal background, with optional pressed and "
             "disabled ones."),
            ("getMaxLength", "-> num", "The most characters the text should hold, as last set (0 at first)."),
            ("getPlaceHolder", "-> str", "The text shown while the box is empty."),
            ("getText", "-> str", "The text typed in the box."),
            ("initWithSizeAndBackgroundSprite", "size obj:cc.Scale9Sprite -> bool",
             "Sets a box made with new up with its size in points, its background and its editor."),
            ("setFont", "cstr int", "Sets the font name and size (in points) of the text."),
            ("setFontColor", "c3b", "Sets the colour of the text."),
            ("setFontName", "cstr", "Sets the font of the text; it reaches the editor once a font size is set."),
            ("setFontSize", "int", "Sets the size of the text in points; it reaches the editor once a font name is "
                                   "set."),
            ("setInputFlag", "enum:brim::extension::EditBox::InputFlag",
             "Sets how the text is taken: 0 password (shown hidden), 1 sensitive, 2 capitals for each word, "
             "3 for each sentence, 4 for every character."),
            ("setInputMode", "enum:brim::extension::EditBox::InputMode",
             "Sets what the text may be: 0 anything, 1 an email address, 2 numeric, 3 a phone number, 4 a URL, "
             "5 decimal, 6 a single line."),
            ("setMaxLength", "int", "Sets the most characters the text should hold, handed to the platform's "
                                    "editor."),
            ("setPlaceHolder", "cstr", "Sets the text shown while the box is empty; nil is ignored."),
            ("setPlaceholderFont", "cstr int", "Sets the font name and size (in points) of the placeholder text."),
            ("setPlaceholderFontColor", "c3b", "Sets the colour of the placeholder text."),
            ("setPlaceholderFontName", "cstr", "Sets the font of the placeholder text."),
            ("setPlaceholderFontSize", "int", "Sets the size of the placeholder text in points."),
            ("setReturnType", "enum:brim::extension::EditBox::KeyboardReturnType",
             "Sets the keyboard's return key: 0 default, 1 done, 2 send, 3 search, 4 go."),
            ("setText", "cstr", "Sets the text in the box; nil is ignored."),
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
            ("new", "new"),
            # Two arguments try the cap-insets form first: a rect table and a
            # file name read as (insets, file), a file name and a rect as (file, rect).
            ("create", "static str rect rect -> obj:cc.Scale9Sprite | -> obj:cc.Scale9Sprite"
                       " | rect str -> obj:cc.Scale9Sprite | str rect -> obj:cc.Scale9Sprite"
                       " | str -> obj:cc.Scale9Sprite"),
            ("createWithSpriteFrame", "static obj!:cc.SpriteFrame rect -> obj:cc.Scale9Sprite"
                                      " | obj!:cc.SpriteFrame -> obj:cc.Scale9Sprite"),
            ("createWithSpriteFrameName", "static str rect -> obj:cc.Scale9Sprite | str -> obj:cc.Scale9Sprite"),
            ("getCapInsets", "-> rect"),
            ("getInsetBottom", "-> num"),
            ("getInsetLeft", "-> num"),
            ("getInsetRight", "-> num"),
            ("getInsetTop", "-> num"),
            ("getOriginalSize", "-> size"),
            ("getPreferredSize", "-> size"),
            ("init", "-> bool"),
            ("initWithBatchNode", "obj!:cc.SpriteBatchNode rect rect -> bool"
                                  " | obj!:cc.SpriteBatchNode rect bool rect -> bool"),
            ("initWithFile", "str rect -> bool | rect str -> bool | str rect rect -> bool | str -> bool"),
            ("initWithSpriteFrame", "obj!:cc.SpriteFrame -> bool | obj!:cc.SpriteFrame rect -> bool"),
            ("initWithSpriteFrameName", "str -> bool | str rect -> bool"),
            ("resizableSpriteWithCapInsets", "rect -> obj:cc.Scale9Sprite"),
            ("setCapInsets", "rect"),
            ("setInsetBottom", "float"),
            ("setInsetLeft", "float"),
            ("setInsetRight", "float"),
            ("setInsetTop", "float"),
            ("setPreferredSize", "size"),
            ("setSpriteFrame", "obj!:cc.SpriteFrame"),
            ("updateWithBatchNode", "obj!:cc.SpriteBatchNode rect bool rect -> bool"),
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
