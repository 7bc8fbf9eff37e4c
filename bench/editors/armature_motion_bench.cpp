// 100 armatures of 20 bones, every skin cut from one sheet, playing a looping
// movement in an 800 x 600 window through the Director's frame: once as
// children of the scene and once under a BatchNode. Each run reports the
// median and 95th-percentile frame time and the draw calls of a frame; the
// batched run fails when its skins take more than 2 draw calls. Run with
// tools/with-display.sh.
#include "../sprites/BunnymarkScene.h"
#include "../support/FrameTimer.h"

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/Armature.h"
#include "editors/brimstudio/ArmatureAnimation.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/BatchNode.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace brim;
using namespace brim::brimstudio;

// The armatures stand ten to a row, so 100 of them fill ten rows. The last one is placed at (715,
// 535), still inside the 800 x 600 window; a higher count would need tighter spacing in
// BM_Armatures.
constexpr int kArmatures = 100;
// The sheet has 10 columns and 4 rows of 16-pixel cells, so the cuts stay inside the texture up to
// 40 bones.
constexpr int kBones = 20;
// Keep this even: the middle key sits at half of it, and an odd value would be rounded down by the
// integer division.
constexpr int kMovementFrames = 60;
constexpr int kFrames = 120;
constexpr int kWarmUpFrames = 5;
// The failure text in BM_Armatures spells this number out, so change both together.
constexpr int kMaxBatchedDrawCalls = 2;
constexpr const char* kName = "dancer";

std::string partName(int bone)
{
    return "part" + std::to_string(bone) + ".png";
}

// One 160 x 64 texture of twenty 16 x 16 parts, as a packed sheet would be.
void addSheet()
{
    std::vector<unsigned char> pixels(160 * 64 * 4, 255);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // The index counts bytes, four to a pixel, so the green value goes up by one every 10
        // pixels and wraps after 10,240 bytes, which is 16 rows. Red, blue and alpha keep the 255
        // they were filled with.
        pixels[i + 1] = static_cast<unsigned char>(i / 40 % 256);
    }
    auto* image = new Image();
    image->initWithRawData(pixels.data(), ssize_t(pixels.size()), 160, 64, 8, false);
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(image, "armature-bench-sheet");
    image->release();
    for (int bone = 0; bone < kBones; ++bone) {
        // Integer arithmetic picks the cell before the cast to float: bone 13 is column 3 of row
        // 1, so its cut starts at (48, 16).
        const Rect cut(float(bone % 10 * 16), float(bone / 10 * 16), 16, 16);
        // The frame name is the link between sheet and records: addRecords puts the same partName
        // into each display, so both must keep using that function.
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, cut), partName(bone));
    }
}

// A chain of bones, each swinging about its parent over a looping movement.
void addRecords()
{
    // Each record made with new starts with a reference held here. It is released once its
    // container has been given it, which leaves no reference behind in this function.
    auto* armature = new ArmatureData();
    armature->_name = kName;
    auto* animation = new AnimationData();
    animation->_name = kName;
    auto* movement = new MovementData();
    movement->_name = "dance";
    movement->_duration = kMovementFrames;
    movement->_durationTween = kMovementFrames;
    movement->_loop = true;
    for (int index = 0; index < kBones; ++index) {
        auto* bone = new BoneData();
        bone->_name = "bone" + std::to_string(index);
        // Bone 0 has no parent and every later bone names the one before it, so bone7 hangs from
        // bone6 and the chain is 20 deep. Parents are added before their children.
        bone->_parentName = index == 0 ? "" : "bone" + std::to_string(index - 1);
        auto* display = new SpriteDisplayData();
        display->_displayName = partName(index);
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);

        auto* track = new MovementBoneData();
        // A track carries the name of the bone it moves, so the two strings must be equal.
        track->_name = bone->_name;
        for (int key = 0; key <= 2; ++key) {
            auto* frame = new FrameData();
            // The keys fall on frames 0, 30 and 60, and the last one lands exactly on the
            // movement's duration.
            frame->_frameIndex = key * kMovementFrames / 2;
            frame->_x = index == 0 ? 0.0f : 6.0f;
            // The first and last keys hold the same -0.3, so the loop closes without a jump; only
            // the middle key swings to 0.3.
            frame->_skewX = frame->_skewY = key == 1 ? 0.3f : -0.3f;
            frame->_tweenEasing = 3; // Sine in-out.
            track->addFrameData(frame);
            frame->release();
        }
        movement->addMovementBoneData(track);
        track->release();
        bone->release();
    }
    animation->addMovement(movement);
    movement->release();
    ArmatureDataManager::getInstance()->addArmatureData(kName, armature);
    ArmatureDataManager::getInstance()->addAnimationData(kName, animation);
    armature->release();
    animation->release();
}

void BM_Armatures(benchmark::State& state)
{
    const bool batched = state.range(0) != 0;
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    Node* parent = scene;
    if (batched) {
        parent = BatchNode::create();
        scene->addChild(parent);
    }
    for (int index = 0; index < kArmatures; ++index) {
        Armature* armature = Armature::create(kName);
        // Armature 37 is column 7 of row 3, which puts it at (565, 205).
        armature->setPosition(float(40 + index % 10 * 75), float(40 + index / 10 * 55));
        armature->getAnimation()->play("dance");
        // Each armature starts at a different frame so that the crowd is not all in one pose;
        // armatures 60 to 99 reuse the offsets 0 to 39. The movement has to be chosen by play()
        // first.
        armature->getAnimation()->gotoAndPlay(index % kMovementFrames);
        parent->addChild(armature);
    }
    // The scene is autoreleased, so it must be handed to the director before the frame lambda
    // first clears the pool.
    director->replaceScene(scene);

    auto frame = [&] {
        director->drawScene();
        // Waits until GL has completed the submitted commands, so a frame's time includes the
        // drawing and not just the queueing of it.
        glFinish();
        // The bench drives the frames itself, so it also drains the autorelease pool; otherwise
        // temporaries would pile up from frame to frame.
        PoolManager::getInstance()->getCurrentPool()->clear();
    };
    const bench::FrameTimes times = bench::timeFrames(state, kWarmUpFrames, frame);
    const double median = times.medianMs;
    const double p95 = times.p95Ms;
    const std::ptrdiff_t maxDrawCalls = times.maxDrawCalls;
    std::printf("%d armatures of %d bones%s: median %.2f ms, p95 %.2f ms, %td draw calls per frame\n", kArmatures,
                kBones, batched ? " under a batch node" : "", median, p95, maxDrawCalls);
    // Only the batched run has a limit. The unbatched run just reports its draw calls for
    // comparison.
    if (batched && maxDrawCalls > kMaxBatchedDrawCalls) {
        state.SkipWithError("the skins under the batch node took more than 2 draw calls");
    }
}
BENCHMARK(BM_Armatures)
    ->ArgName("batched")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The window comes first because addSheet makes a texture, which needs a GL context. Sheet and
    // records are then registered once and shared by both runs.
    if (!bunnymark::openView("armatures")) {
        return 1;
    }
    addSheet();
    addRecords();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
