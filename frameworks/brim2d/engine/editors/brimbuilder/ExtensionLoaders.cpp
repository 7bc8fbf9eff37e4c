/*
 * Builds nine-slice sprites, scroll views and control buttons and applies a document's properties
 * to them one at a time. In each concrete loader createNode makes the empty widget; the typed
 * handlers then compare the property name with those they know and call the matching setter. A
 * name that matches nothing goes to the same handler of the base class, so a button property tries
 * ControlButtonLoader, then ControlLoader, then NodeLoader. Button properties that exist once per
 * state carry the state as a suffix of the name, which stateOf decodes.
 */
#include "editors/brimbuilder/ExtensionLoaders.h"

#include "editors/brimbuilder/LoaderSupport.h"
#include "extensions/ControlButton.h"
#include "extensions/ExtensionScrollView.h"
#include "extensions/Scale9Sprite.h"

namespace brim {

using extension::Control;
using extension::ControlButton;
using extension::Scale9Sprite;
using extension::ScrollView;

Scale9SpriteLoader* Scale9SpriteLoader::create() { return autoreleasedLoader(new Scale9SpriteLoader()); }

Node* Scale9SpriteLoader::createNode(Node*, CCBReader*)
{
    Scale9Sprite* sprite = Scale9Sprite::create();
    // Set at creation, ahead of the property handlers, which need an existing node to work on.
    sprite->setAnchorPoint(Vec2::ZERO);
    return sprite;
}

void Scale9SpriteLoader::onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                                             CCBReader* reader)
{
    if (name == "spriteFrame") {
        static_cast<Scale9Sprite*>(node)->setSpriteFrame(frame);
    } else {
        NodeLoader::onHandleSpriteFrame(node, parent, name, frame, reader);
    }
}

void Scale9SpriteLoader::onHandleFloat(Node* node, Node* parent, const std::string& name, float value,
                                       CCBReader* reader)
{
    auto* sprite = static_cast<Scale9Sprite*>(node);
    // Each inset arrives as a property of its own, so one call sets one side and does not touch
    // the other three.
    if (name == "insetLeft") {
        sprite->setInsetLeft(value);
    } else if (name == "insetTop") {
        sprite->setInsetTop(value);
    } else if (name == "insetRight") {
        sprite->setInsetRight(value);
    } else if (name == "insetBottom") {
        sprite->setInsetBottom(value);
    } else {
        NodeLoader::onHandleFloat(node, parent, name, value, reader);
    }
}

void Scale9SpriteLoader::onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                                      CCBReader* reader)
{
    // The empty branch consumes the name: without it the value would go on to
    // NodeLoader::onHandleSize.
    if (name == "contentSize") {
        // The editor stores the drawn size separately, as "preferedSize".
    } else if (name == "preferedSize") {
        static_cast<Scale9Sprite*>(node)->setPreferredSize(size);
    } else {
        NodeLoader::onHandleSize(node, parent, name, size, reader);
    }
}

void Scale9SpriteLoader::onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                                      CCBReader* reader)
{
    // applyOpacity sets the value and returns true for "opacity" alone. On false it has not
    // touched the node, and the base class gets its turn.
    if (!applyOpacity(node, name, value)) NodeLoader::onHandleByte(node, parent, name, value, reader);
}

void Scale9SpriteLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                        CCBReader* reader)
{
    if (!applyColor(node, name, color)) NodeLoader::onHandleColor3(node, parent, name, color, reader);
}

void Scale9SpriteLoader::onHandleBlendmode(Node* node, Node* parent, const std::string& name,
                                           const BlendFunc& blendFunc, CCBReader* reader)
{
    // The slices keep their own blend: the file's is not used.
    if (name != "blendFunc") NodeLoader::onHandleBlendmode(node, parent, name, blendFunc, reader);
}

ScrollViewLoader* ScrollViewLoader::create() { return autoreleasedLoader(new ScrollViewLoader()); }

Node* ScrollViewLoader::createNode(Node*, CCBReader*) { return ScrollView::create(); }

