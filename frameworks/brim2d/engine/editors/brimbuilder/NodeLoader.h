#pragma once

#include <array>
#include <string>

#include "editors/brimbuilder/CCBSelectorResolver.h"
#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/Value.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Animation;
class CCBReader;
class Node;
class SpriteFrame;
class Texture2D;

/** A menu-item callback a Block property resolved to. */
struct BlockData {
    SEL_MenuHandler selMenuHandler = nullptr;
    Ref* target = nullptr;
};

/** A control callback a BlockControl property resolved to, with its events. */
struct BlockControlData {
    SEL_CCControlHandler selCCControlHandler = nullptr;
    Ref* target = nullptr;
    int controlEvents = 0;
};

using CCBFloatPair = std::array<float, 2>;
using CCBBoolPair = std::array<bool, 2>;
/** A colour and its variance. */
using CCBColor4FPair = std::array<Color4F, 2>;

/**
 * Makes the node of one ".ccbi" node record and reads the record's
 * properties onto it. This base loader makes a plain Node and takes the
 * properties every node has; a loader for another class overrides
 * createNode and the handle operations of its properties and passes every
 * name it does not know on to its base.
 *
 * Parse operations read one value from the reader (they never need
 * overriding); handle operations apply a parsed value by property name.
 * Integer, Float, Check and String values that no handler takes are kept as
 * custom properties for the document's assigner.
 */
class NodeLoader : public Ref {
public:
    static NodeLoader* create();
    ~NodeLoader() override;

    virtual Node* loadNode(Node* parent, CCBReader* reader);
    virtual void parseProperties(Node* node, Node* parent, CCBReader* reader);
    virtual const ValueMap& getCustomProperties() const { return _customProperties; }

protected:
    virtual Node* createNode(Node* parent, CCBReader* reader);

    virtual Vec2 parsePosition(Node* node, Node* parent, CCBReader* reader, const std::string& propertyName);
    virtual Vec2 parsePoint(Node* node, Node* parent, CCBReader* reader);
    virtual Vec2 parsePointLock(Node* node, Node* parent, CCBReader* reader);
    virtual Size parseSize(Node* node, Node* parent, CCBReader* reader);
    virtual CCBFloatPair parseScaleLock(Node* node, Node* parent, CCBReader* reader,
                                        const std::string& propertyName);
    virtual float parseFloat(Node* node, Node* parent, CCBReader* reader);
    virtual float parseDegrees(Node* node, Node* parent, CCBReader* reader, const std::string& propertyName);
    virtual float parseFloatScale(Node* node, Node* parent, CCBReader* reader);
    virtual int parseInteger(Node* node, Node* parent, CCBReader* reader);
    virtual int parseIntegerLabeled(Node* node, Node* parent, CCBReader* reader);
    virtual CCBFloatPair parseFloatVar(Node* node, Node* parent, CCBReader* reader);
    virtual bool parseCheck(Node* node, Node* parent, CCBReader* reader, const std::string& propertyName);
    virtual SpriteFrame* parseSpriteFrame(Node* node, Node* parent, CCBReader* reader,
                                          const std::string& propertyName);
    virtual Animation* parseAnimation(Node* node, Node* parent, CCBReader* reader);
    virtual Texture2D* parseTexture(Node* node, Node* parent, CCBReader* reader);
    virtual unsigned char parseByte(Node* node, Node* parent, CCBReader* reader, const std::string& propertyName);
    virtual Color3B parseColor3(Node* node, Node* parent, CCBReader* reader, const std::string& propertyName);
    virtual CCBColor4FPair parseColor4FVar(Node* node, Node* parent, CCBReader* reader);
    virtual CCBBoolPair parseFlip(Node* node, Node* parent, CCBReader* reader);
    virtual BlendFunc parseBlendmode(Node* node, Node* parent, CCBReader* reader);
    virtual std::string parseFntFile(Node* node, Node* parent, CCBReader* reader);
    virtual std::string parseString(Node* node, Node* parent, CCBReader* reader);
    virtual std::string parseText(Node* node, Node* parent, CCBReader* reader);
    virtual std::string parseFontTTF(Node* node, Node* parent, CCBReader* reader);
    /** Null when nothing was resolved (always in a script-controlled document). */
    virtual BlockData* parseBlock(Node* node, Node* parent, CCBReader* reader);
    virtual BlockControlData* parseBlockControl(Node* node, Node* parent, CCBReader* reader);
    /** The embedded document's root, or null. */
    virtual Node* parseCCBFile(Node* node, Node* parent, CCBReader* reader);
    virtual CCBFloatPair parseFloatXY(Node* node, Node* parent, CCBReader* reader);

