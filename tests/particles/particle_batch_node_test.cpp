/*
 * Packs the quads of several particle systems into one shared texture atlas and checks where they
 * end up and how they are drawn. The fixture makes a texture and a batch with room for four quads,
 * and the tests add small systems to it. Each child owns a run of quads, the runs follow the
 * children's order without gaps, and so adding, moving or removing a child shifts the runs behind
 * it. Tests see this from two sides: the indexes the children report, and values planted in the
 * quads that travel with them.
 */
#include "particle_test_context.h"

#include <string>
#include <vector>

#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystemQuad.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace brim {
namespace {

using testing::LogCapture;

class ParticleBatchNodeTest : public testing::ParticleTestContext {
protected:
    void SetUp() override
    {
        ParticleTestContext::SetUp();
        _texture = texture(2, 2, solid(2, 2, {255, 255, 255, 255}));
        _batch = ParticleBatchNode::createWithTexture(_texture, 4);
    }

    void TearDown() override
    {
        // Only the texture is released: the fixture keeps no reference of its own to the batch.
        _texture->release();
        ParticleTestContext::TearDown();
    }

    ParticleSystemQuad* system(int total, const char* name)
    {
        ParticleSystemQuad* child = still(total);
        child->setName(name);
        // The child gets the batch's own texture, since all children are drawn from one atlas.
        child->setTexture(_texture);
        return child;
    }

    // The children's names and atlas indexes, in children order.
    std::string layout() const
    {
        std::string text;
        for (Node* child : _batch->getChildren()) {
            text += child->getName() + "@" + std::to_string(static_cast<ParticleSystem*>(child)->getAtlasIndex()) + " ";
        }
        return text;
    }

    // Marks every quad in use of the child's range with the child's mark in z.
    void mark(ParticleSystem* child, float value)
    {
        // The mark is written to z of one corner only. It moves with its quad, so marks() can tell
        // whose data lies where after a change.
        V3F_C4B_T2F_Quad* quads = _batch->getTextureAtlas()->getQuads();
        for (int i = 0; i < child->getTotalParticles(); ++i) {
            quads[child->getAtlasIndex() + i].tl.vertices.z = value;
        }
    }

    std::vector<float> marks() const
    {
        std::vector<float> found;
        TextureAtlas* atlas = _batch->getTextureAtlas();
        // Stops at the quads in use, so spare capacity and a freed tail do not show up in the
        // result.
        for (std::ptrdiff_t i = 0; i < atlas->getTotalQuads(); ++i) {
            found.push_back(atlas->getQuads()[i].tl.vertices.z);
        }
        return found;
    }

    Texture2D* _texture = nullptr;
    ParticleBatchNode* _batch = nullptr;
};

TEST_F(ParticleBatchNodeTest, ChildrenKeepZOrderAndHoldRangesAtRunningSums)
{
    _batch->addChild(system(3, "a"), 0);
    _batch->addChild(system(2, "b"), 0);
    _batch->addChild(system(4, "c"), -1);
    _batch->addChild(system(1, "d"), 5, 42);
    // Lower z comes first, and equal z keeps the order of adding. Each index is the sum of the
    // sizes before it: c holds 4, so a is at 4, b at 4 + 3 = 7 and d at 7 + 2 = 9.
    EXPECT_EQ(layout(), "c@0 a@4 b@7 d@9 ");
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 10);
    EXPECT_EQ(_batch->getTextureAtlas()->getCapacity(), 10) << "grown exactly to what the children need";
    EXPECT_EQ(_batch->getChildByTag(42)->getName(), "d");
}

TEST_F(ParticleBatchNodeTest, InsertRemoveAndReorderMoveTheQuads)
{
    ParticleSystemQuad* a = system(3, "a");
    ParticleSystemQuad* b = system(2, "b");
    _batch->addChild(a, 0);
    _batch->addChild(b, 0);
    mark(a, 1);
    mark(b, 2);

    ParticleSystemQuad* c = system(1, "c");
    // With z -1 the new child goes to the front, so a's quads move from 0 to 1 and b's from 3 to
    // 4, taking their marks along.
    _batch->addChild(c, -1);
    mark(c, 3);
    EXPECT_EQ(marks(), (std::vector<float>{3, 1, 1, 1, 2, 2})) << "the later ranges moved up";

    _batch->reorderChild(c, 1);
    EXPECT_EQ(layout(), "a@0 b@3 c@5 ");
    EXPECT_EQ(marks(), (std::vector<float>{1, 1, 1, 2, 2, 3}));

    _batch->reorderChild(b, 0);  // the same order: nothing moves
    _batch->reorderChild(a, 0);
    EXPECT_EQ(layout(), "a@0 b@3 c@5 ");

    // Keeps the system alive past its removal, so that its state outside the batch can be checked.
    a->retain();
    _batch->removeChild(a, true);
    EXPECT_EQ(layout(), "b@0 c@2 ");
    EXPECT_EQ(marks(), (std::vector<float>{2, 2, 3}));
    // Three of six quads remain in use, so index 3 is the first freed one.
    EXPECT_EQ(_batch->getTextureAtlas()->getQuads()[3].tl.vertices.z, 0) << "the freed tail is cleared";
    EXPECT_EQ(a->getBatchNode(), nullptr);
    ASSERT_NE(a->getQuads(), nullptr) << "the system draws itself again";
    EXPECT_EQ(a->getTexture(), _texture) << "with the batch node's texture";
    a->release();

    _batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(ParticleBatchNodeTest, BatchedParticlesWriteTheirOwnRangeAndDeadOnesCoverNothing)
{
    ParticleSystemQuad* first = system(2, "first");
    ParticleSystemQuad* second = system(3, "second");
    second->setPosition(20, 30);
    // A life of 1.5 outlasts the first update of 1 but not the second.
    first->setLife(1.5f);
    _batch->addChild(first, 0);
    _batch->addChild(second, 0);
    EXPECT_EQ(first->getQuads(), nullptr) << "batched systems keep no quads of their own";

    first->update(1);
    second->update(1);
    const V3F_C4B_T2F_Quad* quads = _batch->getTextureAtlas()->getQuads();
    // The first system holds two quads, so index 2 is where the second one's range begins. Its
    // bottom left corner lies 2 below the node's position on both axes: 20 - 2 = 18 and 30 - 2 =
    // 28.
    EXPECT_FLOAT_EQ(quads[2].bl.vertices.x, 18) << "drawn in the batch's space: the node's position added";
    EXPECT_FLOAT_EQ(quads[2].bl.vertices.y, 28);

    // Stopped first, so that no new particle takes the place of the one that dies.
    first->stopSystem();
    first->update(1);  // its one particle dies
    // With all four corners at one point the quad has no area. It stays in the atlas but draws
    // nothing.
    for (const V3F_C4B_T2F* corner : {&quads[0].tl, &quads[0].bl, &quads[0].tr, &quads[0].br}) {
        EXPECT_EQ(corner->vertices.x, 0);
        EXPECT_EQ(corner->vertices.y, 0);
    }
    EXPECT_EQ(quads[0].tl.colors.a, 255) << "colours stay";
}

TEST_F(ParticleBatchNodeTest, OneBatchCommandPerFrameAndNoneWithoutQuads)
{
    ParticleBatchNode* empty = ParticleBatchNode::createWithTexture(_texture, 4);
    empty->addChild(system(0, "none"));
    renderer()->clean();
    empty->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);

    // Five systems with live particles share one atlas, so they are expected to cost one batch,
    // not five.
    for (int i = 0; i < 5; ++i) {
        ParticleSystemQuad* child = system(10, "child");
        _batch->addChild(child);
        child->update(1);
    }
    renderer()->clean();
    _batch->visit(renderer(), Mat4::IDENTITY, 0);
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
}

