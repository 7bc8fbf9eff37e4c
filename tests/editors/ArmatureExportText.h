#pragma once

#include <string>

#include "editors/brimstudio/ArmatureDataManager.h"

namespace brim {
namespace testing {

// One armature "hero" of the version with one bone "arm", and a movement
// "walk" with one track "arm" of the frames given. The members stand in the
// order the binary form reads by position, so the text serves both forms.
inline std::string armatureExportWithFrames(const std::string& version, const std::string& frames)
{
    return R"({"armature_data": [{"__type": "ArmatureData", "version": )" + version +
           R"(, "name": "hero", "bone_data": [{"name": "arm"}]}],
               "animation_data": [{"name": "hero", "mov_data": [{"name": "walk", "dr": 10,
                   "mov_bone_data": [{"name": "arm", "frame_data": [)" +
           frames + "]}]}]}]}";
}

// The track of that export in the manager, or null.
inline brimstudio::MovementBoneData* loadedArmTrack()
{
    brimstudio::AnimationData* animation = brimstudio::ArmatureDataManager::getInstance()->getAnimationData("hero");
    brimstudio::MovementData* movement = animation ? animation->getMovement("walk") : nullptr;
    return movement ? movement->getMovementBoneData("arm") : nullptr;
}

}  // namespace testing
}  // namespace brim
