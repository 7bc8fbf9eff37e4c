/*
 * Turns the property list of one node record into calls on a scene node. loadNode makes the node
 * and empties the custom properties, then parseProperties walks the record and gives each entry to
 * parseProperty, which picks a parse and handle pair by type code. The parse half takes the value
 * from the reader whether or not it applies, since the next entry starts right after it; the
 * handle half runs only for a value that applies. The custom properties are the loader's only
 * state, so they have to be collected before the next loadNode. Base values of animated properties
 * go to the reader's animation manager during parsing.
 */
#include "editors/brimbuilder/NodeLoader.h"

#include <cmath>

#include <memory>
#include <vector>

#include "2d/AnimationCache.h"
#include "2d/Node.h"
#include "2d/SpriteFrame.h"
#include "director/Director.h"
#include "editors/brimbuilder/CCBAnimationManager.h"
#include "editors/brimbuilder/CCBFile.h"
#include "editors/brimbuilder/CCBReader.h"
#include "editors/brimbuilder/CCBTypes.h"
#include "foundation/Log.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

// The names of the properties a document root declares as extra, kept as
// the root's user object so that a document embedding it can tell which of
// its own extra properties apply. Cleared at the end of a top-level read.
class ExtraPropertyNames : public Ref {
public:
    // In the order declared. A name declared twice is stored twice, which contains does not mind.
    std::vector<std::string> names;

    // A linear search with an exact, case-sensitive match.
    bool contains(const std::string& name) const
    {
        for (const std::string& declared : names) {
            if (declared == name) return true;
        }
        return false;
    }
};

// Creates the list on the first declaration and appends to it afterwards. A user object of another
// type fails the cast and is replaced by a new list.
void declareExtraProperty(Node* root, const std::string& name)
{
    auto* declared = dynamic_cast<ExtraPropertyNames*>(root->getUserObject());
    if (!declared) {
        declared = new ExtraPropertyNames();
        root->setUserObject(declared);
        // Gives up the reference that new created, leaving the node as the holder. It has to
        // follow setUserObject, or the list would be destroyed before the node took hold of it;
        // declared stays usable below because the node keeps it alive.
        declared->release();
    }
    declared->names.push_back(name);
}

// False both for a root without a user object and for one whose user object is of another type, as
// the cast gives null in either case.
bool declaresExtraProperty(Node* root, const std::string& name)
{
    auto* declared = dynamic_cast<ExtraPropertyNames*>(root->getUserObject());
    return declared && declared->contains(name);
}

// std::trunc, not a cast through int: a document's percent can give a value
// no int holds.
float truncatedPercent(float value, float whole) { return std::trunc(value * whole / 100.0f); }

// The size comes from the animation manager and not from the parent's own content size, so the
// manager decides what a given parent counts as.
Size containerSizeOf(Node* parent, CCBReader* reader) { return reader->getActionManager()->getContainerSize(parent); }

// The target a Block or BlockControl names: the document root or the owner.
Ref* callbackTarget(int targetType, CCBReader* reader)
{
    if (targetType == int(CCBTargetType::DocumentRoot)) return reader->getActionManager()->getRootNode();
    if (targetType == int(CCBTargetType::Owner)) return reader->getOwner();
    // None and unknown codes end here. parseBlock and parseBlockControl take a null target as
    // nothing to call.
    return nullptr;
}

// Asks the target first, then the reader's resolver.
template <typename Handler, typename Resolve>
Handler resolveHandler(Ref* target, CCBReader* reader, Resolve resolve)
{
    Handler handler = nullptr;
    // A cast across to an interface that Ref knows nothing of: it succeeds only when the target's
    // own class also implements CCBSelectorResolver, and a null target gives null.
    if (auto* own = dynamic_cast<CCBSelectorResolver*>(target)) handler = resolve(own);
    // Asked only when the target gave no handler, so a target that resolves a name itself wins
    // over the reader's resolver.
    if (!handler && reader->getCCBSelectorResolver()) handler = resolve(reader->getCCBSelectorResolver());
    return handler;
}

}  // namespace

