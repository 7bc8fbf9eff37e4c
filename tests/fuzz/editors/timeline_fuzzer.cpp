// Arbitrary text as a timeline file: the node reader builds what tree it
// can (or none) and the cache reads the same text into an action, which is
// then played on that tree for a few frames, seeking and stepping. Sprites
// need shaders, so the target opens a hidden window: run it under a
// display (tools/with-display.sh).
//   build-fuzz/tests/fuzz/editors/fuzz_timeline corpus/
#include <cstddef>
#include <cstdint>
#include <string>

#include "../HiddenGLContext.h"
#include "2d/Node.h"
#include "director/Director.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/NodeReader.h"
#include "foundation/AutoreleasePool.h"
#include "renderer/TextureCache.h"

using namespace brim::brimstudio::timeline;

namespace {

void play(ActionTimeline* action, brim::Node* root)
{
    action->startWithTarget(root);
    action->setFrameEventCallFunc([](Frame*) {});
    action->gotoFrameAndPlay(0);
    for (int frame = 0; frame < 8; ++frame) action->step(ActionTimeline::kDefaultFrameInterval * float(frame % 3));
    action->gotoFrameAndPause(action->getDuration() / 2);
    action->stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = brimfuzz::openHiddenGLContext("timeline fuzzer");
    if (!ready) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        brim::AutoreleasePool pool;
        brim::Node* root = NodeReader::getInstance()->loadNodeWithContent(text);
        ActionTimelineCache* cache = ActionTimelineCache::getInstance();
        ActionTimeline* action = cache->loadAnimationActionWithContent("fuzzed.json", text)->clone();
        cache->purge();
        play(action, root ? root : brim::Node::create());
    }
    brim::Director::getInstance()->getTextureCache()->removeAllTextures();
    return 0;
}
