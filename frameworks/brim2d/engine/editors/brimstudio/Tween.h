#pragma once

#include "foundation/Ref.h"

namespace brim {
namespace brimstudio {

class Bone;

/**
 * A bone's tween: writes the pose of the current key frames into the bone's
 * tween data every frame. Until the animation player drives it, it only
 * knows its bone, and the tween data is whatever callers put there.
 */
class Tween : public Ref {
public:
    static Tween* create(Bone* bone);

    virtual bool init(Bone* bone);
    Bone* getBone() const { return _bone; }

private:
    Bone* _bone = nullptr;
};

}  // namespace brimstudio
}  // namespace brim
