/*
 * Draws runs of neighbouring armature children through shared render queues. Adding an armature
 * points it back at this node and prepares the first group command, and removing it clears that
 * pointer. In each visible frame, visit sorts the children, and draw then walks them in that
 * order, opening a group where a run of armatures starts and closing it at the next other child or
 * at the end.
 */
#include "editors/brimstudio/BatchNode.h"

#include "2d/AutoreleasedIfInitialised.h"
#include "editors/brimstudio/Armature.h"
#include "renderer/GLProgramState.h"
#include "renderer/GroupCommand.h"
#include "renderer/Renderer.h"

namespace brim {
namespace brimstudio {

BatchNode* BatchNode::create()
{
    auto* node = new BatchNode();
    return autoreleasedIfInitialised(node, node->init());
}

BatchNode::BatchNode() = default;
BatchNode::~BatchNode() = default;

bool BatchNode::init()
{
    const bool initialised = Node::init();
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    return initialised;
}

void BatchNode::adoptArmature(Node* child)
{
    if (auto* armature = dynamic_cast<Armature*>(child)) {
        armature->setBatchNode(this);
        groupCommand(0);
    }
}

// Grows the list up to the asked index and keeps the commands for later frames. They are held by
// pointer, so a command already queued stays at its address when the vector reallocates.
GroupCommand* BatchNode::groupCommand(size_t run)
{
    while (_groupCommands.size() <= run) {
        _groupCommands.push_back(std::make_unique<GroupCommand>());
    }
    return _groupCommands[run].get();
}

void BatchNode::addChild(Node* child, int localZOrder, int tag)
{
    Node::addChild(child, localZOrder, tag);
    adoptArmature(child);
}

void BatchNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    Node::addChild(child, localZOrder, name);
    adoptArmature(child);
}

void BatchNode::removeChild(Node* child, bool cleanup)
{
    // Cleared before the base call, which may drop the last reference to the armature.
    if (auto* armature = dynamic_cast<Armature*>(child)) {
        armature->setBatchNode(nullptr);
    }
    Node::removeChild(child, cleanup);
}

void BatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    sortAllChildren();
    visitWithoutChildren(renderer, parentTransform, parentFlags);
    setOrderOfArrival(0);
}

// With children armature, armature, sprite, armature, the first two share group 0, the sprite goes
// to the enclosing queue and the last opens group 1.
void BatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    bool groupOpen = false;
    size_t runs = 0;
    for (Node* child : _children) {
        const bool isArmature = dynamic_cast<Armature*>(child) != nullptr;
        if (isArmature && !groupOpen) {
            GroupCommand* group = groupCommand(runs++);
            group->init(_globalZOrder);
            renderer->addCommand(group);
            renderer->pushGroup(group->getRenderQueueID());
            groupOpen = true;
        } else if (!isArmature && groupOpen) {
            renderer->popGroup();
            groupOpen = false;
        }
        child->visit(renderer, transform, flags);
    }
    if (groupOpen) {
        renderer->popGroup();
    }
}

}  // namespace brimstudio
}  // namespace brim
