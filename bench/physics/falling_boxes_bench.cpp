// 500 boxes fall into an edge box for 1,000 world updates; prints the
// median and 95th percentile of the update time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "foundation/AutoreleasePool.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

using namespace brim;

// Steps the physics world directly, so neither drawing nor scene setup falls inside the timed
// span. The world is reached through the scene, which stays retained until the last step is done.
int main() {
    constexpr int kBoxes = 500;
    constexpr int kUpdates = 1000;
    AutoreleasePool pool;
    PhysicsWorld::registerWorldFactory();
    Scene* scene = Scene::createWithPhysics();
    scene->retain();
    auto* world = static_cast<PhysicsWorld*>(scene->getPhysicsWorld());

    Node* walls = Node::create();
    walls->setPosition(Vec2(400, 300));
    walls->setPhysicsBody(PhysicsBody::createEdgeBox(Size(800, 600)));
    scene->addChild(walls);
    for (int i = 0; i < kBoxes; ++i) {
        Node* node = Node::create();
        // Fills 25 columns by 20 rows: box 499 lands at x = 736, y = 518. Spacings of 29 and 22
        // exceed the 16-unit boxes, so none overlap at the start.
        node->setPosition(Vec2(40.0f + float(i % 25) * 29.0f, 100.0f + float(i / 25) * 22.0f));
        node->setPhysicsBody(PhysicsBody::createBox(Size(16, 16)));
        scene->addChild(node);
    }

    std::vector<double> micros;
    micros.reserve(kUpdates);
    for (int i = 0; i < kUpdates; ++i) {
        auto start = std::chrono::steady_clock::now();
        world->update(1 / 60.0f);
        // The clock is read before push_back runs, so storing a sample is not timed.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // With 1,000 sorted samples these are indices 500, the upper of the two middle ones, and 950.
    std::printf("%d boxes, %d updates: median %.1f us, p95 %.1f us\n", kBoxes, kUpdates, micros[kUpdates / 2],
                micros[kUpdates * 95 / 100]);
    scene->release();
    return 0;
}