// Turns a stored pair into coordinates measured from the container's bottom left corner. In a
// container of 480 x 320, a stored (10, 20) becomes (10, 300) from the top left, (470, 300) from
// the top right and (470, 20) from the bottom right.
Vec2 getAbsolutePosition(const Vec2& stored, int positionType, const Size& containerSize)
{
    const float width = containerSize.width;
    const float height = containerSize.height;
    switch (CCBPositionType(positionType)) {
    case CCBPositionType::RelativeBottomLeft:
        return stored;
    case CCBPositionType::RelativeTopLeft:
        return Vec2(stored.x, height - stored.y);
    case CCBPositionType::RelativeTopRight:
        return Vec2(width - stored.x, height - stored.y);
    case CCBPositionType::RelativeBottomRight:
        return Vec2(width - stored.x, stored.y);
    // Each axis is a share of its own side, cut to a whole number toward zero: 33 percent of 480
    // is 158.4 and gives 158.
    case CCBPositionType::Percent:
        return Vec2(truncatedPercent(stored.x, width), truncatedPercent(stored.y, height));
    // The container plays no part here; both axes are multiplied by the one resolution scale.
    case CCBPositionType::MultiplyResolution:
        return stored * CCBReader::getResolutionScale();
    }
    // The code is read from the document and may match no enumerator; such a position becomes the
    // origin instead of the stored pair.
    return Vec2::ZERO;
}

// The loader comes back autoreleased, so a caller that wants to keep it has to retain it.
NodeLoader* NodeLoader::create()
{
    auto* loader = new NodeLoader();
    loader->autorelease();
    return loader;
}

NodeLoader::~NodeLoader() = default;

// Only makes the node. The record's properties are still unread on return and are left for a
// separate call to parseProperties.
Node* NodeLoader::loadNode(Node* parent, CCBReader* reader)
{
    Node* node = createNode(parent, reader);
    // A loader can serve several records one after another; without this the custom values of the
    // previous node would show up on the next. Since it runs after createNode, an override cannot
    // leave custom properties behind from there.
    _customProperties.clear();
    return node;
}

Node* NodeLoader::createNode(Node* parent, CCBReader* reader)
{
    (void)parent;
    (void)reader;
    return Node::create();
}

// The record holds two counts, then the regular properties, then the extra ones. Each property is
// a type code, a name, a platform byte and a value whose length depends on the type, so the reads
// below must keep exactly this order.
void NodeLoader::parseProperties(Node* node, Node* parent, CCBReader* reader)
{
    const int regularCount = reader->readCount();
    const int extraCount = reader->readCount();
    // The node the values go to. It starts as the record's own node and can move to the root of an
    // embedded document when the extra properties begin.
    Node* target = node;
    const long propertyCount = long(regularCount) + extraCount;
    for (long i = 0; i < propertyCount; ++i) {
        // One index runs over both groups: with 3 regular and 2 extra properties, 0 to 2 are
        // regular and 3 and 4 are extra. Because the extras come last, an embedded document set by
        // a regular property is already in place when they are reached.
        const bool isExtra = i >= regularCount;
        const int type = reader->readInt(false);
        const std::string name = reader->readCachedString();
        const unsigned char platform = reader->readByte();
        // Any other platform value still has its property read below, but the handler is not
        // called.
        bool applies = platform == 0 || platform == 1;
        if (isExtra) {
            auto* placeholder = dynamic_cast<CCBFile*>(target);
            if (placeholder && placeholder->getCCBFileNode()) {
                // The values a document overrides on the document it embeds.
                target = placeholder->getCCBFileNode();
                applies = applies && declaresExtraProperty(target, name);
            } else if (target == reader->getActionManager()->getRootNode()) {
                // The name is noted for a document that embeds this one, and the value is still
                // applied here as usual. The manager must already know the root node at this
                // point, or the comparison fails and nothing is declared.
                declareExtraProperty(target, name);
            }
        }
        // The parent stays the one passed in, also when the target has moved into an embedded
        // document, so relative values are measured against the same container.
        parseProperty(type, target, parent, name, applies, reader);
    }
}

