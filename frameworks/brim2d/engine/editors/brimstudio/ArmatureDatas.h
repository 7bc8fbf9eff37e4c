#pragma once

#include <string>
#include <vector>

#include "foundation/Map.h"
#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/Vector.h"
#include "foundation/math/Vec2.h"

namespace brim {
namespace brimstudio {

/** Half a turn in radians: skews and tween rotations wrap by it. */
constexpr double kHalfTurn = 3.14159265358979323846;

// The records an armature export decodes into: plain reference-counted data
// holders, filled by the readers and read by the armature runtime. Their
// fields are public because readers, runtime and bindings all write them.
// Each record's create gives a new autoreleased record, after its init
// where it has one (null when the init refuses).

/** The transform and colour of a bone or of one key frame. Skews in radians. */
class BaseData : public Ref {
public:
    static BaseData* create();

    BaseData() = default;
    ~BaseData() override = default;

    virtual void copy(const BaseData* source);
    /**
     * Makes this record the difference to - from. With limit, each skew is
     * brought into [-pi, pi] by one turn at most; to's whole turns
     * (tweenRotate) are then added, so a tween can spin past the short way.
     */
    virtual void subtract(const BaseData* from, const BaseData* to, bool limit);
    virtual void setColor(const Color4B& color);
    /** The low bytes of the channels. */
    virtual Color4B getColor() const;

    float _x = 0.0f;
    float _y = 0.0f;
    int _zOrder = 0;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _tweenRotate = 0.0f;
    bool _hasColor = false;
    int _a = 255;
    int _r = 255;
    int _g = 255;
    int _b = 255;
};

enum DisplayType : int {
    kDisplaySprite = 0,
    kDisplayArmature = 1,
    kDisplayParticle = 2,
    kDisplayNone = 3,
};

/** One thing a bone can show. */
class DisplayData : public Ref {
public:
    static DisplayData* create();

    DisplayData() = default;
    ~DisplayData() override = default;

    /** The name without its extension: everything from the last "." on goes. */
    static std::string changeDisplayToTexture(const std::string& displayName);

    virtual void copy(const DisplayData* source);

    int _displayType = kDisplayNone;
    /** Sprite: the frame name; armature: the nested armature; particle: the plist path. */
    std::string _displayName;
};

class SpriteDisplayData : public DisplayData {
public:
    static SpriteDisplayData* create();

    SpriteDisplayData() { _displayType = kDisplaySprite; }

    void copy(const DisplayData* source) override;

    /** The image's offset relative to its bone. */
    BaseData _skinTransform;
};

class ArmatureDisplayData : public DisplayData {
public:
    static ArmatureDisplayData* create();

    ArmatureDisplayData() { _displayType = kDisplayArmature; }
};

class ParticleDisplayData : public DisplayData {
public:
    static ParticleDisplayData* create();

    ParticleDisplayData() { _displayType = kDisplayParticle; }
};

/** One bone; its BaseData part is the rest transform. */
class BoneData : public BaseData {
public:
    static BoneData* create();

    virtual bool init() { return true; }

    void addDisplayData(DisplayData* display);
    /** Null outside the list. */
    DisplayData* getDisplayData(int index) const;

    std::string _name;
    /** Empty for a bone at the top. */
    std::string _parentName;
    Vector<DisplayData*> _displays;
};

class ArmatureData : public Ref {
public:
    static ArmatureData* create();

    /** Before any export says otherwise. */
    static constexpr float kDefaultDataVersion = 0.1f;

    bool init() { return true; }

    /** Replaces (and releases) a bone of the same name. */
    void addBoneData(BoneData* bone);
    BoneData* getBoneData(const std::string& boneName) const;

    std::string _name;
    Map<std::string, BoneData*> _bones;
    float _dataVersion = kDefaultDataVersion;
};

/** One key frame of one bone in one movement; its BaseData part is the pose. */
class FrameData : public BaseData {
public:
    static FrameData* create();

    /** Copies the pose and timing; frameIndex and the names stay. */
    void copy(const BaseData* source) override;

    /** The count is the size: a curve reads no further than the file gave. */
    void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
    const float* getEasingParams() const { return _easingParams.empty() ? nullptr : _easingParams.data(); }
    int getEasingParamCount() const { return int(_easingParams.size()); }

    int _frameIndex = 0;
    int _duration = 1;
    /** A curve number of tweenTo; -1 takes the curve from the easing parameters. */
    int _tweenEasing = 0;
    bool _isTween = true;
    int _displayIndex = 0;
    BlendFunc _blendFunc{770, 771};
    std::string _eventName;
    std::string _childMovementName;
    std::string _soundName;
    std::string _soundEffectName;

private:
    std::vector<float> _easingParams;
};

/** The track of one bone in one movement. */
class MovementBoneData : public Ref {
public:
    static MovementBoneData* create();

    virtual bool init() { return true; }

    void addFrameData(FrameData* frame);
    /** Null outside the list. */
    FrameData* getFrameData(int index) const;

    float _delay = 0.0f;
    float _scale = 1.0f;
    /** The sum of the key-frame durations. */
    float _duration = 0.0f;
    std::string _name;
    Vector<FrameData*> _frames;
};

/** One named animation clip. */
class MovementData : public Ref {
public:
    static MovementData* create();

    /** Replaces (and releases) a track of the same bone. */
    void addMovementBoneData(MovementBoneData* track);
    MovementBoneData* getMovementBoneData(const std::string& boneName) const;

    std::string _name;
    int _duration = 0;
    float _scale = 1.0f;
    int _durationTo = 0;
    int _durationTween = 0;
    bool _loop = true;
    int _tweenEasing = 0;
    Map<std::string, MovementBoneData*> _tracks;
};

/** All movements of one armature. */
class AnimationData : public Ref {
public:
    static AnimationData* create();

    /** Replaces a movement of the same name; the name is listed again all the same. */
    void addMovement(MovementData* movement);
    MovementData* getMovement(const std::string& movementName) const;
    /** Stored movements, not the length of the name list. */
    int getMovementCount() const { return int(_movements.size()); }

    std::string _name;
    Map<std::string, MovementData*> _movements;
    std::vector<std::string> _movementNames;
};

/** A collision polygon. */
class ContourData : public Ref {
public:
    static ContourData* create();

    virtual bool init() { return true; }
    virtual void addVertex(const Vec2& vertex) { _vertices.push_back(vertex); }

    std::vector<Vec2> _vertices;
};

/** One sub-image of a texture atlas, as the armature uses it. */
class TextureData : public Ref {
public:
    static TextureData* create();

    virtual bool init() { return true; }

    void addContourData(ContourData* contour);
    /** Null outside the list. */
    ContourData* getContourData(int index) const;

    float _height = 0.0f;
    float _width = 0.0f;
    float _pivotX = 0.5f;
    float _pivotY = 0.5f;
    std::string _name;
    Vector<ContourData*> _contours;
};

}  // namespace brimstudio
}  // namespace brim
