#pragma once

#include <string>

#include "2d/Animation.h"
#include "foundation/Map.h"
#include "foundation/Ref.h"
#include "foundation/Value.h"

namespace brim {

/**
 * The process-wide registry of named animations. Reads animation property
 * lists of formats 1 and 2, loading the sprite sheets they name (next to the
 * animation file) into the SpriteFrameCache first. Main thread only.
 */
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    AnimationCache() = default;
    ~AnimationCache() override = default;
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    bool init() { return true; }

    /** Replaces (and releases) any animation under the name. */
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const { return _animations.at(name); }
    void removeAnimation(const std::string& name);

    void addAnimations(const std::string& plist);
    /** The plist names the file the sheets are looked for next to. */
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

private:
    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);

    Map<std::string, Animation*> _animations;
};

}  // namespace brim