TEST_F(ParticleBatchNodeTest, RefusesChildrenItCannotHoldWithALogLine)
{
    struct Case {
        const char* what;
        Node* child;
    };
    ParticleSystemQuad* parented = system(1, "parented");
    Node::create()->addChild(parented);
    const Case cases[] = {
        {"a plain particle system", ParticleSystem::createWithTotalParticles(2)},
        {"a node", Node::create()},
        {"beyond the atlas limit", ParticleSystemQuad::createWithTotalParticles(TextureAtlas::kMaxQuads + 1)},
        {"a child of another node", parented},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a line logged for one refusal cannot count for the
        // next.
        LogCapture logs;
        _batch->addChild(c.child, 0, 1);
        EXPECT_EQ(_batch->getChildrenCount(), 0u);
        EXPECT_FALSE(logs.take().empty());
    }
    EXPECT_EQ(_batch->getTextureAtlas()->getTotalQuads(), 0);
}

TEST_F(ParticleBatchNodeTest, ABatchedSystemCannotGrowButMayShrink)
{
    ParticleSystemQuad* child = system(4, "child");
    _batch->addChild(child);
    LogCapture logs;
    // The child's range is fixed in the shared atlas, with neighbours possibly right behind it.
    // Growth is refused and the old total of 4 stays.
    child->setTotalParticles(50);
    EXPECT_EQ(child->getTotalParticles(), 4);
    EXPECT_FALSE(logs.take().empty());
    child->setTotalParticles(2);
    EXPECT_EQ(child->getTotalParticles(), 2);
    // Several updates give the system time to emit more than 2 particles if the smaller total did
    // not hold it back.
    for (int i = 0; i < 5; ++i) {
        child->update(1);
    }
    EXPECT_EQ(child->getParticleCount(), 2);
}

TEST_F(ParticleBatchNodeTest, TheAtlasIsRetainedAcrossReplacement)
{
    TextureAtlas* atlas = TextureAtlas::createWithTexture(_texture, 8);
    // The counts are compared with this one, so the test does not depend on how many references a
    // new atlas starts with.
    const unsigned before = atlas->getReferenceCount();
    _batch->setTextureAtlas(atlas);
    EXPECT_EQ(atlas->getReferenceCount(), before + 1);
    _batch->setTextureAtlas(nullptr);
    EXPECT_EQ(_batch->getTextureAtlas(), atlas) << "null is refused";
    TextureAtlas* next = TextureAtlas::createWithTexture(_texture, 8);
    _batch->setTextureAtlas(next);
    // Replacing the atlas gives back exactly the one reference the batch had taken.
    EXPECT_EQ(atlas->getReferenceCount(), before);
}

TEST_F(ParticleBatchNodeTest, ABlendFunctionComesFromTheFirstChildAndTheTexture)
{
    EXPECT_EQ(_batch->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    ParticleSystemQuad* child = system(1, "child");
    // Set before the child is added, because the batch takes over the blend function at that
    // moment.
    child->setBlendAdditive(true);
    _batch->addChild(child);
    EXPECT_EQ(_batch->getBlendFunc(), BlendFunc::ADDITIVE);

    ParticleBatchNode* other = ParticleBatchNode::createWithTexture(_texture, 1);
    other->setTexture(_texture);
    EXPECT_EQ(other->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED) << "the texture is not premultiplied";
    // A missing texture or a negative capacity gives null instead of a batch, so callers must
    // check the result.
    EXPECT_EQ(ParticleBatchNode::createWithTexture(nullptr, 1), nullptr);
    EXPECT_EQ(ParticleBatchNode::createWithTexture(_texture, -1), nullptr);
}

}  // namespace
}  // namespace brim
