// Arbitrary text as a JSON armature export: the reader refuses it with a
// log line or decodes it, and every record it hands the manager can then be
// walked without leaving what the file gave.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"

using namespace brim::brimstudio;

namespace {

unsigned long walk(const BaseData& node)
{
    return unsigned(node._zOrder) + unsigned(node.getColor().a) + unsigned(node._hasColor);
}

unsigned long walk(const ArmatureData& armature)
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

unsigned long walk(const AnimationData& animation)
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

unsigned long walk(const TextureData& texture)
{
    unsigned long sum = 0;
    for (const ContourData* contour : texture._contours) {
        sum += contour->_vertices.size();
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadContext context;
    context._fileName = "fuzzed/armature.json";
    context._basePath = "fuzzed/";
    // Sheets are queued, not loaded: the target makes no textures.
    context._autoLoadSpriteSheets = true;
    context._queueSpriteSheets = true;
    DataReaderHelper::readJsonExport(std::string(reinterpret_cast<const char*>(data), size), context);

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
    ArmatureDataManager::destroyInstance();
    return 0;
}
