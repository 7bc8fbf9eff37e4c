// A grid node draws its target and children like a plain node in a render
// group of its own, or, with an active grid, through the grid's mesh; the
// pictures are read back from the window.

#include "grid_test_context.h"

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "2d/Grid3D.h"
#include "2d/NodeGrid.h"
#include "2d/TiledGrid3D.h"
#include "renderer/CustomCommand.h"

namespace brim {
namespace testing {
namespace {

// Counts its visits, notes the projection it was visited under, and names
// itself in the journal when its draw command runs.
class ProbeNode : public Node {
public:
    // The journal is borrowed, not owned, and must outlive the last frame drawn. It may be null,
    // and then drawing leaves no entry.
    static ProbeNode* create(std::string name, std::vector<std::string>* journal)
    {
        auto* node = new ProbeNode();
        node->_probeName = std::move(name);
        node->_journal = journal;
        node->autorelease();
        return node;
    }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override
    {
        ++visits;
        // Noted before the call to Node::visit, so it is the projection on arrival. It is a copy,
        // so later changes of the matrix stack do not alter it, and a further visit overwrites it.
        projection = Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        Node::visit(renderer, parentTransform, parentFlags);
    }
    using Node::visit;

    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        // The command is a member because the renderer is given its address and runs it later; a
        // local one would be gone by then.
        _command.init(_globalZOrder);
        // This runs in render(), not during the visit. The journal therefore shows the renderer's
        // sorted order, while the visit count grows as soon as the tree is walked. The node has to
        // stay alive until then, as the function holds its pointer.
        _command.func = [this] {
            if (_journal) _journal->push_back(_probeName);
        };
        renderer->addCommand(&_command);
    }

    // Adds up over all frames and is never reset.
    int visits = 0;
    Mat4 projection;

private:
    ProbeNode() = default;

    std::string _probeName;
    std::vector<std::string>* _journal = nullptr;
    CustomCommand _command;
};

class NodeGridTest : public GridTestContext {
protected:
    // The test framework makes a new fixture for each test, so the journal starts empty in every
    // one.
    std::vector<std::string> journal;
};

TEST_F(NodeGridTest, WithoutAGridItDrawsItsChildrenInARenderGroupOfItsOwn)
{
    // Inside a group, a child's global order sorts it among the group's
    // commands only: the group itself stays where the node is.
    auto drawOrder = [this](Node* container) {
        Node* root = Node::create();
        ProbeNode* inner = ProbeNode::create("inner", &journal);
        // Under a plain node both commands share one queue, and -5 sorts before -1. Under a grid
        // node the -5 counts only inside the group, and the group, at the container's own order,
        // comes after the sibling at -1.
        inner->setGlobalZOrder(-5);
        container->addChild(inner);
        ProbeNode* sibling = ProbeNode::create("sibling", &journal);
        sibling->setGlobalZOrder(-1);
        root->addChild(container);
        root->addChild(sibling);
        // Both calls write to the same journal, so the second would otherwise return the entries
        // of the first as well.
        journal.clear();
        renderFrame(root);
        return journal;
    };
    EXPECT_EQ(drawOrder(Node::create()), (std::vector<std::string>{"inner", "sibling"}));
    EXPECT_EQ(drawOrder(NodeGrid::create()), (std::vector<std::string>{"sibling", "inner"}));
}

TEST_F(NodeGridTest, InvisibleItVisitsNeitherTargetNorChildren)
{
    NodeGrid* node = NodeGrid::create();
    ProbeNode* target = ProbeNode::create("target", &journal);
    ProbeNode* child = ProbeNode::create("child", &journal);
    node->setTarget(target);
    node->addChild(child);
    node->setVisible(false);
    renderFrame(node);
    EXPECT_EQ(target->visits + child->visits, 0);
    EXPECT_TRUE(journal.empty());

    // The same node is shown again to prove that visibility alone kept the two probes from being
    // visited.
    node->setVisible(true);
    renderFrame(node);
    EXPECT_EQ(journal, (std::vector<std::string>{"target", "child"})) << "the target goes first";
}

TEST_F(NodeGridTest, ATargetThatIsAlsoAChildIsVisitedTwice)
{
    NodeGrid* node = NodeGrid::create();
    ProbeNode* both = ProbeNode::create("both", &journal);
    // The target and the children are visited separately and nothing compares the two, so a node
    // in both roles is drawn twice a frame.
    node->setTarget(both);
    node->addChild(both);
    renderFrame(node);
    EXPECT_EQ(both->visits, 2);
}

TEST_F(NodeGridTest, TheNodeItselfOrAnAncestorCannotBeItsTarget)
{
    Node* root = Node::create();
    NodeGrid* node = NodeGrid::create();
    root->addChild(node);
    Node* target = Node::create();
    // A valid target is set first, so the check below can tell a refused call, which keeps the old
    // target, from one that clears it.
    node->setTarget(target);
    LogCapture log;
    node->setTarget(node);
    // An ancestor as target would have no end: visiting the grid node would visit the root, which
    // visits the grid node again. The node itself would do the same in one step.
    node->setTarget(root);
    EXPECT_EQ(node->getTarget(), target);
    EXPECT_EQ(log.take().size(), 2u);
    // Null is no refusal but the way to clear the target.
    node->setTarget(nullptr);
    EXPECT_EQ(node->getTarget(), nullptr);
}

TEST_F(NodeGridTest, NodesVisitedAfterAnActiveGridSeeTheProjectionTheySawBefore)
{
    // A projection of the game's own, unlike any the director makes.
    Mat4 custom;
    Mat4::createOrthographicOffCenter(-10, 90, -20, 70, -5, 5, &custom);

    Node* root = Node::create();
    NodeGrid* node = NodeGrid::create();
    Grid3D* grid = Grid3D::create(Size(2, 2));
    ASSERT_NE(grid, nullptr);
    node->setGrid(grid);
    grid->setActive(true);
    ProbeNode* inside = ProbeNode::create("inside", nullptr);
    ProbeNode* after = ProbeNode::create("after", nullptr);
    node->addChild(inside);
    root->addChild(node);
    root->addChild(after);
    // Loaded last, right before the visit, so that it is the projection the tree is entered with.
    Director::getInstance()->loadMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, custom);
    // Visiting is enough, with no render, since the probes note their projection during the visit.
    root->visit(renderer(), Mat4::IDENTITY, 0);

