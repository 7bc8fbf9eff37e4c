// What a node tree costs to enter and leave, per node, as it grows wider or
// deeper: linear in the tree when the per-node time stays flat across the
// range (the "BigO" lines give the fitted growth). The tree has an event
// listener on every tenth node, so entering ranks listeners as a game's does.
#include "2d/Node.h"
#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerCustom.h"
#include "foundation/AutoreleasePool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace brim;

// `chains` chains of `depth` nodes under a root.
Node* makeTree(int chains, int depth) {
    Node* root = Node::create();
    root->retain();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    int made = 0;
    for (int c = 0; c < chains; ++c) {
        Node* at = root;
        for (int d = 0; d < depth; ++d) {
            Node* node = Node::create();
            at->addChild(node);
            if (++made % 10 == 0) {
                dispatcher->addEventListenerWithSceneGraphPriority(
                    EventListenerCustom::create("tree_walk_bench", [](EventCustom*) {}), node);
            }
            at = node;
        }
    }
    return root;
}

void enterAndLeave(benchmark::State& state, int chains, int depth) {
    AutoreleasePool pool;
    Node* root = makeTree(chains, depth);
    for (auto _ : state) {
        root->onEnter();
        root->onEnterTransitionDidFinish();
        root->onExitTransitionDidStart();
        root->onExit();
    }
    state.SetComplexityN(state.range(0));
    state.counters["ns_per_node"] = benchmark::Counter(double(chains) * depth * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(root, true);
    root->release();
}

// As wide as asked, 20 levels deep.
void BM_EnterWideTree(benchmark::State& state) { enterAndLeave(state, int(state.range(0)) / 20, 20); }

// One chain, as deep as asked: walking each node's subtree from every node
// made this quadratic.
void BM_EnterDeepChain(benchmark::State& state) { enterAndLeave(state, 1, int(state.range(0))); }

BENCHMARK(BM_EnterWideTree)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_EnterDeepChain)->RangeMultiplier(2)->Range(125, Node::kMaxTreeDepth)->Complexity();

}  // namespace

BENCHMARK_MAIN();
