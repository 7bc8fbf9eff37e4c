/*
 * Names the numeric codes by which a document states the kind of a property, callback target,
 * easing, float, position, size or scale.
 */
#pragma once

// The enumerations fixed by the ".ccbi" format. Their numbers are stored in
// files: never renumber them.

namespace brim {

// The codes run from 0 to 27 without a gap.
enum class CCBPropertyType {
    Position = 0,
    Size = 1,
    Point = 2,
    PointLock = 3,
    ScaleLock = 4,
    Degrees = 5,
    Integer = 6,
    Float = 7,
    FloatVar = 8,
    Check = 9,
    SpriteFrame = 10,
    Texture = 11,
    Byte = 12,
    Color3 = 13,
    Color4FVar = 14,
    Flip = 15,
    Blendmode = 16,
    FntFile = 17,
    Text = 18,
    FontTTF = 19,
    IntegerLabeled = 20,
    Block = 21,
    Animation = 22,
    CCBFile = 23,
    String = 24,
    BlockControl = 25,
    FloatScale = 26,
    FloatXY = 27,
};

enum class CCBTargetType { None = 0, DocumentRoot = 1, Owner = 2 };

enum class CCBEasingType {
    Instant = 0,
    Linear = 1,
    EaseIn = 2,
    EaseOut = 3,
    EaseInOut = 4,
    ElasticIn = 5,
    ElasticOut = 6,
    ElasticInOut = 7,
    BounceIn = 8,
    BounceOut = 9,
    BounceInOut = 10,
    BackIn = 11,
    BackOut = 12,
    BackInOut = 13,
};

/** The type byte in front of every stored float. */
enum class CCBFloatType { Zero = 0, One = 1, MinusOne = 2, Half = 3, Integer = 4, Full = 5 };

enum class CCBPositionType {
    RelativeBottomLeft = 0,
    RelativeTopLeft = 1,
    RelativeTopRight = 2,
    RelativeBottomRight = 3,
    Percent = 4,
    MultiplyResolution = 5,
};

// Names shared with CCBPositionType do not share numbers: Percent is 1 here but 4 there, so a code
// must be read with the enumeration of its own property.
enum class CCBSizeType {
    Absolute = 0,
    Percent = 1,
    RelativeContainer = 2,
    HorizontalPercent = 3,
    VerticalPercent = 4,
    MultiplyResolution = 5,
};

// MultiplyResolution is 1 here, but 5 for positions and sizes.
enum class CCBScaleType { Absolute = 0, MultiplyResolution = 1 };

}  // namespace brim
