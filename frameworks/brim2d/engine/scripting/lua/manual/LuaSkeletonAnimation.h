#pragma once

#include <string>

#include "editors/spine/SkeletonAnimation.h"

namespace brim {

/**
 * An animated skeleton made by a script: it listens to its own animation
 * state and hands every event, as one table, to the Lua function bound to it
 * under the Spine event kind. Scripts see it as "sp.SkeletonAnimation".
 */
class LuaSkeletonAnimation : public spine::SkeletonAnimation {
public:
    /** Autoreleased; null, with the loader's log line, when a file does not load. */
    static LuaSkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                float scale);

    /** Drops the object's script handlers, so none outlives it. */
    ~LuaSkeletonAnimation() override;

private:
    LuaSkeletonAnimation() = default;

    void animationStateEvent(spine::SkeletonAnimation* node, int trackIndex, int type,
                             const spine::runtime::Event* event, int loopCount);
};

}  // namespace brim