    Mat4 capture;
    Mat4::createOrthographicOffCenter(0, kWidth, 0, kHeight, -1, 1, &capture);
    EXPECT_EQ(inside->projection, capture) << "the subtree is visited as it is drawn";
    // What comes back is the projection found on the stack, not the director's own. That differs
    // from switching a grid off, which reapplies the director's.
    EXPECT_EQ(after->projection, custom);
    EXPECT_EQ(Director::getInstance()->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), custom);
    // Drops the queued commands undrawn; they point into the probe nodes and must not wait for a
    // later frame.
    renderer()->clean();
}

// --- pictures ---------------------------------------------------------------------

class NodeGridPictureTest : public NodeGridTest {
protected:
    // The quarters picture, through a grid node with the grid (none for null).
    static NodeGrid* gridNodeOfQuarters(GridBase* grid)
    {
        NodeGrid* node = NodeGrid::create();
        node->addChild(quarters());
        if (grid) {
            node->setGrid(grid);
            // A new grid is inactive, and the node would draw its children straight to the window
            // without this.
            grid->setActive(true);
        }
        return node;
    }

    static void expectColours(const std::vector<std::pair<Vec2, Colour>>& samples)
    {
        // The points are window pixels counted from the bottom left, so a high y is near the top
        // of the picture.
        for (const auto& [point, colour] : samples) {
            EXPECT_TRUE(colourNear(pixelAt(int(point.x), int(point.y)), colour))
                << "at (" << point.x << ", " << point.y << ")";
        }
    }
};

