/*
 * Checks that findChildren() lists the matching nodes for a single level, a path and a whole
 * subtree, and gives an empty list when nothing matches.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/EngineUtils.h"
#include "2d/Node.h"
#include "foundation/AutoreleasePool.h"

namespace brim {
namespace {

// Autoreleased, so the calling test needs a live pool.
Node* nodeNamed(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST(FindChildren, CollectsEveryMatchInSearchOrderWithoutStopping) {
    AutoreleasePool pool;
    Node* root = Node::create();
    Node* first = nodeNamed("hit");
    Node* other = nodeNamed("other");
    Node* deep = nodeNamed("hit");
    root->addChild(first);
    root->addChild(other);
    other->addChild(deep);
    first->addChild(nodeNamed("miss"));

    EXPECT_EQ(utils::findChildren(*root, "hit"), std::vector<Node*>{first}) << "one level";
    // deep is two levels down, so the one-level pattern misses it; first leads because the root's
    // own children are searched before their subtrees.
    EXPECT_EQ(utils::findChildren(*root, "//hit"), (std::vector<Node*>{first, deep})) << "the whole subtree";
    EXPECT_EQ(utils::findChildren(*root, "other/hit"), std::vector<Node*>{deep});
    EXPECT_TRUE(utils::findChildren(*root, "nothing").empty());
    EXPECT_TRUE(utils::findChildren(*Node::create(), "//.*").empty()) << "no children at all";
}

}  // namespace
}  // namespace brim
