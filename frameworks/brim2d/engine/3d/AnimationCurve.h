/*
 * Stores keyframes in two flat arrays, one of times and one of values, and samples them at a given
 * time. evaluate clamps to the first or last key, otherwise finds the surrounding pair by binary
 * search and blends it as the caller's EvaluateType asks. The curve copies its input, so the
 * source arrays may go once create returns.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "foundation/Ref.h"
#include "foundation/math/Quaternion.h"

namespace brim {

/**
 * Keyframes of N float components, at ascending times given as fractions of
 * the whole animation. Immutable once made; sampling allocates nothing.
 */
template <int N>
class AnimationCurve : public Ref {
public:
    // The mode is chosen per call and not stored, so one curve can be sampled in different ways.
    enum class EvaluateType { INT_LINEAR = 0, INT_NEAR = 1, INT_QUAT_SLERP = 2, INT_USER_FUNCTION = 3 };
    using EvaluateFunction = std::function<void(float time, float* dst)>;

    /** Copies count times and count × N values. Null for count < 1. */
    static AnimationCurve* create(const float* keytime, const float* value, int count) {
        if (count < 1) return nullptr;
        auto* curve = new AnimationCurve();
        curve->_keytime.reset(new float[size_t(count)]);
        curve->_value.reset(new float[size_t(count) * N]);
        std::copy(keytime, keytime + count, curve->_keytime.get());
        std::copy(value, value + size_t(count) * N, curve->_value.get());
        curve->_count = count;
        // The caller gets no reference of its own and must retain a curve it wants to keep.
        curve->autorelease();
        return curve;
    }

    /** Writes N floats (four for slerp, which only four-component curves use). */
    void evaluate(float time, float* dst, EvaluateType type) const {
        // Times outside the keys are clamped, not extrapolated. These copies come before the
        // switch, so they apply to every mode, the user function included.
        if (_count == 1 || time <= _keytime[0]) return copyKey(0, dst);
        if (time >= _keytime[_count - 1]) return copyKey(_count - 1, dst);
        const int i = determineIndex(time);
        if (i < 0) return copyKey(0, dst);
        // Position between the two keys: with keys at 0.5 and 1, time 0.6 gives t = 0.2.
        const float t = (time - _keytime[i]) / (_keytime[i + 1] - _keytime[i]);
        const float* from = key(i);
        const float* to = key(i + 1);
        switch (type) {
        case EvaluateType::INT_LINEAR:
            for (int k = 0; k < N; ++k) dst[k] = (to[k] - from[k]) * t + from[k];
            break;
        case EvaluateType::INT_NEAR:
            // A tie at exactly 0.5 goes to the earlier key.
            std::memcpy(dst, t > 0.5f ? to : from, kComponentBytes);
            break;
        case EvaluateType::INT_QUAT_SLERP:
            // Quaternion interpolation needs four components; for any other N this mode compiles
            // to nothing and leaves dst as it was.
            if constexpr (N == 4) {
                Quaternion result;
                Quaternion::slerp(Quaternion(from), Quaternion(to), t, &result);
                dst[0] = result.x, dst[1] = result.y, dst[2] = result.z, dst[3] = result.w;
            }
            break;
        case EvaluateType::INT_USER_FUNCTION:
            // The function receives the curve time, not t, and has to write dst itself; with none
            // set, dst stays unchanged.
            if (_evaluateFun) _evaluateFun(time, dst);
            break;
        }
    }

    /** The i with keytime[i] <= time <= keytime[i + 1], or -1. */
    int determineIndex(float time) const {
        // The search runs over intervals, so the last index is _count - 2 and mid + 1 stays in
        // range. With times 0, 0.25, 0.5, 1 and time 0.6, mid 1 covers 0.25 to 0.5 and is too
        // early, then mid 2 matches and is returned.
        int low = 0, high = _count - 2;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            if (_keytime[mid] <= time && time <= _keytime[mid + 1]) return mid;
            if (time < _keytime[mid]) {
                high = mid - 1;
            } else {
                low = mid + 1;
            }
        }
        return -1;
    }

    void setEvaluateFun(const EvaluateFunction& function) { _evaluateFun = function; }
    int getCount() const { return _count; }
    static constexpr int getComponentSizeByte() { return kComponentBytes; }

private:
    // The size of one key: 12 bytes for three components, 16 for four, with 4-byte floats.
    static constexpr int kComponentBytes = N * int(sizeof(float));

    AnimationCurve() = default;
    const float* key(int index) const { return _value.get() + size_t(index) * N; }
    void copyKey(int index, float* dst) const { std::memcpy(dst, key(index), kComponentBytes); }

    std::unique_ptr<float[]> _value;
    std::unique_ptr<float[]> _keytime;
    int _count = 0;
    EvaluateFunction _evaluateFun;
};

}  // namespace brim