TEST_F(NodeGridPictureTest, AnUndeformedMeshShowsWhatThePlainSubtreeShows)
{
    Node* plain = Node::create();
    plain->addChild(quarters());
    renderFrame(plain);
    const std::vector<uint8_t> expected = readFrame();
    // Checks the reference picture itself first; otherwise a grid that repeated the same mistake
    // would still match it.
    expectColours({{Vec2(10, 10), kRed}, {Vec2(50, 10), kGreen}, {Vec2(10, 50), kBlue}, {Vec2(50, 50), kYellow}});

    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "mesh");
        // Wipes the plain picture, so that a grid which drew nothing could not pass on the pixels
        // left from before.
        clearScreen();
        GridBase* grid = tiled ? static_cast<GridBase*>(TiledGrid3D::create(Size(4, 4)))
                               : static_cast<GridBase*>(Grid3D::create(Size(4, 4)));
        ASSERT_NE(grid, nullptr);
        renderer()->clearDrawStats();
        renderFrame(gridNodeOfQuarters(grid));
        // The sprite is two triangles, 6 vertices, and the 16 cells add 96, which makes 102.
        EXPECT_EQ(renderer()->getDrawnVertices(), 6 + 4 * 4 * 6) << "the sprite into the capture, then the mesh";
        const std::vector<uint8_t> shown = readFrame();
        int mismatches = 0;
        for (std::size_t i = 0; i < shown.size(); i += 4) {
            // The alpha is set to 255 on both sides, so only the colours are compared.
            const Colour got{shown[i], shown[i + 1], shown[i + 2], 255};
            const Colour want{expected[i], expected[i + 1], expected[i + 2], 255};
            // The order of the condition matters: the count goes up only for a mismatch, and goes
            // on after the third, while only the first three are reported in detail.
            if (!colourNear(got, want) && ++mismatches <= 3) {
                ADD_FAILURE() << "pixel " << i / 4 % kWidth << ", " << i / 4 / kWidth << ": "
                              << colourNear(got, want).message();
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(NodeGridPictureTest, AMovedVertexDragsThePictureAroundIt)
{
    Grid3D* grid = Grid3D::create(Size(4, 4));
    ASSERT_NE(grid, nullptr);
    // The centre point, where the four quarters meet, goes 12 to the right:
    // the red and blue halves stretch over where green and yellow were.
    grid->setVertex(Vec2(2, 2), Vec3(44, 32, 0));
    renderFrame(gridNodeOfQuarters(grid));
    // The edge between red and green now runs from (32, 16) to (44, 32). At y = 31 it lies at x =
    // 43.25, so 40 shows red and 47 green. Only the four cells touching the moved point change.
    expectColours({
        {Vec2(36, 30), kRed},     // was green
        {Vec2(40, 31), kRed},
        {Vec2(36, 33), kBlue},    // was yellow
        {Vec2(47, 31), kGreen},   // right of the moved edge
        {Vec2(40, 8), kGreen},    // rows of cells away from the point stay
        {Vec2(40, 56), kYellow},
        {Vec2(20, 31), kRed},
        {Vec2(52, 31), kGreen},   // cells beyond the point's neighbours stay
    });
}

TEST_F(NodeGridPictureTest, AMovedTileLeavesTheClearColourInItsOldPlace)
{
    TiledGrid3D* grid = TiledGrid3D::create(Size(4, 4));
    ASSERT_NE(grid, nullptr);
    // The top right tile, drawn last, goes down into the red quarter.
    Quad3 tile = grid->getOriginalTile(Vec2(3, 3));
    // The tile covered 48 to 64 on both axes and now covers 16 to 32. Its neighbours keep their
    // places because no corner is shared.
    for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) *corner -= Vec3(32, 32, 0);
    grid->setTile(Vec2(3, 3), tile);

    // Grey occurs nowhere in the picture, so it can only show where the mesh leaves a hole, at the
    // tile's old place. The later check needs a clear colour that the capture has to restore.
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderFrame(gridNodeOfQuarters(grid));
    const Colour grey{128, 128, 128, 255};
    expectColours({
        {Vec2(56, 56), grey},
        {Vec2(24, 24), kYellow},
        {Vec2(8, 8), kRed},
        {Vec2(40, 40), kYellow},
        {Vec2(40, 8), kGreen},
        {Vec2(8, 40), kBlue},
    });
    std::array<float, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f})) << "the capture put it back";
}

TEST_F(NodeGridPictureTest, AGridSwitchedOffBetweenVisitAndDrawingIsSkipped)
{
    Grid3D* grid = Grid3D::create(Size(4, 4));
    ASSERT_NE(grid, nullptr);
    // The mesh is deformed so that the two ways of drawing differ: through the mesh (36, 30) would
    // be red, drawn straight it is green.
    grid->setVertex(Vec2(2, 2), Vec3(44, 32, 0));
    NodeGrid* node = gridNodeOfQuarters(grid);
    // The steps of renderFrame are written out because the grid has to be switched off after its
    // commands are queued and before they run.
    renderer()->clean();
    node->visit(renderer(), Mat4::IDENTITY, 0);
    grid->setActive(false);
    renderer()->render();
    // Starts at -1 so that a query that wrote nothing is not mistaken for 0, the window's own
    // framebuffer. Any other value would mean that the capture was begun and never ended.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // Drawn straight: undeformed.
    expectColours({{Vec2(36, 30), kGreen}, {Vec2(36, 33), kYellow}});
}

}  // namespace
}  // namespace testing
}  // namespace brim
