#pragma once

#include "foundation/Ref.h"
#include "renderer/RenderCommand.h"

#include <map>

namespace brim {

class Renderer;

// Hands out the render queue ids of group commands and takes them back;
// an id given back is reused. Queue 0, the main queue, is never handed out.
class GroupCommandManager : public Ref {
public:
    explicit GroupCommandManager(Renderer* renderer) : _renderer(renderer) {}

    int getGroupID();
    void releaseGroupID(int groupID);

private:
    Renderer* _renderer;
    // Ordered, so free ids are reused lowest first.
    std::map<int, bool> _groupMapping;
};

// A nested render queue drawn in place of the command. Must not outlive
// the Director's renderer, from which it takes its id.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();
    GroupCommand(const GroupCommand& other);
    GroupCommand& operator=(const GroupCommand& other);
    ~GroupCommand() override;

    // Gives the id back and takes one again; the id may change.
    void init(float globalOrder);
    int getRenderQueueID() const { return _renderQueueID; }

private:
    int _renderQueueID = 0;
};

}  // namespace brim
