#pragma once

#include <memory>
#include <string>
#include <vector>

#include "2d/Node.h"

namespace brim {

class GroupCommand;

namespace brimstudio {

/**
 * Groups the drawing of its armature children: consecutive armatures share
 * one render queue, so their skins' quads lie next to each other and batch.
 */
class BatchNode : public Node {
public:
    static BatchNode* create();

    BatchNode();
    ~BatchNode() override;

    bool init() override;

    using Node::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    void adoptArmature(Node* child);
    /** The group of the index-th run of armatures in this frame. */
    GroupCommand* groupCommand(size_t run);

    /**
     * One per run of consecutive armatures: a command queued twice in a frame
     * would draw only its last queue. The first is made with the first armature
     * child; none may outlive the renderer it takes its id from.
     */
    std::vector<std::unique_ptr<GroupCommand>> _groupCommands;
};

}  // namespace brimstudio
}  // namespace brim
