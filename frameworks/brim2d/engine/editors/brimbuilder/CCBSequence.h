#pragma once

#include <string>

#include "foundation/Ref.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"

namespace brim {

/** One keyframe of an animated property, callback track or sound track. */
class CCBKeyframe : public Ref {
public:
    static CCBKeyframe* create();
    ~CCBKeyframe() override;

    const Value& getValue() const { return _value; }
    void setValue(const Value& value) { _value = value; }
    /** The sprite frame of a display-frame keyframe; retained. */
    Ref* getObject() const { return _object; }
    void setObject(Ref* object) { assignRetained(_object, object); }
    float getTime() const { return _time; }
    void setTime(float time) { _time = time; }
    int getEasingType() const { return _easingType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    float getEasingOpt() const { return _easingOpt; }
    void setEasingOpt(float easingOpt) { _easingOpt = easingOpt; }

private:
    Value _value;
    Ref* _object = nullptr;
    float _time = 0.0f;
    int _easingType = 0;
    float _easingOpt = 0.0f;
};

/** The keyframes of one property of one node in one sequence, in time order. */
class CCBSequenceProperty : public Ref {
public:
    static CCBSequenceProperty* create();
    virtual bool init() { return true; }

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    Vector<CCBKeyframe*>& getKeyframes() { return _keyframes; }

private:
    std::string _name;
    int _type = 0;
    Vector<CCBKeyframe*> _keyframes;
};

/** A named timeline of a document, with its callback and sound tracks. */
class CCBSequence : public Ref {
public:
    static CCBSequence* create();
    ~CCBSequence() override;

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int sequenceId) { _sequenceId = sequenceId; }
    /** -1 when no sequence follows. */
    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int chainedSequenceId) { _chainedSequenceId = chainedSequenceId; }
    /** Null when the sequence has no callback keyframes. */
    CCBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(CCBSequenceProperty* channel) { assignRetained(_callbackChannel, channel); }
    /** Null when the sequence has no sound keyframes. */
    CCBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(CCBSequenceProperty* channel) { assignRetained(_soundChannel, channel); }

private:
    float _duration = 0.0f;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = 0;
    CCBSequenceProperty* _callbackChannel = nullptr;
    CCBSequenceProperty* _soundChannel = nullptr;
};

}  // namespace brim
