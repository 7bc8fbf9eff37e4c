/*
 * Creates, copies and links the records that describe an armature: bones and their displays,
 * movements with a track of frames per bone, and textures with contours. Records are made
 * autoreleased, some after an init step that can refuse them, and are then added to a parent.
 * Parents keep children either by name or by position, and a lookup that finds nothing gives null.
 * BaseData::subtract turns two poses into the difference between them, including the shorter way
 * round and extra full turns.
 */
#include "editors/brimstudio/ArmatureDatas.h"

#include <cmath>

#include "2d/AutoreleasedIfInitialised.h"

namespace brim {
namespace brimstudio {

namespace {

// 2pi as the float the limit step subtracts and adds.
constexpr float kTwoPiFloat = 6.2831855f;

// Shifts by one full turn at most, which is enough for the difference of two angles that each lie
// within half a turn of zero. A skew of 4.0 becomes 4.0 - 6.2831855, about -2.283, the same
// direction the shorter way. If rounding in the first step lands just below the lower bound, the
// second test brings the value back.
float limitToHalfTurn(float skew)
{
    if (double(skew) > kHalfTurn) {
        skew -= kTwoPiFloat;
    }
    if (double(skew) < -kHalfTurn) {
        skew += kTwoPiFloat;
    }
    return skew;
}

// The element at index, or null outside the vector.
template <class T>
T elementOrNull(const Vector<T>& vector, int index)
{
    // In a vector of three, index 2 gives the last element, while -1 and 3 give null. The sign is
    // tested before the cast, since a negative int turns into a huge size_t.
    return index >= 0 && size_t(index) < vector.size() ? vector.at(size_t(index)) : nullptr;
}

// A record without an init step: made and autoreleased.
template <class Record>
Record* autoreleasedRecord()
{
    // The caller does not own the result and has to retain it, or add it to a parent, to keep it
    // past the autorelease pool.
    auto* record = new Record();
    record->autorelease();
    return record;
}

// A record whose init can refuse it.
template <class Record>
Record* initialisedRecord()
{
    auto* record = new Record();
    // init runs while the arguments are evaluated, so the helper gets the record together with the
    // outcome.
    return autoreleasedIfInitialised(record, record->init());
}

}  // namespace

BaseData* BaseData::create() { return autoreleasedRecord<BaseData>(); }
DisplayData* DisplayData::create() { return autoreleasedRecord<DisplayData>(); }
SpriteDisplayData* SpriteDisplayData::create() { return autoreleasedRecord<SpriteDisplayData>(); }
ArmatureDisplayData* ArmatureDisplayData::create() { return autoreleasedRecord<ArmatureDisplayData>(); }
ParticleDisplayData* ParticleDisplayData::create() { return autoreleasedRecord<ParticleDisplayData>(); }
FrameData* FrameData::create() { return autoreleasedRecord<FrameData>(); }
MovementData* MovementData::create() { return autoreleasedRecord<MovementData>(); }
AnimationData* AnimationData::create() { return autoreleasedRecord<AnimationData>(); }
BoneData* BoneData::create() { return initialisedRecord<BoneData>(); }
ArmatureData* ArmatureData::create() { return initialisedRecord<ArmatureData>(); }
MovementBoneData* MovementBoneData::create() { return initialisedRecord<MovementBoneData>(); }
ContourData* ContourData::create() { return initialisedRecord<ContourData>(); }
TextureData* TextureData::create() { return initialisedRecord<TextureData>(); }

void BaseData::copy(const BaseData* source)
{
    _x = source->_x;
    _y = source->_y;
    _zOrder = source->_zOrder;
    _skewX = source->_skewX;
    _skewY = source->_skewY;
    _scaleX = source->_scaleX;
    _scaleY = source->_scaleY;
    _tweenRotate = source->_tweenRotate;
    _hasColor = source->_hasColor;
    _a = source->_a;
    _r = source->_r;
    _g = source->_g;
    _b = source->_b;
}

// Stores to minus from in this record. _zOrder and _tweenRotate are not written and keep what they
// held before.
void BaseData::subtract(const BaseData* from, const BaseData* to, bool limit)
{
    _x = to->_x - from->_x;
    _y = to->_y - from->_y;
    _scaleX = to->_scaleX - from->_scaleX;
    _scaleY = to->_scaleY - from->_scaleY;
    _skewX = to->_skewX - from->_skewX;
    _skewY = to->_skewY - from->_skewY;

    // This record's own flag counts as well, so a record that once held a colour difference goes
    // on computing it when reused. Channel differences can be negative: alpha going from 255 to 55
    // gives -200.
    if (_hasColor || from->_hasColor || to->_hasColor) {
        _a = to->_a - from->_a;
        _r = to->_r - from->_r;
        _g = to->_g - from->_g;
        _b = to->_b - from->_b;
        _hasColor = true;
    } else {
        _a = _r = _g = _b = 0;
        _hasColor = false;
    }

    if (limit) {
        _skewX = limitToHalfTurn(_skewX);
        _skewY = limitToHalfTurn(_skewY);
    }

    // Whole turns are added after the limit, which would otherwise take one off again. With
    // _tweenRotate at 1, _skewX gains a full turn and _skewY loses one, so 0.5 and -0.5 become
    // about 6.783 and -6.783.
    if (to->_tweenRotate != 0.0f) {
        const double turns = double(to->_tweenRotate) * kHalfTurn * 2;
        _skewX = float(_skewX + turns);
        _skewY = float(_skewY - turns);
    }
}

// Leaves _hasColor as it is, so a caller who wants subtract to take the colour into account sets
// that flag separately.
void BaseData::setColor(const Color4B& color)
{
    _r = color.r;
    _g = color.g;
    _b = color.b;
    _a = color.a;
}

Color4B BaseData::getColor() const
{
    // The channels are narrowed to bytes without clamping, so they must already lie between 0 and
    // 255.
    return Color4B(uint8_t(_r), uint8_t(_g), uint8_t(_b), uint8_t(_a));
}

std::string DisplayData::changeDisplayToTexture(const std::string& displayName)
{
    // Cuts at the last dot, so "arm.left.png" gives "arm.left", and a name without a dot comes
    // back unchanged.
    const size_t dot = displayName.rfind('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

void DisplayData::copy(const DisplayData* source)
{
    _displayName = source->_displayName;
    _displayType = source->_displayType;
}

void SpriteDisplayData::copy(const DisplayData* source)
{
    DisplayData::copy(source);
    // A source of another display type still passes on its name and type, and _skinTransform keeps
    // its value.
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(source)) {
        _skinTransform.copy(&sprite->_skinTransform);
    }
}

void BoneData::addDisplayData(DisplayData* display)
{
    _displays.pushBack(display);
}

DisplayData* BoneData::getDisplayData(int index) const
{
    return elementOrNull(_displays, index);
}

void ArmatureData::addBoneData(BoneData* bone)
{
    // The key is read now, so the bone needs its name before it is added, and renaming it later
    // does not move the entry.
    _bones.insert(bone->_name, bone);
}

BoneData* ArmatureData::getBoneData(const std::string& boneName) const
{
    return _bones.at(boneName);
}

void FrameData::copy(const BaseData* source)
{
    BaseData::copy(source);
    // A source that is a plain BaseData updates the pose and colour and leaves the timing, display
    // and easing fields as they were.
    const auto* frame = dynamic_cast<const FrameData*>(source);
    if (!frame) {
        return;
    }
    _duration = frame->_duration;
    _displayIndex = frame->_displayIndex;
    _tweenEasing = frame->_tweenEasing;
    _easingParams = frame->_easingParams;
    _blendFunc = frame->_blendFunc;
    _isTween = frame->_isTween;
}

void MovementBoneData::addFrameData(FrameData* frame)
{
    // Frames are numbered in the order they are added, and getFrameData uses that position, not a
    // time.
    _frames.pushBack(frame);
}

FrameData* MovementBoneData::getFrameData(int index) const
{
    return elementOrNull(_frames, index);
}

void MovementData::addMovementBoneData(MovementBoneData* track)
{
    _tracks.insert(track->_name, track);
}

MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName) const
{
    return _tracks.at(boneName);
}

void AnimationData::addMovement(MovementData* movement)
{
    _movements.insert(movement->_name, movement);
    // Keeps the names in the order of adding, beside the lookup by name.
    _movementNames.push_back(movement->_name);
}

MovementData* AnimationData::getMovement(const std::string& movementName) const
{
    return _movements.at(movementName);
}

void TextureData::addContourData(ContourData* contour)
{
    _contours.pushBack(contour);
}

ContourData* TextureData::getContourData(int index) const
{
    return elementOrNull(_contours, index);
}

}  // namespace brimstudio
}  // namespace brim
