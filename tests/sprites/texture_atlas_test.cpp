/*
 * Exercises the quad array behind batched drawing: moving, inserting, removing, shifting and
 * resizing quads, then drawing them. The editing tests number the quads through one vertex
 * coordinate, perform an operation and read the numbers back in order, so a lost, doubled or
 * misplaced quad is visible at once. The drawing tests instead count batches, vertices and buffer
 * uploads. Reading the quads back marks the atlas dirty, so any check of the dirty flag has to
 * come before it.
 */
#include "sprite_test_context.h"

#include <string>
#include <vector>

#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"

namespace brim {
namespace {

// Quads are told apart by the x of their top-left corner.
V3F_C4B_T2F_Quad labelled(float label)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl.vertices.x = label;
    return quad;
}

class TextureAtlasTest : public testing::SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        white = texture(2, 2, solid(2, 2, {255, 255, 255, 255}));
        atlas = TextureAtlas::createWithTexture(white, 16);
        ASSERT_NE(atlas, nullptr);
    }
    void TearDown() override
    {
        white->release();
        SpriteTestContext::TearDown();
    }

    // Writing at index i also raises the total to i + 1, so an empty atlas ends up with exactly
    // count quads. A longer one would keep its tail, which is why tests call removeAllQuads()
    // before filling again.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            const V3F_C4B_T2F_Quad quad = labelled(float(i));
            atlas->updateQuad(&quad, i);
        }
    }

    // Goes through getQuads(), which sets the dirty flag as a side effect.
    std::vector<int> labels() const
    {
        std::vector<int> result;
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (std::ptrdiff_t i = 0; i < atlas->getTotalQuads(); ++i) {
            result.push_back(int(quads[i].tl.vertices.x));
        }
        return result;
    }

    Texture2D* white = nullptr;
    // TearDown does not release it; the fixture owns a reference to the texture only.
    TextureAtlas* atlas = nullptr;
};

// The target is where the first moved quad ends up, counted in the finished array. In "run up",
// quads 1 and 2 move to 5: quads 3 to 6 slide down by two and the pair lands at 5 and 6.
TEST_F(TextureAtlasTest, MovesShiftTheQuadsBetweenTowardsTheSource)
{
    struct Case {
        const char* name;
        int count;
        int from;
        int amount;
        int to;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"run down", 8, 5, 2, 1, {0, 5, 6, 1, 2, 3, 4, 7}},
        {"run up", 8, 1, 2, 5, {0, 3, 4, 5, 6, 1, 2, 7}},
        {"one down", 6, 4, 1, 1, {0, 4, 1, 2, 3, 5}},
        {"one up", 6, 1, 1, 4, {0, 2, 3, 4, 1, 5}},
        {"in place", 4, 2, 1, 2, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        atlas->removeAllQuads();
        fill(c.count);
        atlas->setDirty(false);
        // A run of one goes through the single-quad call, so the table covers both functions.
        if (c.amount == 1) {
            atlas->moveQuad(c.from, c.to);
        } else {
            atlas->moveQuads(c.from, c.amount, c.to);
        }
        EXPECT_EQ(labels(), c.expected) << c.name;
    }
}

TEST_F(TextureAtlasTest, InsertsKeepEveryQuadThatWasThere)
{
    fill(3);
    const V3F_C4B_T2F_Quad nine = labelled(9);
    atlas->insertQuad(&nine, 1);
    EXPECT_EQ(labels(), (std::vector<int>{0, 9, 1, 2}));

    atlas->insertQuad(&nine, 4);  // at the end: nothing moves
    EXPECT_EQ(labels(), (std::vector<int>{0, 9, 1, 2, 9}));

    atlas->removeAllQuads();
    fill(3);
    // Inserting two at the front moves three quads up by two places, so source and target overlap
    // and the copy must not overwrite quad 2 before moving it.
    const V3F_C4B_T2F_Quad pair[2] = {labelled(7), labelled(8)};
    atlas->insertQuads(pair, 0, 2);
    EXPECT_EQ(labels(), (std::vector<int>{7, 8, 0, 1, 2})) << "the last quad must survive a multi-quad insert";
}

TEST_F(TextureAtlasTest, UpdatesRemovesAndShiftsFollowTheirRules)
{
    fill(2);
    const V3F_C4B_T2F_Quad five = labelled(5);
    // Writing past the end extends the total to index + 1, here from 2 to 6, and leaves a gap in
    // between.
    atlas->updateQuad(&five, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6);
    EXPECT_EQ(labels(), (std::vector<int>{0, 1, 0, 0, 0, 5})) << "quads 2 to 4 keep their (zero) contents";

    atlas->removeAllQuads();
    fill(6);
    atlas->removeQuadAtIndex(1);
    EXPECT_EQ(labels(), (std::vector<int>{0, 2, 3, 4, 5}));
    atlas->removeQuadsAtIndex(1, 2);
    EXPECT_EQ(labels(), (std::vector<int>{0, 4, 5}));

    atlas->setDirty(false);
    // Copies everything from index 1 to the end, quads 4 and 5, to index 3. The total stays 3, so
    // the copies lie beyond the end until increaseTotalQuadsWith(2) takes them in; the old slots
    // keep their contents.
    atlas->shiftQuads(1, 3);
    EXPECT_FALSE(atlas->isDirty()) << "shifting leaves the dirty flag alone";
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    atlas->increaseTotalQuadsWith(2);
    EXPECT_EQ(labels(), (std::vector<int>{0, 4, 5, 4, 5}));

    // Zeroes the first two quads in place; the total stays at 5 and nothing moves up.
    atlas->clearQuads(0, 2);
    EXPECT_EQ(labels(), (std::vector<int>{0, 0, 5, 4, 5}));
}