void ScrollViewLoader::onHandleCCBFile(Node* node, Node* parent, const std::string& name, Node* ccbFileNode,
                                       CCBReader* reader)
{
    if (name == "container") {
        auto* scrollView = static_cast<ScrollView*>(node);
        // The container arrives as a node that is already built. The inset is updated after the
        // swap, so that the update sees the new container and not the one it replaces.
        scrollView->setContainer(ccbFileNode);
        scrollView->updateInset();
    } else {
        NodeLoader::onHandleCCBFile(node, parent, name, ccbFileNode, reader);
    }
}

void ScrollViewLoader::onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                                    CCBReader* reader)
{
    if (name == "contentSize") {
        // For a scroll view "contentSize" means the size of the view, so it goes to setViewSize
        // and does not reach the base class as an ordinary node size.
        static_cast<ScrollView*>(node)->setViewSize(size);
    } else {
        NodeLoader::onHandleSize(node, parent, name, size, reader);
    }
}

void ScrollViewLoader::onHandleFloat(Node* node, Node* parent, const std::string& name, float value,
                                     CCBReader* reader)
{
    if (name == "scale") {
        node->setScale(value);
    } else {
        NodeLoader::onHandleFloat(node, parent, name, value, reader);
    }
}

void ScrollViewLoader::onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                              CCBReader* reader)
{
    if (name == "direction") {
        // The stored integer becomes the enumerator directly, so the numeric values of Direction
        // have to agree with those in the documents.
        static_cast<ScrollView*>(node)->setDirection(ScrollView::Direction(value));
    } else {
        NodeLoader::onHandleIntegerLabeled(node, parent, name, value, reader);
    }
}

void ScrollViewLoader::onHandleCheck(Node* node, Node* parent, const std::string& name, bool value,
                                     CCBReader* reader)
{
    // The cast comes before the name is known. For a name not handled here the pointer stays
    // unused and the plain node is passed on.
    auto* scrollView = static_cast<ScrollView*>(node);
    if (name == "clipsToBounds") {
        scrollView->setClippingToBounds(value);
    } else if (name == "bounces") {
        scrollView->setBounceable(value);
    } else {
        NodeLoader::onHandleCheck(node, parent, name, value, reader);
    }
}

void ControlLoader::onHandleBlockControl(Node* node, Node* parent, const std::string& name,
                                         BlockControlData* blockControlData, CCBReader* reader)
{
    if (name == "ccControl") {
        // The resolver's handlers take the event as a plain int: the control
        // passes its int-based event type in the same place.
        const auto handler = reinterpret_cast<Control::Handler>(blockControlData->selCCControlHandler);
        // The event number is converted as it stands, so the documents must use the numbering of
        // Control::EventType. Target and handler belong together: the handler is a member pointer
        // to be called on that target.
        static_cast<Control*>(node)->addActionForControlEvents(blockControlData->target, handler,
                                                               Control::EventType(blockControlData->controlEvents));
    } else {
        NodeLoader::onHandleBlockControl(node, parent, name, blockControlData, reader);
    }
}

void ControlLoader::onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader)
{
    auto* control = static_cast<Control*>(node);
    if (name == "enabled") {
        control->setEnabled(value);
    } else if (name == "selected") {
        control->setSelected(value);
    } else {
        NodeLoader::onHandleCheck(node, parent, name, value, reader);
    }
}

namespace {

// The button state a name addresses: the base followed by "|1", "|2" or "|3".
bool stateOf(const std::string& name, const char* base, Control::State* state)
{
    // The bar is part of the prefix, which keeps names with a common start apart: for the base
    // "title" the prefix is "title|", so "titleTTF|1" is not taken for a title.
    const std::string prefix = std::string(base) + "|";
    // Exactly one character may follow the prefix. For "title" that makes 7 characters: "title|2"
    // passes, while "title|" and "title|12" fail on length. The test also guarantees that
    // name.back() below has a character to read.
    if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) return false;
    switch (name.back()) {
    case '1':
        *state = Control::State::NORMAL;
        return true;
    case '2':
        *state = Control::State::HIGHLIGHTED;
        return true;
    case '3':
        *state = Control::State::DISABLED;
        return true;
    default:
        // Another last character, as in "title|4", counts as no match and leaves *state unwritten;
        // the caller then hands the whole name to its base class.
        return false;
    }
}

}  // namespace

