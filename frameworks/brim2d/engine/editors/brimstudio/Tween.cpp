#include "editors/brimstudio/Tween.h"

namespace brim {
namespace brimstudio {

Tween* Tween::create(Bone* bone)
{
    auto* tween = new Tween();
    tween->init(bone);
    tween->autorelease();
    return tween;
}

bool Tween::init(Bone* bone)
{
    _bone = bone;
    return true;
}

}  // namespace brimstudio
}  // namespace brim
