/*
 * Gives each group command a render queue id of its own for as long as it lives. The manager marks
 * ids as used or free and creates a new queue when none is free; commands take an id when
 * constructed or copied and return it when destroyed.
 */
#include "renderer/GroupCommand.h"

#include "renderer/FrameContext.h"
#include "renderer/Renderer.h"

namespace brim {

namespace {

GroupCommandManager* manager()
{
    return frameContext().renderer()->getGroupCommandManager();
}

}  // namespace

int GroupCommandManager::getGroupID()
{
    // With ids 1 and 2 known and 1 given back, the next call returns 1 and creates no queue.
    for (auto& entry : _groupMapping) {
        if (!entry.second) {
            entry.second = true;
            return entry.first;
        }
    }
    const int groupID = _renderer->createRenderQueue();
    _groupMapping[groupID] = true;
    return groupID;
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    auto found = _groupMapping.find(groupID);
    if (found != _groupMapping.end()) {
        found->second = false;
    }
}

GroupCommand::GroupCommand()
{
    _type = Type::GROUP_COMMAND;
    _renderQueueID = manager()->getGroupID();
}

// A copy is a group command of its own: it draws its own queue.
GroupCommand::GroupCommand(const GroupCommand& other) : RenderCommand(other)
{
    _renderQueueID = manager()->getGroupID();
}

GroupCommand& GroupCommand::operator=(const GroupCommand& other)
{
    // The queue id stays this command's own; sharing the other's would release one id twice.
    RenderCommand::operator=(other);
    return *this;
}

GroupCommand::~GroupCommand()
{
    manager()->releaseGroupID(_renderQueueID);
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    GroupCommandManager* groups = manager();
    // Releasing first makes the old id a candidate again: a command holding 3 gets 3 back unless a
    // lower id is free.
    groups->releaseGroupID(_renderQueueID);
    _renderQueueID = groups->getGroupID();
}

}  // namespace brim