ControlButtonLoader* ControlButtonLoader::create() { return autoreleasedLoader(new ControlButtonLoader()); }

Node* ControlButtonLoader::createNode(Node*, CCBReader*) { return ControlButton::create(); }

void ControlButtonLoader::onHandleCheck(Node* node, Node* parent, const std::string& name, bool value,
                                        CCBReader* reader)
{
    if (name == "zoomOnTouchDown") {
        static_cast<ControlButton*>(node)->setZoomOnTouchDown(value);
    } else {
        // Falls back to ControlLoader and not straight to NodeLoader; otherwise "enabled" and
        // "selected" would stop working for buttons.
        ControlLoader::onHandleCheck(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandleString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                         CCBReader* reader)
{
    // Has no value until stateOf returns true, so it may be read only in the matching branch. The
    // same holds for the other per-state handlers below.
    Control::State state;
    // For "title|3" stateOf yields DISABLED, and the text is set for that state alone. A document
    // gives each state's title as a separate property.
    if (stateOf(name, "title", &state)) {
        static_cast<ControlButton*>(node)->setTitleForState(value, state);
    } else {
        ControlLoader::onHandleString(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandleFontTTF(Node* node, Node* parent, const std::string& name,
                                          const std::string& fontTTF, CCBReader* reader)
{
    Control::State state;
    // "titleTTFSize|1" cannot match here: it has 14 characters, and this base accepts only 10, as
    // in "titleTTF|1".
    if (stateOf(name, "titleTTF", &state)) {
        static_cast<ControlButton*>(node)->setTitleTTFForState(fontTTF, state);
    } else {
        ControlLoader::onHandleFontTTF(node, parent, name, fontTTF, reader);
    }
}

void ControlButtonLoader::onHandleFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                             CCBReader* reader)
{
    Control::State state;
    // The font size is expected as a scaled float. The same name sent to onHandleFloat would not
    // be recognised, because this class does not override that handler.
    if (stateOf(name, "titleTTFSize", &state)) {
        static_cast<ControlButton*>(node)->setTitleTTFSizeForState(value, state);
    } else {
        ControlLoader::onHandleFloatScale(node, parent, name, value, reader);
    }
}

void ControlButtonLoader::onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                         CCBReader* reader)
{
    Control::State state;
    // A plain "color" without a state suffix is not claimed here and goes up to NodeLoader, unlike
    // in Scale9SpriteLoader.
    if (stateOf(name, "titleColor", &state)) {
        static_cast<ControlButton*>(node)->setTitleColorForState(color, state);
    } else {
        ControlLoader::onHandleColor3(node, parent, name, color, reader);
    }
}

void ControlButtonLoader::onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                                              CCBReader* reader)
{
    Control::State state;
    if (stateOf(name, "backgroundSpriteFrame", &state)) {
        // A null frame under a matching name is dropped: the state keeps the background it had,
        // and the base class is not asked.
        if (frame) static_cast<ControlButton*>(node)->setBackgroundSpriteFrameForState(frame, state);
    } else {
        ControlLoader::onHandleSpriteFrame(node, parent, name, frame, reader);
    }
}

void ControlButtonLoader::onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                                        CCBReader* reader)
{
    if (name == "labelAnchorPoint") {
        // This anchor belongs to the label inside the button and has its own setter; other point
        // names go to the base class.
        static_cast<ControlButton*>(node)->setLabelAnchorPoint(point);
    } else {
        ControlLoader::onHandlePoint(node, parent, name, point, reader);
    }
}

void ControlButtonLoader::onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                                       CCBReader* reader)
{
    if (name == "preferedSize") {
        // Only the preferred size is taken here. Unlike Scale9SpriteLoader, this class does not
        // swallow "contentSize", which goes on to the base class.
        static_cast<ControlButton*>(node)->setPreferredSize(size);
    } else {
        ControlLoader::onHandleSize(node, parent, name, size, reader);
    }
}

}  // namespace brim
