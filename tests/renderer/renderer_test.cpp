/*
 * Runs real frames through the renderer and checks draw counts, pixels read back and the order in
 * which callbacks ran. A test fills commands, queues them with addCommand and calls render(),
 * which empties the queues and leaves the statistics of that frame to be read. The commands are
 * locals that stay alive until render() returns. Material ids decide what may share a draw call,
 * so several tests compare ids without drawing at all. MeshCommandTest builds on RendererTest and
 * adds vertex and index buffers with a program state of their own.
 */
#include "gl_call_counter.h"
#include "gl_test_context.h"

#include "foundation/Types.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec4.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/QuadCommand.h"

#include <functional>
#include <string>
#include <vector>

namespace brim {
namespace {

// The source replaces the destination, so a pixel read back is the quad's own colour, without any
// of the background.
constexpr BlendFunc kNoBlend(GL_ONE, GL_ZERO);

// A solid quad with its lower-left corner at (x, y).
V3F_C4B_T2F_Quad solidQuad(float x, float y, float size, Color4B colour)
{
    // The v coordinate runs downwards: it is 1 on the bottom edge and 0 on the top one.
    V3F_C4B_T2F_Quad quad;
    quad.bl = {Vec3(x, y, 0), colour, Tex2F(0, 1)};
    quad.br = {Vec3(x + size, y, 0), colour, Tex2F(1, 1)};
    quad.tl = {Vec3(x, y + size, 0), colour, Tex2F(0, 0)};
    quad.tr = {Vec3(x + size, y + size, 0), colour, Tex2F(1, 0)};
    return quad;
}

// Adds a white texture and the shared sprite program state to the GL context. Tests that need
// pixels pass s_white, while those that only compare ids pass made-up texture names.
class RendererTest : public testing::GLTestContext {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base class's one of the same name, so the window and context
        // exist only if it is called here, before the first GL call.
        GLTestContext::SetUpTestSuite();
        // A white 1x1 texture, so the sprite program shows the vertex colours.
        glGenTextures(1, &s_white);
        glBindTexture(GL_TEXTURE_2D, s_white);
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // GL's default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete and would not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    void SetUp() override
    {
        // Comes before the base SetUp because invalidating also resets the model-view stack; the
        // base then loads the matrices that the test draws with.
        GL::invalidateStateCache();
        GLTestContext::SetUp();
        sprites = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP");
        ASSERT_NE(sprites, nullptr);
    }

    // Queues the command by address, so the caller keeps it and its quads alive until render() has
    // returned. With the default order of 0, commands run in the order they were added.
    void addQuad(QuadCommand& command, V3F_C4B_T2F_Quad* quads, std::ptrdiff_t count, float order = 0,
                 const Mat4& modelView = Mat4::IDENTITY)
    {
        command.init(order, s_white, sprites, kNoBlend, quads, count, modelView);
        renderer()->addCommand(&command);
    }

