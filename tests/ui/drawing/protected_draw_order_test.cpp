#include "ui/ProtectedNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../effects/effects_test_context.h"
#include "2d/LayerColor.h"
#include "foundation/Macros.h"

namespace brim {
namespace {

using testing::Colour;
using testing::colourNear;

constexpr int kStrip = 16;  // every quad is a full-height strip this wide
constexpr int kStep = 8;    // each quad starts this far right of the previous one

// A protected node whose own drawing is a colour quad of one strip.
class PaintedNode : public ProtectedNode {
public:
    static PaintedNode* create(const Color4B& colour) {
        auto* node = new PaintedNode();
        node->init();
        node->_face = LayerColor::create(colour, kStrip, testing::GLTestContext::kHeight);
        node->_face->retain();
        node->autorelease();
        return node;
    }
    ~PaintedNode() override { BRIM_SAFE_RELEASE(_face); }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        _face->draw(renderer, transform, flags);
    }

private:
    LayerColor* _face = nullptr;
};

enum class Kind { ORDINARY, PROTECTED, SELF };

struct Entry {
    Kind kind;
    int z;
};

struct DrawCase {
    const char* name;
    std::vector<Entry> expectedOrder;  // first drawn first
};

const Colour kPalette[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                           {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};

Color4B colour4B(const Colour& colour) {
    return Color4B(uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]), 255);
}

class ProtectedDrawOrderTest : public testing::EffectsTestContext,
                               public ::testing::WithParamInterface<DrawCase> {};

// The quad drawn k-th starts at x = 8k and overlaps the next one by 8
// pixels, so each overlap shows which of two neighbours in the expected
// order was drawn later. The children are added in reverse order, so only
// the sort and the visit can put them right.
TEST_P(ProtectedDrawOrderTest, EachQuadCoversTheOneExpectedBeforeIt) {
    const std::vector<Entry>& order = GetParam().expectedOrder;
    int selfRank = 0;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        if (order[rank].kind == Kind::SELF) selfRank = int(rank);
    }
    PaintedNode* owner = PaintedNode::create(colour4B(kPalette[selfRank]));
    owner->setPosition(Vec2(float(selfRank * kStep), 0));
    for (std::size_t i = order.size(); i-- > 0;) {
        const Entry& entry = order[i];
        if (entry.kind == Kind::SELF) continue;
        LayerColor* quad = LayerColor::create(colour4B(kPalette[i]), kStrip, kHeight);
        quad->setPosition(Vec2(float((int(i) - selfRank) * kStep), 0));
        if (entry.kind == Kind::ORDINARY) {
            owner->addChild(quad, entry.z);
        } else {
            owner->addProtectedChild(quad, entry.z);
        }
    }

    frame(owner);

    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        SCOPED_TRACE(rank);
        const int start = int(rank) * kStep;
        if (rank == 0) {
            EXPECT_TRUE(colourNear(pixelAt(start + kStep / 2, 32), kPalette[0], 2));
        }
        // The part of this quad that the next one overlaps shows the next one.
        const bool last = rank + 1 == order.size();
        const Colour& expected = last ? kPalette[rank] : kPalette[rank + 1];
        EXPECT_TRUE(colourNear(pixelAt(start + kStep + kStep / 2, 32), expected, 2))
            << "at x " << start + kStep + kStep / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ProtectedDrawOrderTest,
    ::testing::Values(
        DrawCase{"NegativeOrdinaryThenProtectedThenSelfThenProtectedThenOrdinary",
                 {{Kind::ORDINARY, -1}, {Kind::PROTECTED, -1}, {Kind::SELF, 0}, {Kind::PROTECTED, 0},
                  {Kind::ORDINARY, 0}}},
        DrawCase{"ProtectedBelowZeroBeforeTheNodeAndAtZeroAfterIt",
                 {{Kind::PROTECTED, -1}, {Kind::SELF, 0}, {Kind::PROTECTED, 0}}},
        DrawCase{"OrdinaryAtZeroOverProtectedAtFive",
                 {{Kind::SELF, 0}, {Kind::PROTECTED, 5}, {Kind::ORDINARY, 0}}},
        DrawCase{"ProtectedChildrenSortByZ",
                 {{Kind::PROTECTED, -7}, {Kind::PROTECTED, -2}, {Kind::SELF, 0}, {Kind::PROTECTED, 1},
                  {Kind::PROTECTED, 3}}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

class InvisibleOwnerTest : public testing::EffectsTestContext {};

TEST_F(InvisibleOwnerTest, DrawsNoChildOfEitherList) {
    PaintedNode* owner = PaintedNode::create(colour4B(kPalette[0]));
    owner->addChild(LayerColor::create(colour4B(kPalette[1]), kStrip, kHeight));
    owner->addProtectedChild(LayerColor::create(colour4B(kPalette[2]), kStrip, kHeight));
    owner->setVisible(false);
    frame(owner);
    EXPECT_TRUE(colourNear(pixelAt(8, 32), testing::kBlack, 2));
}

}  // namespace
}  // namespace brim
