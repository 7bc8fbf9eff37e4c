/*
 * Builds per-bone curves from bundle data and shares the loaded animations through a cache.
 * Animation3D::create looks in the cache first and reads the bundle only on a miss; createWithData
 * skips both. init groups the translation, rotation and scale keys under the bone's name, and the
 * resulting Curve owns one reference to each curve it holds.
 */
#include "3d/Animation3D.h"

#include <vector>

#include "3d/Bundle3D.h"
#include "platform/FileUtils.h"

namespace brim {

namespace {

Animation3DCache* s_animationCache = nullptr;

// The keys of one bone as flat arrays of times and values.
template <int N, class Key, class Components>
AnimationCurve<N>* curveFromKeys(const std::vector<Key>& keys, Components components) {
    // AnimationCurve::create returns null for no keys, and the retain below needs a curve.
    if (keys.empty()) return nullptr;
    std::vector<float> times, values;
    times.reserve(keys.size());
    values.reserve(keys.size() * N);
    for (const Key& key : keys) {
        times.push_back(key.time);
        // Values are packed key after key: two Vec3 keys give 2 times and 6 floats, the second key
        // starting at index 3. Times pass through unscaled, so they must already be fractions of
        // the duration.
        components(key.key, &values);
    }
    AnimationCurve<N>* curve = AnimationCurve<N>::create(times.data(), values.data(), int(keys.size()));
    // The new curve is autoreleased; this reference keeps it alive until ~Curve releases it.
    curve->retain();
    return curve;
}

void vec3Components(const Vec3& v, std::vector<float>* out) { out->insert(out->end(), {v.x, v.y, v.z}); }

void quatComponents(const Quaternion& q, std::vector<float>* out) { out->insert(out->end(), {q.x, q.y, q.z, q.w}); }

template <class T>
void releaseCurve(T*& curve) {
    if (curve) curve->release();
    curve = nullptr;
}

}  // namespace

Animation3D::Curve::~Curve() {
    releaseCurve(translateCurve);
    releaseCurve(rotCurve);
    releaseCurve(scaleCurve);
}

Animation3D* Animation3D::create(const std::string& fileName, const std::string& animationName) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fileName);
    // The name is part of the key because one file can be asked for several animations. An empty
    // name leaves a key ending in "#".
    const std::string key = fullPath + "#" + animationName;
    Animation3DCache* cache = Animation3DCache::getInstance();
    if (Animation3D* cached = cache->getAnimation(key)) return cached;

    Bundle3D* bundle = Bundle3D::getInstance();
    Animation3DData data;
    // A failed load puts nothing in the cache, so the next call tries the file again.
    if (!bundle->load(fullPath) || !bundle->loadAnimationData(animationName, &data)) return nullptr;
    auto* animation = new Animation3D();
    animation->init(data);
    cache->addAnimation(key, animation);
    animation->autorelease();
    return animation;
}

Animation3D* Animation3D::createWithData(const Animation3DData& data) {
    auto* animation = new Animation3D();
    animation->init(data);
    animation->autorelease();
    return animation;
}

// The three passes meet in the same Curve, because curveOf creates a bone's entry on first use and
// finds it afterwards. A bone with rotation keys alone keeps null translation and scale curves,
// which Animate3D::update checks for.
bool Animation3D::init(const Animation3DData& data) {
    _duration = data.totalTime;
    for (const auto& [bone, keys] : data.translationKeys) {
        Curve& curve = curveOf(bone);
        if (!keys.empty()) curve.translateCurve = curveFromKeys<3>(keys, vec3Components);
    }
    for (const auto& [bone, keys] : data.rotationKeys) {
        Curve& curve = curveOf(bone);
        if (!keys.empty()) curve.rotCurve = curveFromKeys<4>(keys, quatComponents);
    }
    for (const auto& [bone, keys] : data.scaleKeys) {
        Curve& curve = curveOf(bone);
        if (!keys.empty()) curve.scaleCurve = curveFromKeys<3>(keys, vec3Components);
    }
    return true;
}

const Animation3D::Curve* Animation3D::getBoneCurveByName(const std::string& name) const {
    const auto found = _boneCurves.find(name);
    return found == _boneCurves.end() ? nullptr : &found->second;
}

Animation3DCache* Animation3DCache::getInstance() {
    if (!s_animationCache) s_animationCache = new Animation3DCache();
    return s_animationCache;
}

void Animation3DCache::destroyInstance() {
    delete s_animationCache;
    // Cleared so that the next getInstance makes a new cache instead of returning the deleted one.
    s_animationCache = nullptr;
}

void Animation3DCache::addAnimation(const std::string& key, Animation3D* animation) {
    if (animation && !_animations.contains(key)) _animations.insert(key, animation);
}

void Animation3DCache::removeUnusedAnimation() {
    for (auto it = _animations.begin(); it != _animations.end();) {
        // A count of 1 is the cache's own reference. An animation fresh from create also has an
        // autorelease pending, so it survives until the pool drains. Erasing yields the next
        // iterator, which keeps the loop valid.
        it = it->second->getReferenceCount() == 1 ? _animations.erase(it) : std::next(it);
    }
}

}  // namespace brim
