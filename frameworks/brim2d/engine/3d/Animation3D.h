#pragma once

#include <string>
#include <unordered_map>

#include "3d/AnimationCurve.h"
#include "3d/Bundle3DData.h"
#include "foundation/Map.h"
#include "foundation/Ref.h"

namespace brim {

/**
 * The skeletal animation of one bundle as curves per bone name: translation
 * and scale (3 components), rotation (a quaternion x, y, z, w). Curves are
 * sampled at fractions of the animation's duration.
 */
class Animation3D : public Ref {
public:
    using Curve3 = AnimationCurve<3>;
    using Curve4 = AnimationCurve<4>;

    /** The curves of one bone; each is null or retained. */
    struct Curve {
        Curve() = default;
        Curve(const Curve&) = delete;
        Curve& operator=(const Curve&) = delete;
        ~Curve();
        Curve3* translateCurve = nullptr;
        Curve4* rotCurve = nullptr;
        Curve3* scaleCurve = nullptr;
    };

    /** The file's first animation, shared per file and name through the
     *  Animation3DCache; null when the bundle holds no readable one. */
    static Animation3D* create(const std::string& fileName, const std::string& animationName = "");

    /** From a record already read; not cached. */
    static Animation3D* createWithData(const Animation3DData& data);

    bool init(const Animation3DData& data);
    float getDuration() const { return _duration; }
    /** The bone's curves, or null. */
    const Curve* getBoneCurveByName(const std::string& name) const;

private:
    Animation3D() = default;
    Curve& curveOf(const std::string& boneName) { return _boneCurves[boneName]; }

    std::unordered_map<std::string, Curve> _boneCurves;
    float _duration = 0.0f;
};

/** Loaded animations by file and animation name, kept until removed. */
class Animation3DCache {
public:
    static Animation3DCache* getInstance();
    static void destroyInstance();

    Animation3D* getAnimation(const std::string& key) const { return _animations.at(key); }
    /** Retains the animation unless the key is taken. */
    void addAnimation(const std::string& key, Animation3D* animation);
    void removeAllAnimations() { _animations.clear(); }
    /** Drops every animation that only the cache still holds. */
    void removeUnusedAnimation();

private:
    Map<std::string, Animation3D*> _animations;
};

}  // namespace brim
