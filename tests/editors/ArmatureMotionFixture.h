#pragma once

#include <string>
#include <vector>

#include "ArmatureBoneFixture.h"
#include "editors/brimstudio/ArmatureAnimation.h"

namespace brim {
namespace testing {

// Skeleton and movement records registered with the data manager as a loaded
// export would leave them, armatures built from them by name, and a log of
// the events their players report.
class ArmatureMotionFixture : public ArmatureBoneFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    struct BoneSpec {
        std::string name;
        std::string parent;
        // Sprite frame names, one display each.
        std::vector<std::string> frames;
    };

    struct Key {
        int frameIndex;
        float x;
        int displayIndex = 0;
        std::string event;
    };

    static brimstudio::ArmatureDataManager* manager() { return brimstudio::ArmatureDataManager::getInstance(); }

    static brimstudio::ArmatureData* skeleton(const std::string& name, const std::vector<BoneSpec>& bones,
                                              float dataVersion = 0.2f)
    {
        auto* data = new brimstudio::ArmatureData();
        data->_name = name;
        data->_dataVersion = dataVersion;
        for (const BoneSpec& spec : bones) {
            auto* bone = new brimstudio::BoneData();
            bone->_name = spec.name;
            bone->_parentName = spec.parent;
            for (const std::string& frame : spec.frames) {
                bone->addDisplayData(spriteDisplay(frame));
            }
            data->addBoneData(bone);
            bone->release();
        }
        manager()->addArmatureData(name, data);
        data->release();
        return data;
    }

    // The armature's animation records, registered on first use.
    static brimstudio::AnimationData* animations(const std::string& armature)
    {
        if (brimstudio::AnimationData* held = manager()->getAnimationData(armature)) {
            return held;
        }
        auto* data = new brimstudio::AnimationData();
        data->_name = armature;
        manager()->addAnimationData(armature, data);
        data->release();
        return data;
    }

    // durationTween 0 makes the main phase last the whole duration.
    static brimstudio::MovementData* movement(const std::string& armature, const std::string& name, int duration,
                                              int durationTo, bool loop, int durationTween = 0)
    {
        auto* made = new brimstudio::MovementData();
        made->_name = name;
        made->_duration = duration;
        made->_durationTo = durationTo;
        made->_durationTween = durationTween;
        made->_loop = loop;
        animations(armature)->addMovement(made);
        made->release();
        return made;
    }

    static brimstudio::MovementBoneData* track(brimstudio::MovementData* owner, const std::string& bone,
                                               const std::vector<Key>& keys)
    {
        auto* made = new brimstudio::MovementBoneData();
        made->_name = bone;
        for (const Key& key : keys) {
            auto* frame = new brimstudio::FrameData();
            frame->_frameIndex = key.frameIndex;
            frame->_x = key.x;
            frame->_displayIndex = key.displayIndex;
            frame->_eventName = key.event;
            made->addFrameData(frame);
            frame->release();
        }
        owner->addMovementBoneData(made);
        made->release();
        return made;
    }

    // A movement of 11 frames whose main phase lasts 10, so that frame f of
    // the main phase is key frame position f; one track for "bone".
    static brimstudio::MovementBoneData* straightTrack(const std::string& armature, const std::string& name,
                                                       const std::vector<Key>& keys, bool loop = false)
    {
        return track(movement(armature, name, 11, 0, loop, 10), "bone", keys);
    }

    // Records every event of the player as "kind name" text.
    void listen(brimstudio::ArmatureAnimation* animation)
    {
        animation->setMovementEventCallFunc(
            [this](brimstudio::Armature*, brimstudio::MovementEventType type, const std::string& id) {
                static const char* kinds[] = {"start ", "complete ", "loop "};
                events.push_back(kinds[int(type)] + id);
            });
        animation->setFrameEventCallFunc([this](brimstudio::Bone* bone, const std::string& name, int origin,
                                                int current) {
            events.push_back("frame " + bone->getName() + " " + name + " " + std::to_string(origin) + " " +
                             std::to_string(current));
        });
    }

    static void step(brimstudio::Armature* armature, int frames, float delta = kFrame)
    {
        for (int i = 0; i < frames; ++i) {
            armature->update(delta);
        }
    }

    static float poseX(brimstudio::Armature* armature, const std::string& bone = "bone")
    {
        return armature->getBone(bone)->getTweenData()->_x;
    }

    std::vector<std::string> events;
};

}  // namespace testing
}  // namespace brim