void NodeLoader::parseProperty(int type, Node* node, Node* parent, const std::string& name, bool applies,
                               CCBReader* reader)
{
    // Every case returns, so control gets past the switch only for a type code without a case. A
    // new type needs a parse step that consumes its whole value before applies is looked at.
    switch (CCBPropertyType(type)) {
    case CCBPropertyType::Position: {
        const Vec2 position = parsePosition(node, parent, reader, name);
        if (applies) onHandlePosition(node, parent, name, position, reader);
        return;
    }
    case CCBPropertyType::Size: {
        const Size size = parseSize(node, parent, reader);
        if (applies) onHandleSize(node, parent, name, size, reader);
        return;
    }
    case CCBPropertyType::Point: {
        const Vec2 point = parsePoint(node, parent, reader);
        if (applies) onHandlePoint(node, parent, name, point, reader);
        return;
    }
    case CCBPropertyType::PointLock: {
        const Vec2 point = parsePointLock(node, parent, reader);
        if (applies) onHandlePointLock(node, parent, name, point, reader);
        return;
    }
    case CCBPropertyType::ScaleLock: {
        const CCBFloatPair scale = parseScaleLock(node, parent, reader, name);
        if (applies) onHandleScaleLock(node, parent, name, scale, reader);
        return;
    }
    case CCBPropertyType::Degrees: {
        const float degrees = parseDegrees(node, parent, reader, name);
        if (applies) onHandleDegrees(node, parent, name, degrees, reader);
        return;
    }
    case CCBPropertyType::Integer: {
        const int value = parseInteger(node, parent, reader);
        if (applies) onHandleInteger(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::Float: {
        const float value = parseFloat(node, parent, reader);
        if (applies) onHandleFloat(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::FloatVar: {
        const CCBFloatPair value = parseFloatVar(node, parent, reader);
        if (applies) onHandleFloatVar(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::Check: {
        const bool value = parseCheck(node, parent, reader, name);
        if (applies) onHandleCheck(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::SpriteFrame: {
        SpriteFrame* frame = parseSpriteFrame(node, parent, reader, name);
        if (applies) onHandleSpriteFrame(node, parent, name, frame, reader);
        return;
    }
    case CCBPropertyType::Texture: {
        Texture2D* texture = parseTexture(node, parent, reader);
        if (applies) onHandleTexture(node, parent, name, texture, reader);
        return;
    }
    case CCBPropertyType::Byte: {
        const unsigned char value = parseByte(node, parent, reader, name);
        if (applies) onHandleByte(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::Color3: {
        const Color3B color = parseColor3(node, parent, reader, name);
        if (applies) onHandleColor3(node, parent, name, color, reader);
        return;
    }
    case CCBPropertyType::Color4FVar: {
        const CCBColor4FPair colors = parseColor4FVar(node, parent, reader);
        if (applies) onHandleColor4FVar(node, parent, name, colors, reader);
        return;
    }
    case CCBPropertyType::Flip: {
        const CCBBoolPair flip = parseFlip(node, parent, reader);
        if (applies) onHandleFlip(node, parent, name, flip, reader);
        return;
    }
    case CCBPropertyType::Blendmode: {
        const BlendFunc blendFunc = parseBlendmode(node, parent, reader);
        if (applies) onHandleBlendmode(node, parent, name, blendFunc, reader);
        return;
    }
    case CCBPropertyType::FntFile: {
        const std::string fntFile = parseFntFile(node, parent, reader);
        // parseFntFile returns the path as stored and the root path is put in front here, so a
        // handler receives the joined path. An override of the parse step should not add the root
        // path again.
        if (applies) onHandleFntFile(node, parent, name, reader->getCCBRootPath() + fntFile, reader);
        return;
    }
    case CCBPropertyType::Text: {
        const std::string text = parseText(node, parent, reader);
        if (applies) onHandleText(node, parent, name, text, reader);
        return;
    }
    case CCBPropertyType::FontTTF: {
        const std::string font = parseFontTTF(node, parent, reader);
        if (applies) onHandleFontTTF(node, parent, name, font, reader);
        return;
    }
    case CCBPropertyType::IntegerLabeled: {
        const int value = parseIntegerLabeled(node, parent, reader);
        if (applies) onHandleIntegerLabeled(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::Block: {
        // The parse step hands over ownership and the data is freed when this case ends, so a
        // handler must copy the handler and target it needs and not keep the pointer.
        const std::unique_ptr<BlockData> block(parseBlock(node, parent, reader));
        // The handler is called even when nothing was resolved and then gets null, unlike the
        // handler for BlockControl, which is skipped in that case.
        if (applies) onHandleBlock(node, parent, name, block.get(), reader);
        return;
    }
    case CCBPropertyType::Animation: {
        Animation* animation = parseAnimation(node, parent, reader);
        if (applies) onHandleAnimation(node, parent, name, animation, reader);
        return;
    }
    case CCBPropertyType::CCBFile: {
        Node* embedded = parseCCBFile(node, parent, reader);
        if (applies) onHandleCCBFile(node, parent, name, embedded, reader);
        return;
    }
    case CCBPropertyType::String: {
        const std::string value = parseString(node, parent, reader);
        if (applies) onHandleString(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::BlockControl: {
        const std::unique_ptr<BlockControlData> block(parseBlockControl(node, parent, reader));
        if (applies && block) onHandleBlockControl(node, parent, name, block.get(), reader);
        return;
    }
    case CCBPropertyType::FloatScale: {
        const float value = parseFloatScale(node, parent, reader);
        if (applies) onHandleFloatScale(node, parent, name, value, reader);
        return;
    }
    case CCBPropertyType::FloatXY: {
        const CCBFloatPair value = parseFloatXY(node, parent, reader);
        if (applies) onHandleFloatXY(node, parent, name, value, reader);
        return;
    }
    }
    // The length of a value of an unknown type is unknown: nothing after it can be read.
    log("Unexpected property type: '%d'!\n", type);
    reader->stopReading("the property \"" + name + "\" has the unknown type " + std::to_string(type));
}

// Does something only for names in the reader's set of animated properties, so that set has to be
// filled before the node's properties are parsed.
void NodeLoader::recordBaseValue(Node* node, const std::string& name, const Value& value, CCBReader* reader)
{
    if (reader->getAnimatedProperties().count(name)) reader->getActionManager()->setBaseValue(value, node, name);
}

Vec2 NodeLoader::parsePosition(Node* node, Node* parent, CCBReader* reader, const std::string& propertyName)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    const Vec2 position = getAbsolutePosition(Vec2(x, y), type, containerSizeOf(parent, reader));
    node->setPosition(position);
    // Records the numbers as stored together with their type, not the computed position. With 50
    // and 50 percent in a 480 x 320 container the node is put at (240, 160), while the base value
    // keeps 50, 50 and the percent type.
    recordBaseValue(node, propertyName, Value(ValueVector{Value(x), Value(y), Value(type)}), reader);
    return position;
}

// The two reads are separate statements to fix their order. Written as arguments of the Vec2
// constructor they could be evaluated in either order, which would swap x and y.
Vec2 NodeLoader::parsePoint(Node*, Node*, CCBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return Vec2(x, y);
}

// Stored just like a plain point, two floats without a type code. The call is virtual, so
// overriding parsePoint changes this one too.
Vec2 NodeLoader::parsePointLock(Node* node, Node* parent, CCBReader* reader)
{
    return parsePoint(node, parent, reader);
}

// Reads width, height and a type code, then resolves them to a final size. In a 480 x 320
// container a stored 50 x 25 is 240 x 80 as Percent, 240 x 25 as HorizontalPercent and 50 x 80 as
// VerticalPercent.
Size NodeLoader::parseSize(Node*, Node* parent, CCBReader* reader)
{
    const float width = reader->readFloat();
    const float height = reader->readFloat();
    const int type = reader->readInt(false);
    const Size container = containerSizeOf(parent, reader);
    const float scale = CCBReader::getResolutionScale();
    switch (CCBSizeType(type)) {
    case CCBSizeType::Absolute:
        return Size(width, height);
    case CCBSizeType::Percent:
        return Size(truncatedPercent(width, container.width), truncatedPercent(height, container.height));
    // The stored pair is what to leave free of the container: 20 x 10 in 480 x 320 gives 460 x
    // 310. Nothing is clamped, so a stored width of 500 gives -20.
    case CCBSizeType::RelativeContainer:
        return Size(container.width - width, container.height - height);
    case CCBSizeType::HorizontalPercent:
        return Size(truncatedPercent(width, container.width), height);
    case CCBSizeType::VerticalPercent:
        return Size(width, truncatedPercent(height, container.height));
    case CCBSizeType::MultiplyResolution:
        return Size(width * scale, height * scale);
    }
    // An unknown size type does not stop the reader as an unknown property type does: all three
    // fields are already consumed, so the stored numbers are used as an absolute size and reading
    // goes on.
    log("Unknown CCB type.");
    return Size(width, height);
}

CCBFloatPair NodeLoader::parseScaleLock(Node* node, Node*, CCBReader* reader, const std::string& propertyName)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    // Recorded before the factor is applied, with the type beside it. For a stored 2 and a
    // resolution scale of 1.5 the node gets 3 and the base value keeps 2.
    recordBaseValue(node, propertyName, Value(ValueVector{Value(x), Value(y), Value(type)}), reader);
    const float factor = type == int(CCBScaleType::MultiplyResolution) ? CCBReader::getResolutionScale() : 1.0f;
    const CCBFloatPair scale{x * factor, y * factor};
    node->setScaleX(scale[0]);
    node->setScaleY(scale[1]);
    return scale;
}

float NodeLoader::parseFloat(Node*, Node*, CCBReader* reader) { return reader->readFloat(); }

// Reads and records only; the node is turned later, in onHandleDegrees.
float NodeLoader::parseDegrees(Node* node, Node*, CCBReader* reader, const std::string& propertyName)
{
    const float degrees = reader->readFloat();
    recordBaseValue(node, propertyName, Value(degrees), reader);
    return degrees;
}

// The type code follows the number for every value of this type, so it is read even when it
// changes nothing. With a resolution scale of 2, a stored 12 gives 24 for MultiplyResolution and
// 12 for any other code.
float NodeLoader::parseFloatScale(Node*, Node*, CCBReader* reader)
{
    const float value = reader->readFloat();
    const int type = reader->readInt(false);
    return type == int(CCBScaleType::MultiplyResolution) ? value * CCBReader::getResolutionScale() : value;
}

// Reads with true where the type codes in this code are read with false; the flag belongs to how
// the value is stored and should stay as it is.
int NodeLoader::parseInteger(Node*, Node*, CCBReader* reader) { return reader->readInt(true); }

int NodeLoader::parseIntegerLabeled(Node*, Node*, CCBReader* reader) { return reader->readInt(true); }

// The value comes first and its variance second, and handlers rely on that order in the pair.
CCBFloatPair NodeLoader::parseFloatVar(Node*, Node*, CCBReader* reader)
{
    const float value = reader->readFloat();
    const float variance = reader->readFloat();
    return {value, variance};
}

bool NodeLoader::parseCheck(Node* node, Node*, CCBReader* reader, const std::string& propertyName)
{
    const bool value = reader->readBool();
    recordBaseValue(node, propertyName, Value(value), reader);
    return value;
}

SpriteFrame* NodeLoader::parseSpriteFrame(Node* node, Node*, CCBReader* reader, const std::string& propertyName)
{
    const std::string spriteSheet = reader->readCachedString();
    const std::string spriteFile = reader->readCachedString();
    SpriteFrame* frame = reader->loadSpriteFrame(spriteSheet, spriteFile);
    // A sprite frame is an object and not a Value, so it cannot go through recordBaseValue. The
    // same test for an animated name is made here and the frame goes to setObject instead.
    if (reader->getAnimatedProperties().count(propertyName)) {
        reader->getActionManager()->setObject(frame, node, propertyName);
    }
    return frame;
}

Animation* NodeLoader::parseAnimation(Node*, Node*, CCBReader* reader)
{
    const std::string file = CCBReader::lastPathComponent(reader->getCCBRootPath() + reader->readCachedString());
    const std::string name = CCBReader::lastPathComponent(reader->readCachedString());
    // Checked only after both strings are read, so the next property starts at the right place.
    // Without a name the file is not loaded at all.
    if (name.empty()) return nullptr;
    AnimationCache* cache = AnimationCache::getInstance();
    // The file's animations have to be in the shared cache before the lookup by name, which
    // searches the cache and not the file.
    cache->addAnimations(file);
    return cache->getAnimation(name);
}

Texture2D* NodeLoader::parseTexture(Node*, Node*, CCBReader* reader)
{
    const std::string path = reader->getCCBRootPath() + reader->readCachedString();
    if (path.empty()) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(path);
}

unsigned char NodeLoader::parseByte(Node* node, Node*, CCBReader* reader, const std::string& propertyName)
{
    const unsigned char value = reader->readByte();
    recordBaseValue(node, propertyName, Value(value), reader);
    return value;
}

Color3B NodeLoader::parseColor3(Node* node, Node*, CCBReader* reader, const std::string& propertyName)
{
    Color3B color;
    color.r = reader->readByte();
    color.g = reader->readByte();
    color.b = reader->readByte();
    // The base value is a map with the keys "r", "g" and "b", not a list like the one kept for a
    // position. Code that reads it back depends on these keys.
    ValueMap recorded;
    recorded["r"] = Value(color.r);
    recorded["g"] = Value(color.g);
    recorded["b"] = Value(color.b);
    recordBaseValue(node, propertyName, Value(std::move(recorded)), reader);
    return color;
}

// Eight floats in all: red, green, blue and alpha of the colour, then the same four of its
// variance.
CCBColor4FPair NodeLoader::parseColor4FVar(Node*, Node*, CCBReader* reader)
{
    CCBColor4FPair colors;
    for (Color4F& color : colors) {
        color.r = reader->readFloat();
        color.g = reader->readFloat();
        color.b = reader->readFloat();
        color.a = reader->readFloat();
    }
    return colors;
}

CCBBoolPair NodeLoader::parseFlip(Node*, Node*, CCBReader* reader)
{
    const bool x = reader->readBool();
    const bool y = reader->readBool();
    return {x, y};
}

// The source factor is stored before the destination factor. Both numbers are passed on unchanged
// and unchecked.
BlendFunc NodeLoader::parseBlendmode(Node*, Node*, CCBReader* reader)
{
    const int source = reader->readInt(false);
    const int destination = reader->readInt(false);
    return BlendFunc(std::uint32_t(source), std::uint32_t(destination));
}

std::string NodeLoader::parseFntFile(Node*, Node*, CCBReader* reader) { return reader->readCachedString(); }

std::string NodeLoader::parseString(Node*, Node*, CCBReader* reader) { return reader->readCachedString(); }

std::string NodeLoader::parseText(Node*, Node*, CCBReader* reader) { return reader->readCachedString(); }

// Returned as stored. Unlike the path of a FntFile property, it does not get the root path in
// front on its way to the handler.
std::string NodeLoader::parseFontTTF(Node*, Node*, CCBReader* reader) { return reader->readCachedString(); }

// Returns a new object that the caller owns, or null. Both fields are read before the first
// return, so each way out leaves the reader at the next property.
BlockData* NodeLoader::parseBlock(Node* node, Node*, CCBReader* reader)
{
    const std::string selectorName = reader->readCachedString();
    const int targetType = reader->readInt(false);
    if (targetType == int(CCBTargetType::None)) return nullptr;
    // In a script-controlled document no handler is looked up. The node, name and events are added
    // to the reader one call each, and all three calls must stay together so that the entries of
    // one callback line up.
    if (reader->isJSControlled()) {
        // Placeholder events: a menu callback is no control event.
        if (targetType == int(CCBTargetType::DocumentRoot)) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(selectorName);
            reader->addDocumentCallbackControlEvents(1);
        } else if (targetType == int(CCBTargetType::Owner)) {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selectorName);
            reader->addOwnerCallbackControlEvents(1);
        }
        return nullptr;
    }
    Ref* target = callbackTarget(targetType, reader);
    // The target is null, for instance, when the document names an owner and the reader has none.
    if (!target || selectorName.empty()) return nullptr;
    const SEL_MenuHandler handler = resolveHandler<SEL_MenuHandler>(
        target, reader, [&](CCBSelectorResolver* resolver) { return resolver->resolveMenuHandler(target, selectorName); });
    if (!handler) return nullptr;
    // The target is held as a plain pointer without a retain, so this data does not keep it alive.
    return new BlockData{handler, target};
}

BlockControlData* NodeLoader::parseBlockControl(Node* node, Node*, CCBReader* reader)
{
    const std::string selectorName = reader->readCachedString();
    const int targetType = reader->readInt(false);
    // Stored for every target type, so it has to be read before the return for None.
    const int controlEvents = reader->readInt(false);
    if (targetType == int(CCBTargetType::None)) return nullptr;
    if (reader->isJSControlled()) {
        if (targetType == int(CCBTargetType::DocumentRoot)) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(selectorName);
            reader->addDocumentCallbackControlEvents(controlEvents);
        } else {
            // None was ruled out above, so here any target other than the document root is listed
            // under the owner, while parseBlock tests for the owner explicitly.
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selectorName);
            reader->addOwnerCallbackControlEvents(controlEvents);
        }
        return nullptr;
    }
    Ref* target = callbackTarget(targetType, reader);
    if (!target || selectorName.empty()) return nullptr;
    const SEL_CCControlHandler handler = resolveHandler<SEL_CCControlHandler>(
        target, reader,
        [&](CCBSelectorResolver* resolver) { return resolver->resolveControlHandler(target, selectorName); });
    if (!handler) return nullptr;
    return new BlockControlData{handler, target, controlEvents};
}

Node* NodeLoader::parseCCBFile(Node*, Node* parent, CCBReader* reader)
{
    // Kept as the format has it: everything from the last "." is replaced,
    // even a dot in a folder name ("old.set/sub" reads "old.ccbi").
    const std::string file = reader->getCCBRootPath() + reader->readCachedString();
    // Documents name the editor's file and the compiled one is read: "ui/menu.ccb" becomes
    // "ui/menu.ccbi".
    return reader->readEmbeddedDocument(CCBReader::deletePathExtension(file) + ".ccbi", parent);
}

CCBFloatPair NodeLoader::parseFloatXY(Node*, Node*, CCBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return {x, y};
}

// Only logs. The value has been consumed by then, so loading goes on with the next property.
void NodeLoader::unexpectedProperty(const std::string& name) { log("Unexpected property: '%s'!\n", name.c_str()); }

// For "position" this sets the same value that parsePosition has already put on the node.
void NodeLoader::onHandlePosition(Node* node, Node*, const std::string& name, const Vec2& position, CCBReader*)
{
    if (name == "position") {
        node->setPosition(position);
    } else {
        unexpectedProperty(name);
    }
}

void NodeLoader::onHandlePoint(Node* node, Node*, const std::string& name, const Vec2& point, CCBReader*)
{
    if (name == "anchorPoint") {
        node->setAnchorPoint(point);
    } else {
        unexpectedProperty(name);
    }
}

void NodeLoader::onHandlePointLock(Node*, Node*, const std::string& name, const Vec2&, CCBReader*)
{
    unexpectedProperty(name);
}

// The size arrives resolved against the container by parseSize; the stored type code is no longer
// known here.
void NodeLoader::onHandleSize(Node* node, Node*, const std::string& name, const Size& size, CCBReader*)
{
    if (name == "contentSize") {
        node->setContentSize(size);
    } else {
        unexpectedProperty(name);
    }
}

void NodeLoader::onHandleScaleLock(Node* node, Node*, const std::string& name, const CCBFloatPair& scale,
                                   CCBReader*)
{
    if (name == "scale") {
        node->setScaleX(scale[0]);
        node->setScaleY(scale[1]);
    } else {
        unexpectedProperty(name);
    }
}

// Takes every name, so no Float property is reported as unexpected here. A name that comes twice
// keeps the later value.
void NodeLoader::onHandleFloat(Node*, Node*, const std::string& name, float value, CCBReader*)
{
    _customProperties[name] = Value(value);
}

void NodeLoader::onHandleDegrees(Node* node, Node*, const std::string& name, float degrees, CCBReader*)
{
    if (name == "rotation") {
        node->setRotation(degrees);
    } else if (name == "rotationX") {
        node->setRotationSkewX(degrees);
    } else if (name == "rotationY") {
        node->setRotationSkewY(degrees);
    } else {
        unexpectedProperty(name);
    }
}

// The value is dropped: unlike a Float, a FloatScale that no subclass takes is not kept as a
// custom property.
void NodeLoader::onHandleFloatScale(Node*, Node*, const std::string& name, float, CCBReader*)
{
    unexpectedProperty(name);
}

// Only "tag" means something to a plain node; other names become custom properties, so a
// misspelled one is not logged.
void NodeLoader::onHandleInteger(Node* node, Node*, const std::string& name, int value, CCBReader*)
{
    if (name == "tag") {
        node->setTag(value);
    } else {
        _customProperties[name] = Value(value);
    }
}

// Logged and dropped, although a plain Integer under an unknown name would be kept.
void NodeLoader::onHandleIntegerLabeled(Node*, Node*, const std::string& name, int, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleFloatVar(Node*, Node*, const std::string& name, const CCBFloatPair&, CCBReader*)
{
    unexpectedProperty(name);
}

// Element 0 is the x skew and element 1 the y skew, in the order parseFloatXY read them.
void NodeLoader::onHandleFloatXY(Node* node, Node*, const std::string& name, const CCBFloatPair& value, CCBReader*)
{
    if (name == "skew") {
        node->setSkewX(value[0]);
        node->setSkewY(value[1]);
    } else {
        unexpectedProperty(name);
    }
}

// Names other than these two are kept as custom properties and not logged.
void NodeLoader::onHandleCheck(Node* node, Node*, const std::string& name, bool value, CCBReader*)
{
    if (name == "visible") {
        node->setVisible(value);
    } else if (name == "ignoreAnchorPointForPosition") {
        node->ignoreAnchorPointForPosition(value);
    } else {
        _customProperties[name] = Value(value);
    }
}

void NodeLoader::onHandleSpriteFrame(Node*, Node*, const std::string& name, SpriteFrame*, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleAnimation(Node*, Node*, const std::string& name, Animation*, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleTexture(Node*, Node*, const std::string& name, Texture2D*, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleByte(Node*, Node*, const std::string& name, unsigned char, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleColor3(Node*, Node*, const std::string& name, const Color3B&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleColor4FVar(Node*, Node*, const std::string& name, const CCBColor4FPair&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleFlip(Node*, Node*, const std::string& name, const CCBBoolPair&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleBlendmode(Node*, Node*, const std::string& name, const BlendFunc&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleFntFile(Node*, Node*, const std::string& name, const std::string&, CCBReader*)
{
    unexpectedProperty(name);
}

// Keeps every String as a custom property. A subclass that takes some names itself should pass the
// rest on to here, or they never reach the custom properties.
void NodeLoader::onHandleString(Node*, Node*, const std::string& name, const std::string& value, CCBReader*)
{
    _customProperties[name] = Value(value);
}

// Text is not String: a name that no subclass takes is logged and its text is lost.
void NodeLoader::onHandleText(Node*, Node*, const std::string& name, const std::string&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandleFontTTF(Node*, Node*, const std::string& name, const std::string&, CCBReader*)
{
    unexpectedProperty(name);
}

// An override has to expect null block data, which is what arrives when no callback was resolved.
void NodeLoader::onHandleBlock(Node*, Node*, const std::string& name, BlockData*, CCBReader*)
{
    unexpectedProperty(name);
}

// The block data is not null here, because parseProperty skips the call when nothing was resolved.
void NodeLoader::onHandleBlockControl(Node*, Node*, const std::string& name, BlockControlData*, CCBReader*)
{
    unexpectedProperty(name);
}

// The base does not attach the embedded node to anything; a loader that accepts embedded documents
// has to do so in its override, and must allow for a null node.
void NodeLoader::onHandleCCBFile(Node*, Node*, const std::string& name, Node*, CCBReader*)
{
    unexpectedProperty(name);
}

}  // namespace brim