    virtual void onHandlePosition(Node* node, Node* parent, const std::string& name, const Vec2& position,
                                  CCBReader* reader);
    virtual void onHandlePoint(Node* node, Node* parent, const std::string& name, const Vec2& point,
                               CCBReader* reader);
    virtual void onHandlePointLock(Node* node, Node* parent, const std::string& name, const Vec2& point,
                                   CCBReader* reader);
    virtual void onHandleSize(Node* node, Node* parent, const std::string& name, const Size& size,
                              CCBReader* reader);
    virtual void onHandleScaleLock(Node* node, Node* parent, const std::string& name, const CCBFloatPair& scale,
                                   CCBReader* reader);
    virtual void onHandleFloat(Node* node, Node* parent, const std::string& name, float value, CCBReader* reader);
    virtual void onHandleDegrees(Node* node, Node* parent, const std::string& name, float degrees,
                                 CCBReader* reader);
    virtual void onHandleFloatScale(Node* node, Node* parent, const std::string& name, float value,
                                    CCBReader* reader);
    virtual void onHandleInteger(Node* node, Node* parent, const std::string& name, int value, CCBReader* reader);
    virtual void onHandleIntegerLabeled(Node* node, Node* parent, const std::string& name, int value,
                                        CCBReader* reader);
    virtual void onHandleFloatVar(Node* node, Node* parent, const std::string& name, const CCBFloatPair& value,
                                  CCBReader* reader);
    virtual void onHandleFloatXY(Node* node, Node* parent, const std::string& name, const CCBFloatPair& value,
                                 CCBReader* reader);
    virtual void onHandleCheck(Node* node, Node* parent, const std::string& name, bool value, CCBReader* reader);
    virtual void onHandleSpriteFrame(Node* node, Node* parent, const std::string& name, SpriteFrame* frame,
                                     CCBReader* reader);
    virtual void onHandleAnimation(Node* node, Node* parent, const std::string& name, Animation* animation,
                                   CCBReader* reader);
    virtual void onHandleTexture(Node* node, Node* parent, const std::string& name, Texture2D* texture,
                                 CCBReader* reader);
    virtual void onHandleByte(Node* node, Node* parent, const std::string& name, unsigned char value,
                              CCBReader* reader);
    virtual void onHandleColor3(Node* node, Node* parent, const std::string& name, const Color3B& color,
                                CCBReader* reader);
    virtual void onHandleColor4FVar(Node* node, Node* parent, const std::string& name,
                                    const CCBColor4FPair& colorAndVariance, CCBReader* reader);
    virtual void onHandleFlip(Node* node, Node* parent, const std::string& name, const CCBBoolPair& flip,
                              CCBReader* reader);
    virtual void onHandleBlendmode(Node* node, Node* parent, const std::string& name, const BlendFunc& blendFunc,
                                   CCBReader* reader);
    virtual void onHandleFntFile(Node* node, Node* parent, const std::string& name, const std::string& fntFile,
                                 CCBReader* reader);
    virtual void onHandleString(Node* node, Node* parent, const std::string& name, const std::string& value,
                                CCBReader* reader);
    virtual void onHandleText(Node* node, Node* parent, const std::string& name, const std::string& text,
                              CCBReader* reader);
    virtual void onHandleFontTTF(Node* node, Node* parent, const std::string& name, const std::string& fontTTF,
                                 CCBReader* reader);
    virtual void onHandleBlock(Node* node, Node* parent, const std::string& name, BlockData* blockData,
                               CCBReader* reader);
    virtual void onHandleBlockControl(Node* node, Node* parent, const std::string& name,
                                      BlockControlData* blockControlData, CCBReader* reader);
    virtual void onHandleCCBFile(Node* node, Node* parent, const std::string& name, Node* ccbFileNode,
                                 CCBReader* reader);

    /** Logs the name of a property no handler in the chain takes. */
    static void unexpectedProperty(const std::string& name);

private:
    // Reads one property's value and, when it applies, hands it on.
    void parseProperty(int type, Node* node, Node* parent, const std::string& name, bool applies,
                       CCBReader* reader);
    void recordBaseValue(Node* node, const std::string& name, const Value& value, CCBReader* reader);

    ValueMap _customProperties;
};

}  // namespace brim

namespace brim {

/** A stored position against its container: the rules of CCBPositionType. */
Vec2 getAbsolutePosition(const Vec2& stored, int positionType, const Size& containerSize);

}  // namespace brim
