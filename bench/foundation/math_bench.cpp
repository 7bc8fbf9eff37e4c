/*
 * Times single Mat4 and Vec2 operations with Google Benchmark, starting from one sample transform
 * or a few fixed points. Each loop alters its own input, by a tiny step or by feeding the last
 * result back, and hands its result to DoNotOptimize, so the compiler cannot compute the answer
 * once and drop the work.
 */
#include <benchmark/benchmark.h>

#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"

using brim::Mat4;
using brim::Vec2;
using brim::Vec3;

namespace {

Mat4 sampleTransform() {
  Mat4 m;
  Mat4::createTranslation(10, 20, 0, &m);
  m.rotateZ(0.3f);
  m.scale(1.5f, 0.75f, 1.0f);
  return m;
}

// The per-node cost of composing a parent and a local transform.
void BM_Mat4Multiply(benchmark::State& state) {
  const Mat4 parent = sampleTransform();
  Mat4 local = sampleTransform();
  for (auto _ : state) {
    Mat4 world;
    Mat4::multiply(parent, local, &world);
    benchmark::DoNotOptimize(world);
    local.m[12] += 1e-3f;
  }
}
BENCHMARK(BM_Mat4Multiply);

void BM_Mat4MultiplyInPlace(benchmark::State& state) {
  // The step is the inverse of the starting matrix, so the first product is about the identity;
  // each later round multiplies the previous result.
  const Mat4 step = sampleTransform().getInversed();
  Mat4 m = sampleTransform();
  for (auto _ : state) {
    m.multiply(step);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_Mat4MultiplyInPlace);

// Touch hit tests invert the node-to-world transform.
void BM_Mat4Inverse(benchmark::State& state) {
  Mat4 m = sampleTransform();
  for (auto _ : state) {
    Mat4 inverse = m;
    benchmark::DoNotOptimize(inverse.inverse());
    benchmark::DoNotOptimize(inverse);
    m.m[13] += 1e-3f;
  }
}
BENCHMARK(BM_Mat4Inverse);

void BM_Mat4TransformPoint(benchmark::State& state) {
  const Mat4 m = sampleTransform();
  Vec3 p(1, 2, 0);
  for (auto _ : state) {
    m.transformPoint(&p);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_Mat4TransformPoint);

void BM_Vec2NormalizeAndRotate(benchmark::State& state) {
  Vec2 v(3, 4);
  const Vec2 pivot(1, 1);
  for (auto _ : state) {
    Vec2 n = v.getNormalized();
    // Scaling by 5 restores roughly the starting length: (3, 4) normalizes to (0.6, 0.8), turns
    // about (1, 1) to (0.602, 0.796) and becomes (3.01, 3.98).
    v = n.rotateByAngle(pivot, 0.01f) * 5.0f;
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_Vec2NormalizeAndRotate);

void BM_Vec2SegmentIntersect(benchmark::State& state) {
  // The segments start out crossing, near (2.9, 0.87).
  Vec2 a(0, 0), b(10, 3), c(2, -5), d(4, 8);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vec2::isSegmentIntersect(a, b, c, d));
    a.x += 1e-6f;
  }
}
BENCHMARK(BM_Vec2SegmentIntersect);

}  // namespace

BENCHMARK_MAIN();