TEST_F(TextureAtlasTest, ResizingKeepsWhatFitsAndRefusesPastTheIndexLimit)
{
    fill(10);
    // Shrinking below the number of quads drops those at the end and lowers the total to the new
    // capacity.
    ASSERT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getTotalQuads(), 4);
    EXPECT_EQ(labels(), (std::vector<int>{0, 1, 2, 3}));

    ASSERT_TRUE(atlas->resizeCapacity(TextureAtlas::kMaxQuads));
    EXPECT_EQ(atlas->getCapacity(), TextureAtlas::kMaxQuads);
    // Six indices and four vertices per quad: the last quad starts at vertex 65532 = 4 * 16383, so
    // kMaxQuads is 16384 and its vertices end at 65535, the largest 16-bit value.
    const uint16_t* lastSix = atlas->getIndices() + (TextureAtlas::kMaxQuads - 1) * 6;
    EXPECT_EQ(lastSix[0], 65532);
    EXPECT_EQ(lastSix[3], 65535) << "the last quad's indices still fit 16 bits";
    EXPECT_EQ(lastSix[5], 65533);

    // Growth is refused only beyond kMaxCapacity, a separate and higher limit than kMaxQuads,
    // which bounds a single draw call.
    EXPECT_FALSE(atlas->resizeCapacity(TextureAtlas::kMaxCapacity + 1));
    EXPECT_EQ(atlas->getCapacity(), TextureAtlas::kMaxQuads) << "a refused growth changes nothing";
    EXPECT_EQ(labels(), (std::vector<int>{0, 1, 2, 3}));

    EXPECT_EQ(TextureAtlas::createWithTexture(white, TextureAtlas::kMaxCapacity + 1), nullptr);

    const V3F_C4B_T2F_Quad quad = labelled(1);
    // With the capacity at kMaxQuads, this index is the first one past the last slot.
    atlas->updateQuad(&quad, TextureAtlas::kMaxQuads);
    EXPECT_EQ(atlas->getTotalQuads(), 4) << "a write past the capacity is refused";
}

TEST_F(TextureAtlasTest, AnAtlasPastOneDrawsReachDrawsInSeveralCalls)
{
    // 2 * 16384 + 10 quads need three calls: two full ones and one for the remaining ten.
    const std::ptrdiff_t count = TextureAtlas::kMaxQuads * 2 + 10;
    ASSERT_TRUE(atlas->resizeCapacity(count));
    const V3F_C4B_T2F_Quad quad = labelled(7);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        atlas->updateQuad(&quad, i);
    }
    const uint16_t* lastSix = atlas->getIndices() + (TextureAtlas::kMaxQuads - 1) * 6;
    EXPECT_EQ(lastSix[3], 65535) << "the indices stop at what one call reaches";

    struct Case {
        std::ptrdiff_t count, start, calls;
    };
    // The number of calls depends on the count and not on the start: 100 quads from kMaxQuads - 50
    // cross the 16384 mark and still take one call, as does a full kMaxQuads starting at 1.
    for (const Case& c : {Case{count, 0, 3}, Case{100, 10, 1}, Case{100, TextureAtlas::kMaxQuads - 50, 1},
                          Case{TextureAtlas::kMaxQuads, 1, 1}}) {
        renderer()->clearDrawStats();
        atlas->drawNumberOfQuads(c.count, c.start);
        EXPECT_EQ(renderer()->getDrawnBatches(), c.calls) << c.count << " from " << c.start;
        EXPECT_EQ(renderer()->getDrawnVertices(), c.count * 6) << c.count << " from " << c.start;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(TextureAtlasTest, AZeroCapacityAtlasDrawsNothingAndGrowsLater)
{
    TextureAtlas* empty = TextureAtlas::createWithTexture(white, 0);
    ASSERT_NE(empty, nullptr);
    renderer()->clearDrawStats();
    empty->drawQuads();
    // The start lies past the capacity of zero, but an empty range draws nothing.
    empty->drawNumberOfQuads(0, 3);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);

    ASSERT_TRUE(empty->resizeCapacity(3));
    const V3F_C4B_T2F_Quad quad = labelled(1);
    empty->insertQuad(&quad, 0);
    EXPECT_EQ(empty->getTotalQuads(), 1);
}

TEST_F(TextureAtlasTest, DrawsEveryQuadInOneCallAndUploadsOnlyWhenDirty)
{
    // Static, because a lambda can only become a plain function pointer if it captures nothing.
    // Both are set again below, so a repeated run does not start from old values.
    static int uploads = 0;
    static PFNGLBUFFERSUBDATAPROC realSubData = nullptr;
    realSubData = __glewBufferSubData;
    // Replaces GLEW's function pointer with one that counts and then forwards, so the uploads
    // still reach the buffer.
    __glewBufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
        ++uploads;
        realSubData(target, offset, size, data);
    };
    uploads = 0;

    fill(5);
    renderer()->clearDrawStats();
    atlas->drawQuads();
    atlas->drawQuads();
    EXPECT_EQ(uploads, 1) << "clean quads are not uploaded again";
    // The caller receives a writable pointer, so the atlas has to assume that the quads were
    // changed.
    atlas->getQuads();
    atlas->drawQuads();
    EXPECT_EQ(uploads, 2) << "getQuads marks the atlas dirty";
    EXPECT_EQ(renderer()->getDrawnBatches(), 3);
    EXPECT_EQ(renderer()->getDrawnVertices(), 3 * 5 * 6);
    // Must be reached, or later tests would run through the counter; the checks above are EXPECTs,
    // which do not leave the test early on failure.
    __glewBufferSubData = realSubData;
}

}  // namespace
}  // namespace brim