    static GLuint s_white;
    GLProgramState* sprites = nullptr;
};

GLuint RendererTest::s_white = 0;

TEST_F(RendererTest, AnEmptyFrameDrawsNothing)
{
    // Plants a count that the empty frame has to reset; without it a renderer that left the
    // statistics alone would pass too.
    renderer()->addDrawnBatches(5);
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_EQ(renderer()->getDrawnVertices(), 0);
}

TEST_F(RendererTest, QuadsOfOneMaterialShareOneDrawCallAndLandInWorldSpace)
{
    V3F_C4B_T2F_Quad quads[3] = {solidQuad(0, 0, 8, Color4B(255, 0, 0, 255)),
                                 solidQuad(0, 0, 8, Color4B(0, 255, 0, 255)),
                                 solidQuad(0, 0, 8, Color4B(0, 0, 255, 255))};
    QuadCommand commands[3];
    for (int i = 0; i < 3; ++i) {
        Mat4 moved;
        // The quads move to x = 10, 30 and 50 at y = 10. Each is 8 pixels wide, so the first
        // covers 10 to 18 and is sampled at its middle, 14.
        Mat4::createTranslation(10.0f + 20.0f * i, 10.0f, 0.0f, &moved);
        addQuad(commands[i], &quads[i], 1, 0, moved);
    }
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    // Three quads of two triangles each make 3 * 6 = 18 vertices.
    EXPECT_EQ(renderer()->getDrawnVertices(), 18);
    EXPECT_TRUE(testing::colourNear(pixelAt(14, 14), {255, 0, 0, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(34, 14), {0, 255, 0, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(54, 14), {0, 0, 255, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(4, 4), {0, 0, 0, 255})) << "the quads moved off the origin";
    EXPECT_EQ(quads[0].bl.vertices.x, 0.0f) << "the caller's quads are not changed";
}

TEST_F(RendererTest, ACustomCommandSplitsTheRunAndTheNextQuadsApplyTheirMaterialAgain)
{
    V3F_C4B_T2F_Quad quads[3] = {solidQuad(0, 0, 8, Color4B::RED), solidQuad(10, 0, 8, Color4B::RED),
                                 solidQuad(20, 0, 8, Color4B::RED)};
    QuadCommand commands[3];
    CustomCommand between;
    between.init(0);
    between.func = [] { GL::useProgram(0); };  // whatever it does, the quads after it must recover
    addQuad(commands[0], &quads[0], 1);
    addQuad(commands[1], &quads[1], 1);
    renderer()->addCommand(&between);
    addQuad(commands[2], &quads[2], 1);
    renderer()->render();
    // The first two quads share one draw call, and the third needs another because the custom
    // command stands between them.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    EXPECT_TRUE(testing::colourNear(pixelAt(24, 4), {255, 0, 0, 255}));
}

// Each command writes its name to the journal when it runs, so the journal shows the order of
// execution. Lower global orders come first, equal ones keep the order in which they were added,
// and a group runs its whole queue at its own place.
TEST_F(RendererTest, CommandsRunByGlobalOrderWithGroupsInPlace)
{
    std::vector<std::string> journal;
    struct Entry {
        const char* name;
        float order;
    };
    // "0a", the group and "0b" share order 0, so only the order of adding separates them.
    const Entry entries[] = {{"5", 5}, {"-1", -1}, {"0a", 0}, {"group", 0}, {"0b", 0}, {"3", 3}, {"-7", -7}};
    CustomCommand commands[7];
    GroupCommand group;
    CustomCommand inGroup[2];
    for (int i = 0; i < 7; ++i) {
        if (std::string(entries[i].name) == "group") {
            group.init(0);
            renderer()->addCommand(&group);
            // Commands added from here until popGroup go to the group's queue. Their orders 2 and
            // -2 count only inside the group: "g-2" runs before "g2", yet both stay between "0a"
            // and "0b". In the main queue, -2 would have come before "-1".
            renderer()->pushGroup(group.getRenderQueueID());
            inGroup[0].init(2);
            inGroup[0].func = [&journal] { journal.push_back("g2"); };
            inGroup[1].init(-2);
            inGroup[1].func = [&journal] { journal.push_back("g-2"); };
            renderer()->addCommand(&inGroup[0]);
            renderer()->addCommand(&inGroup[1]);
            renderer()->popGroup();
            continue;
        }
        commands[i].init(entries[i].order);
        const std::string name = entries[i].name;
        // The name is captured by value because it ends with this loop pass, while the callback
        // runs later, in render().
        commands[i].func = [&journal, name] { journal.push_back(name); };
        renderer()->addCommand(&commands[i]);
    }
    renderer()->render();
    EXPECT_EQ(journal, (std::vector<std::string>{"-7", "-1", "0a", "g-2", "g2", "0b", "3", "5"}));

    journal.clear();
    renderer()->render();
    EXPECT_TRUE(journal.empty()) << "the queues last one frame";
}

TEST_F(RendererTest, BatchesLargerThanTheSharedBufferAreDrawnInTurn)
{
    // Each of the first two commands fits into VBO_SIZE, which is 10922 quads, but together they
    // need 12000, so the second starts a new batch although the material is the same.
    const std::ptrdiff_t count = 6000;
    std::vector<V3F_C4B_T2F_Quad> first(count, solidQuad(0, 0, 8, Color4B::RED));
    std::vector<V3F_C4B_T2F_Quad> second(count, solidQuad(20, 0, 8, Color4B::GREEN));
    // 2 * 10922 + 1 = 21845 quads, one more than two full buffers, which forces a last batch
    // holding a single quad.
    std::vector<V3F_C4B_T2F_Quad> huge(2 * Renderer::VBO_SIZE + 1, solidQuad(40, 0, 8, Color4B::BLUE));
    QuadCommand commands[3];
    addQuad(commands[0], first.data(), count);
    addQuad(commands[1], second.data(), count);
    addQuad(commands[2], huge.data(), static_cast<std::ptrdiff_t>(huge.size()));
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnVertices(), (2 * count + static_cast<std::ptrdiff_t>(huge.size())) * 6);
    EXPECT_EQ(renderer()->getDrawnBatches(), 5) << "6000 | 6000 | 10922 | 10922 | 1";
    EXPECT_TRUE(testing::colourNear(pixelAt(4, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(24, 4), {0, 255, 0, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(44, 4), {0, 0, 255, 255}));
}

TEST_F(RendererTest, FramesOfChangingSizeReuseTheQuadBufferAndEachBatchDrawsItsOwnQuads)
{
    // Each frame: a run of red quads, a custom command, a run of green ones,
    // so the second batch of a frame lands further into the buffer.
    testing::GLCallCounter counter;
    // The sizes grow, shrink and grow again. In the last frame each run has 10919 quads and fits
    // by itself, while the two together exceed VBO_SIZE.
    for (const std::ptrdiff_t count : {std::ptrdiff_t(1), std::ptrdiff_t(500), std::ptrdiff_t(37),
                                       std::ptrdiff_t(Renderer::VBO_SIZE - 3)}) {
        std::vector<V3F_C4B_T2F_Quad> red(std::size_t(count), solidQuad(0, 0, 8, Color4B::RED));
        std::vector<V3F_C4B_T2F_Quad> green(std::size_t(count), solidQuad(20, 0, 8, Color4B::GREEN));
        QuadCommand commands[2];
        CustomCommand between;
        // No callback is set; the command is there only to separate the red run from the green
        // one.
        between.init(0);
        // All four frames draw at the same places, so without this the colours of the frame before
        // could satisfy the checks.
        glClear(GL_COLOR_BUFFER_BIT);
        addQuad(commands[0], red.data(), count);
        renderer()->addCommand(&between);
        addQuad(commands[1], green.data(), count);
        renderer()->render();
        EXPECT_EQ(renderer()->getDrawnBatches(), 2) << count;
        EXPECT_TRUE(testing::colourNear(pixelAt(4, 4), {255, 0, 0, 255})) << count;
        EXPECT_TRUE(testing::colourNear(pixelAt(24, 4), {0, 255, 0, 255})) << count;
    }
    EXPECT_EQ(counter.counts().bufferData, 0) << "the buffer keeps its size";
    // Four frames of two batches each give 4 * 2 = 8 uploads.
    EXPECT_EQ(counter.counts().bufferSubData, 8) << "one upload a batch";
}

TEST_F(RendererTest, QuadMaterialIdsFollowProgramTextureAndBlend)
{
    V3F_C4B_T2F_Quad quad = solidQuad(0, 0, 1, Color4B::WHITE);
    QuadCommand a;
    QuadCommand b;
    // Nothing is rendered here, so 3 need not name a real texture; it only enters the id.
    a.init(0, 3, sprites, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    b.init(0, 3, sprites, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    // Zero is kept for commands that must not be batched, so an ordinary material has to have
    // another id.
    EXPECT_NE(a.getMaterialID(), 0u);
    EXPECT_EQ(a.getMaterialID(), b.getMaterialID());
    b.init(0, 3, sprites, BlendFunc::ADDITIVE, &quad, 1, Mat4::IDENTITY);
    EXPECT_NE(a.getMaterialID(), b.getMaterialID());

    // A state with a uniform value of its own is never batched.
    GLProgramState* tinted = GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTexture_uColor");
    b.init(0, 3, tinted, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    EXPECT_EQ(b.getMaterialID(), 0u);

    // A private state switched to another program changes the material.
    GLProgramState* own = GLProgramState::create(sprites->getGLProgram());
    a.init(0, 3, own, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    const uint32_t before = a.getMaterialID();
    own->setGLProgram(GLProgramCache::getInstance()->getGLProgram("ShaderPositionTextureColor"));
    // The id is worked out from the state during init, so the command is initialised again before
    // the two ids are compared.
    a.init(0, 3, own, BlendFunc::ALPHA_NON_PREMULTIPLIED, &quad, 1, Mat4::IDENTITY);
    EXPECT_NE(a.getMaterialID(), before);
}

TEST_F(RendererTest, UniformQuadsDrawOneCallEachWithTheirOwnValues)
{
    // A state made with create belongs to this test, so setting its colour does not reach the
    // shared one that getOrCreateWithGLProgramName returns.
    GLProgramState* tinted = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram("ShaderPositionTexture_uColor"));
    tinted->setUniformVec4("u_color", Vec4(0, 1, 0, 1));
    // The program's vertex stage applies the model-view, so the quads draw in place.
    V3F_C4B_T2F_Quad quads[2] = {solidQuad(0, 0, 8, Color4B::WHITE), solidQuad(10, 0, 8, Color4B::WHITE)};
    QuadCommand commands[2];
    for (int i = 0; i < 2; ++i) {
        commands[i].init(0, s_white, tinted, kNoBlend, &quads[i], 1, Mat4::IDENTITY);
        renderer()->addCommand(&commands[i]);
    }
    renderer()->render();
    // Program, texture and blending are equal, but a state with its own uniform value gives the
    // material id 0, so each quad is drawn by itself.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    // The vertices are white, so green can only have come from u_color.
    EXPECT_TRUE(testing::colourNear(pixelAt(14, 4), {0, 255, 0, 255}));
}

// What an owner lets go of while commands wait lives until the frame's last
// command has run, and no longer; with nothing queued nothing is held.
TEST_F(RendererTest, AnObjectHeldUntilRenderedOutlivesTheFramesLastCommandOnly)
{
    // Reports its own destruction through a flag that belongs to the test, which can still be read
    // when the object is gone.
    struct Probe : Ref {
        explicit Probe(bool& gone) : _gone(gone) {}
        ~Probe() override { _gone = true; }
        bool& _gone;
    };
    bool gone = false;
    auto* unqueued = new Probe(gone);
    renderer()->holdUntilRendered(unqueued);
    // Drops the test's own reference. The renderer keeps none while its queue is empty, so the
    // object is destroyed at once.
    unqueued->release();
    EXPECT_TRUE(gone) << "held with no command queued";

    gone = false;
    auto* held = new Probe(gone);
    bool aliveAtLastCommand = false;
    CustomCommand last;
    last.init(1);
    // Runs inside render() and notes whether the object still exists at that moment; checking
    // after render() would be too late.
    last.func = [&] { aliveAtLastCommand = !gone; };
    // The command must be queued before holdUntilRendered is called, or the object would not be
    // held, as in the first half.
    renderer()->addCommand(&last);
    renderer()->holdUntilRendered(held);
    held->release();
    EXPECT_FALSE(gone);
    renderer()->render();
    EXPECT_TRUE(aliveAtLastCommand);
    EXPECT_TRUE(gone);
}

TEST_F(RendererTest, GroupIdsAreReusedOnceGivenBack)
{
    auto* first = new GroupCommand();
    const int firstId = first->getRenderQueueID();
    auto* second = new GroupCommand();
    EXPECT_GE(firstId, 1);
    EXPECT_NE(second->getRenderQueueID(), firstId);
    // Taken while both groups exist. The same count at the end shows that the third group took
    // over a freed queue and did not add one.
    const std::size_t queues = renderer()->getRenderQueueCount();
    // Destroying a group gives its id back, and the next group created receives it.
    delete first;
    GroupCommand third;
    EXPECT_EQ(third.getRenderQueueID(), firstId);
    third.init(1);
    EXPECT_EQ(third.getRenderQueueID(), firstId) << "init gives the id back and takes it again";
    EXPECT_EQ(renderer()->getRenderQueueCount(), queues);
    delete second;
}

// Mesh commands -----------------------------------------------------------------

class MeshCommandTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // A 16x16 square: position (3 floats) and texture coordinates (2 floats).
        const float square[] = {0, 0, 0, 0, 0, 16, 0, 0, 1, 0, 0, 16, 0, 0, 1, 16, 16, 0, 1, 1};
        // These raw calls bypass the state cache, so both targets are unbound again once the data
        // is uploaded.
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, sizeof square, square, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        // The two triangles share the diagonal from (16, 0) to (0, 16). Both wind
        // counter-clockwise, GL's default front side, so the square stays visible when a test
        // turns on face culling.
        const uint16_t quadIndices[] = {0, 1, 2, 1, 3, 2};
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quadIndices, quadIndices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

        meshState = GLProgramState::create(GLProgramCache::getInstance()->getGLProgram("Shader3DPosition"));
        // The fixture's own reference, which keeps the state alive for the whole test; TearDown
        // gives it back.
        meshState->retain();
        // A vertex is five floats of 4 bytes, hence the stride of 20. The texture coordinates
        // follow three position floats, hence their offset of 12. With a vertex buffer bound, GL
        // reads the pointer argument as a byte offset.
        meshState->setVertexAttribPointer("a_position", 3, GL_FLOAT, false, 20, nullptr);
        meshState->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, false, 20, reinterpret_cast<void*>(12));
    }

    void TearDown() override
    {
        meshState->release();
        glDeleteBuffers(2, buffers);
    }

    // Fills a command that draws the square moved by x. The colour is set on the command and is
    // not an argument of genMaterialID, so meshes of different colours can still share a material.
    void fill(MeshCommand& mesh, float x, const Vec4& colour)
    {
        Mat4 moved;
        Mat4::createTranslation(x, 0, 0, &moved);
        mesh.init(0, s_white, meshState, kNoBlend, buffers[0], buffers[1], GL_TRIANGLES, GL_UNSIGNED_SHORT, 6, moved);
        mesh.genMaterialID(s_white, meshState, buffers[0], buffers[1], kNoBlend);
        mesh.setDisplayColor(colour);
    }

    GLuint buffers[2] = {};
    GLProgramState* meshState = nullptr;
};

TEST_F(MeshCommandTest, MeshesOfOneMaterialShareTheSetUpAndKeepTheirOwnColour)
{
    MeshCommand left;
    MeshCommand right;
    fill(left, 0, Vec4(1, 0, 0, 1));
    fill(right, 20, Vec4(0, 0, 1, 1));
    // Only the left mesh asks for culling and depth testing; the two ids must be equal all the
    // same.
    left.setCullFaceEnabled(true);
    left.setDepthTestEnabled(true);
    ASSERT_EQ(left.getMaterialID(), right.getMaterialID());
    renderer()->addCommand(&left);
    renderer()->addCommand(&right);

    // A quad after the meshes closes their batch first.
    V3F_C4B_T2F_Quad quad = solidQuad(40, 0, 8, Color4B::GREEN);
    QuadCommand after;
    bool cullingOffForQuads = false;
    CustomCommand probe;
    probe.init(0);
    // The probe is queued after the quad with the same order, so it sees the GL state the quad was
    // drawn with. Culling or depth testing left on by the left mesh would show here.
    probe.func = [&] { cullingOffForQuads = !glIsEnabled(GL_CULL_FACE) && !glIsEnabled(GL_DEPTH_TEST); };
    addQuad(after, &quad, 1);
    renderer()->addCommand(&probe);
    renderer()->render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Sharing a material saves set-up but not draw calls: one for each mesh and one for the quad,
    // with six vertices apiece.
    EXPECT_EQ(renderer()->getDrawnBatches(), 3);
    EXPECT_EQ(renderer()->getDrawnVertices(), 6 + 6 + 6);
    EXPECT_TRUE(cullingOffForQuads);
    EXPECT_TRUE(testing::colourNear(pixelAt(8, 8), {255, 0, 0, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(28, 8), {0, 0, 255, 255}));
    EXPECT_TRUE(testing::colourNear(pixelAt(44, 4), {0, 255, 0, 255}));
}

TEST_F(MeshCommandTest, MaterialIdsTellMeshesAndProgramStatesApart)
{
    MeshCommand mesh;
    // The comma operator generates the id first and then reads it, which lets base be const.
    const uint32_t base = (mesh.genMaterialID(1, meshState, 10, 11, kNoBlend), mesh.getMaterialID());
    // Each variant differs from the base call in one argument, so an id that ignored that argument
    // would equal base and the failure would name it. The numbers need not be real GL objects
    // because nothing is drawn.
    const struct {
        const char* what;
        unsigned int texture;
        const GLProgramState* state;
        unsigned int vertexBuffer;
        unsigned int indexBuffer;
        BlendFunc blend;
    } variants[] = {
        {"texture", 2, meshState, 10, 11, kNoBlend},
        {"program state", 1, sprites, 10, 11, kNoBlend},
        {"vertex buffer", 1, meshState, 12, 11, kNoBlend},
        {"index buffer", 1, meshState, 10, 12, kNoBlend},
        {"blend", 1, meshState, 10, 11, BlendFunc::ADDITIVE},
    };
    for (const auto& variant : variants) {
        mesh.genMaterialID(variant.texture, variant.state, variant.vertexBuffer, variant.indexBuffer, variant.blend);
        EXPECT_NE(mesh.getMaterialID(), base) << variant.what;
    }
}

// Depth written by one frame is cleared at the start of the next; a frame
// that tests no depth leaves the buffer as it was, so a 2D game pays for no
// depth clear. A planted depth value shows whether clearFrame cleared.
TEST_F(MeshCommandTest, TheFrameClearsDepthOnlyAfterAFrameThatTestedDepth)
{
    // Renders one frame, plants 0.25 in the depth buffer and returns what is there after the next
    // clearFrame: 1.0 if depth was cleared, 0.25 if it was left alone. The leading clearFrame
    // deals with any clear still owed to an earlier case, so that only the given frame decides the
    // result.
    const auto depthAfterNextClear = [&](const std::function<void()>& frame) {
        renderer()->clearFrame();
        frame();
        renderer()->render();
        glClearDepth(0.25);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Restores the clear value; otherwise clearFrame would write 0.25 itself and both outcomes
        // would look the same.
        glClearDepth(1.0);
        renderer()->clearFrame();
        glFinish();
        // Lies outside the depth range of 0 to 1, so a read that writes nothing matches neither
        // outcome.
        float depth = -1;
        glReadPixels(4, 4, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    };
    V3F_C4B_T2F_Quad quad = solidQuad(0, 0, 8, Color4B::GREEN);
    QuadCommand quadCommand;
    MeshCommand mesh;
    CustomCommand custom;
    custom.init(0);
    custom.func = [] {};
    const struct {
        const char* what;
        std::function<void()> frame;
        bool cleared;
    } cases[] = {
        {"quads", [&] { addQuad(quadCommand, &quad, 1); }, false},
        {"a mesh without depth testing",
         [&] {
             fill(mesh, 0, Vec4(1, 0, 0, 1));
             renderer()->addCommand(&mesh);
         },
         false},
        {"an engine callback", [&] { renderer()->addCommand(&custom); }, false},
        {"a depth-tested mesh",
         [&] {
             fill(mesh, 0, Vec4(1, 0, 0, 1));
             mesh.setDepthTestEnabled(true);
             renderer()->addCommand(&mesh);
         },
         true},
        {"a script's own GL",
         [&] {
             // The callback is empty and tests no depth; the flag alone must be enough to get the
             // next frame's depth cleared.
             custom.mayTestDepth = true;
             renderer()->addCommand(&custom);
         },
         true},
        {"depth testing left on",
         [&] {
             // Depth testing is already on when render() starts, though no command announces it.
             // The callback then turns it off, so the state does not leak into later frames.
             // Replacing func after addCommand works because the command was queued by address.
             glEnable(GL_DEPTH_TEST);
             renderer()->addCommand(&custom);
             custom.func = [] { glDisable(GL_DEPTH_TEST); };
         },
         true},
    };
    for (const auto& testCase : cases) {
        // The cases share one mesh and one custom command, so whatever an earlier case set is
        // undone before the next one runs.
        mesh.setDepthTestEnabled(false);
        custom.mayTestDepth = false;
        custom.func = [] {};
        EXPECT_FLOAT_EQ(depthAfterNextClear(testCase.frame), testCase.cleared ? 1.0f : 0.25f) << testCase.what;
    }
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace brim
