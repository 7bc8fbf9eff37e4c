// Arbitrary bytes as the "animation" part of a binary layout: whatever the
// container reader accepts is read into UI actions, which are then played
// on a small node tree for a few frames and stopped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "2d/Node.h"
#include "2d/actions/ActionManager.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/ActionManagerEx.h"
#include "editors/brimstudio/ActionObject.h"
#include "editors/brimstudio/StudioBinaryReader.h"
#include "editors/brimstudio/StudioBinaryValues.h"
#include "foundation/AutoreleasePool.h"

namespace {

brim::Node* fuzzedWidget = nullptr;

// Every action tag finds the same widget, so every action node drives it.
brim::Node* anyTag(brim::Ref*, int) { return fuzzedWidget; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exactly sized copy: bytes past the input are poisoned for the sanitizer.
    const std::vector<unsigned char> image(data, data + size);
    brim::StudioBinaryReader reader;
    if (!reader.read(image.data(), image.size(), "fuzzed.csb")) return 0;

    brim::AutoreleasePool pool;
    brim::Node* root = brim::Node::create();
    fuzzedWidget = brim::Node::create();
    root->addChild(fuzzedWidget);
    root->onEnter();
    brim::brimstudio::ActionNode::setWidgetFinder(&anyTag);

    brim::brimstudio::ActionManagerEx::getInstance()->loadActionsFromBinary("fuzzed.csb", root, reader,
                                                                           reader.getRootNode());
    // The manager offers no list of its actions: every child of every
    // "actionlist" is read again here, and played.
    brim::Vector<brim::brimstudio::ActionObject*> actions;
    for (const brim::StudioBinaryNode& list : brim::studiobinary::childrenOf(reader, reader.getRootNode())) {
        for (const brim::StudioBinaryNode& entry : brim::studiobinary::childrenOf(reader, &list)) {
            auto* action = new brim::brimstudio::ActionObject();
            action->loadFromBinary(reader, &entry, root);
            action->play();
            actions.pushBack(action);
            action->release();
        }
    }
    for (int frame = 0; frame < 4; ++frame) brim::Director::getInstance()->getScheduler()->update(0.25f);

    for (brim::brimstudio::ActionObject* action : actions) action->stop();
    brim::brimstudio::ActionManagerEx::destroyInstance();
    brim::Director::getInstance()->getActionManager()->removeAllActions();
    root->onExit();
    return 0;
}
