#pragma once

// Walks every record an armature reader handed the manager, so that the
// sanitizer sees each field and list read within what the file gave.

#include <string>
#include <vector>

#include "../HiddenGLContext.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "foundation/AutoreleasePool.h"

namespace brimfuzz {

using namespace brim::brimstudio;

inline unsigned long walk(const BaseData& node)
{
    return unsigned(node._zOrder) + unsigned(node.getColor().a) + unsigned(node._hasColor);
}

inline unsigned long walk(const ArmatureData& armature)
{
    unsigned long sum = 0;
    for (const auto& entry : armature._bones) {
        const BoneData* bone = entry.second;
        sum += walk(*bone) + bone->_parentName.size();
        for (int i = 0, count = int(bone->_displays.size()); i < count; ++i) {
            sum += unsigned(bone->getDisplayData(i)->_displayType) + bone->getDisplayData(i)->_displayName.size();
        }
    }
    return sum;
}

inline unsigned long walk(const AnimationData& animation)
{
    unsigned long sum = animation._movementNames.size();
    for (const auto& movement : animation._movements) {
        for (const auto& track : movement.second->_tracks) {
            for (const FrameData* frame : track.second->_frames) {
                sum += walk(*frame) + unsigned(frame->_frameIndex) + unsigned(frame->_duration);
                const float* params = frame->getEasingParams();
                for (int i = 0; i < frame->getEasingParamCount(); ++i) {
                    sum += params[i] > 0;
                }
            }
        }
    }
    return sum;
}

inline unsigned long walk(const TextureData& texture)
{
    unsigned long sum = 0;
    for (const ContourData* contour : texture._contours) {
        sum += contour->_vertices.size();
    }
    return sum;
}

// A context that decodes into the manager and queues its sheets: the
// targets make no textures.
inline LoadContext fuzzContext(const char* fileName)
{
    LoadContext context;
    context._fileName = fileName;
    context._basePath = "fuzzed/";
    context._autoLoadSpriteSheets = true;
    context._queueSpriteSheets = true;
    return context;
}

// Builds each decoded armature as a node and steps it once: bones name
// their parents and displays name armatures, so a file can make cycles
// that only the build follows. Skins make sprites, so this needs a GL
// context; without a display the records are only walked.
inline void buildEach(ArmatureDataManager* manager)
{
    static const bool ready = openHiddenGLContext("armature fuzzer");
    if (!ready) return;
    brim::AutoreleasePool pool;
    std::vector<std::string> names;
    for (const auto& entry : manager->getArmatureDatas()) names.push_back(entry.first);
    for (const std::string& name : names) {
        if (Armature* armature = Armature::create(name)) armature->update(1.0f / 60);
    }
}

// Walks the manager and the context's queue, builds the armatures, then
// empties the manager.
inline void walkAndForget(const LoadContext& context)
{
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    volatile unsigned long sum = context._spriteSheetQueue.size();
    for (const auto& entry : manager->getArmatureDatas()) {
        sum = sum + walk(*entry.second);
    }
    for (const auto& entry : manager->getAnimationDatas()) {
        sum = sum + walk(*entry.second);
    }
    for (const auto& entry : manager->getTextureDatas()) {
        sum = sum + walk(*entry.second);
    }
    buildEach(manager);
    ArmatureDataManager::destroyInstance();
}

}  // namespace brimfuzz
