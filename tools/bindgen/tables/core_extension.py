"""The extension classes scripts reach through "cc": the control base, the
extension scroll and table views with their cells, the edit box and the
updater. They join the module "cc" when register_extension_bindings runs,
right after the module's own classes. The delegates and handlers scripts
install on them are hand-written (register_extension_manual).

"_=expr" counts a Lua argument without reading it and passes the fixed
value: the updater's callback places, which only hand-written delegates can
fill. "new" waits where an object made without its init would reach a
container it does not have yet."""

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
            ("new", "pending"),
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
            ("new", "pending"),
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
        # Its base, the control button, joins with the other control classes;
        # until then the box answers to the control base.
        "lua": "cc.EditBox", "base": "cc.Control", "native": "brim::extension::EditBox",
        "header": "extensions/EditBox.h", "includes": ["extensions/Scale9Sprite.h"],
        "methods": [
            ("new", "pending"),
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

CLASSES += [
    {
        # The reader scripts load ".ccbi" files with; the rest of its
        # interface and the animation manager's follow with the builder classes.
        "lua": "cc.CCBReader", "base": "cc.Ref", "native": "brim::CCBReader",
        "header": "editors/brimbuilder/CCBReader.h",
        "methods": [
            ("new", "pending"),
            ("addDocumentCallbackControlEvents", "int"),
            ("addOwnerCallbackControlEvents", "int"),
            ("addOwnerOutletName", "str"),
            ("addOwnerOutletNode", "obj!:cc.Node"),
            ("getActionManager", "pending"),
            ("getAnimationManagersForNodes", "-> objs"),
            ("getCCBRootPath", "-> str"),
            ("getNodesWithAnimationManagers", "-> objs"),
            ("getOwnerCallbackControlEvents", "-> vvec"),
            ("getOwnerCallbackNames", "-> vvec"),
            ("getOwnerCallbackNodes", "-> objs"),
            ("getOwnerOutletNames", "-> vvec"),
            ("getOwnerOutletNodes", "-> objs"),
            # The cursor readers stop a read by throwing: they wait for a
            # form that answers a call outside a read.
            ("readCallbackKeyframesForSeq", "pending"),
            ("readSoundKeyframesForSeq", "pending"),
            ("readUTF8", "pending"),
            ("setActionManager", "pending"),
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
            # Its constructor is the creators' own until the sprite can be made without init.
            ("new", "pending"),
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
        "header": "extensions/ControlSwitch.h", "includes": ["2d/Sprite.h", "renderer/Label.h"],
        "methods": [
            # Made only by its creators; the touch location is the switch's own helper.
            ("new", "pending"),
            ("create", "static " + FOUR_SPRITES + " -> obj:cc.ControlSwitch"
                       " | " + SWITCH_LABELS + " -> obj:cc.ControlSwitch"),
            ("hasMoved", "-> bool"),
            ("initWithMaskSprite", SWITCH_LABELS + " -> bool | " + FOUR_SPRITES + " -> bool"),
            ("isOn", "-> bool"),
            ("locationFromTouch", "pending"),
            ("setEnabled", "bool"),
            ("setOn", "bool | bool bool"),
        ],
    },
    {
        "lua": "cc.ControlSlider", "base": "cc.Control", "native": "brim::extension::ControlSlider",
        "header": "extensions/ControlSlider.h", "includes": ["2d/Sprite.h", "director/Touch.h"],
        "methods": [
            ("new", "pending"),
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
            ("locationFromTouch", "pending"),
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
