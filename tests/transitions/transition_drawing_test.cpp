// How transitions draw: the order in which the two scenes are visited,
// the grids the tile and page-turn kinds break a scene up with on
// landscape and portrait windows, and the depth offset the page turn
// turns on around its second page.

#include <gmock/gmock.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "transition_test_context.h"
#include "2d/GridBase.h"
#include "2d/NodeGrid.h"
#include "2d/actions/TransitionFades.h"
#include "2d/actions/TransitionMotions.h"
#include "2d/actions/TransitionPageTurn.h"
#include "renderer/CustomCommand.h"

namespace brim {
namespace testing {
namespace {

using ::testing::ElementsAre;

// A node that notes, when the renderer reaches it, its name and the depth
// offset state of the moment.
class RenderProbe : public Node {
public:
    // The journal is not owned and has to outlive the probe. The command's function captures this,
    // so the probe in turn must still exist when the renderer runs it.
    RenderProbe(std::string name, std::vector<std::string>* journal) : _name(std::move(name)), _journal(journal)
    {
        // The function runs while the renderer works through its commands, not inside draw(), so
        // it reads the GL state that is in force at this node's turn.
        _command.func = [this] {
            GLfloat factor = 0;
            GLfloat units = 0;
            glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
            glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
            // An entry looks like "outgoing offset -20 -20": name, whether the offset is enabled,
            // factor, units. The conversion to int drops fractions, which keeps the text easy to
            // compare.
            _journal->push_back(_name + (glIsEnabled(GL_POLYGON_OFFSET_FILL) ? " offset " : " no offset ") +
                                std::to_string(int(factor)) + " " + std::to_string(int(units)));
        };
    }

    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        // The renderer is given the address of the member, not of a local, because the command is
        // run after draw() has returned.
        _command.init(_globalZOrder);
        renderer->addCommand(&_command);
    }
    using Node::draw;

private:
    std::string _name;
    std::vector<std::string>* _journal;
    CustomCommand _command;
};

// Kinds with their grid nodes in view.
template <typename Kind>
class GridProbe : public Kind {
public:
    // Hides the create() of the kind, so that the caller gets the probe type with gridSize(). The
    // result is autoreleased, and a test that needs it for longer has to hold it.
    static GridProbe* create(float duration, Scene* scene)
    {
        auto* probe = new GridProbe();
        probe->initWithDuration(duration, scene);
        probe->autorelease();
        return probe;
    }
    // The grid is used without a null check, so ask only once the transition has been started.
    Size gridSize() const { return this->_gridProxy->getGrid()->getGridSize(); }
};

// The page turn has two proxies, one per scene, and takes a direction, so the GridProbe template
// does not fit it.
class PageTurnProbe : public TransitionPageTurn {
public:
    static PageTurnProbe* create(float duration, Scene* scene, bool backwards)
    {
        auto* probe = new PageTurnProbe();
        probe->initWithDuration(duration, scene, backwards);
        probe->autorelease();
        return probe;
    }
    NodeGrid* incomingProxy() const { return _incomingProxy; }
    NodeGrid* outgoingProxy() const { return _outgoingProxy; }
    Size gridSize() const
    {
        // Only the page that turns is asked for its grid: the incoming one backwards, the outgoing
        // one forwards.
        NodeGrid* turning = _backwards ? _incomingProxy : _outgoingProxy;
        return turning->getGrid()->getGridSize();
    }
};

class TransitionDrawingTest : public TransitionTestContext {
protected:
    void SetUp() override
    {
        // The context is set up first, so that its scenes are ready to take the probes.
        TransitionTestContext::SetUp();
        addProbe(outgoing, "outgoing");
        addProbe(incoming, "incoming");
    }

    void addProbe(Scene* scene, const std::string& name)
    {
        auto* probe = new RenderProbe(name, &journal);
        scene->addChild(probe, 100);
        // The scene retains its child, so giving up the reference from new leaves the scene as
        // owner.
        probe->release();
    }

    // What one frame at the current progress rendered.
    std::vector<std::string> renderedInOneFrame()
    {
        // Clearing first limits the result to this one frame; entries from earlier frames would
        // otherwise precede it.
        journal.clear();
        drawFrame();
        return journal;
    }

    // Gives the window another design size until the test ends.
    static void resizeWindow(const Size& size)
    {
        s_view->designSize = size;
        Director::getInstance()->updateDesignResolutionSize();
    }

    void TearDown() override
    {
        TransitionTestContext::TearDown();
        // The view is shared between tests, so the usual size is restored even when a test stopped
        // early at a failed assertion.
        resizeWindow(Size(kWidth, kHeight));
    }

    // The probes point at this vector, so it has to stay in place for as long as they can be
    // drawn.
    std::vector<std::string> journal;
};

TEST_F(TransitionDrawingTest, SlidesFromTheRightDrawTheIncomingSceneOnTopAndFromTheLeftBelow)
{
    const struct {
        const char* kind;
        // Lambdas without captures convert to this pointer type, which lets one table hold the
        // create functions of different classes.
        Scene* (*create)(float, Scene*);
        // The scene listed second is painted over the first: the incoming one ends up on top for
        // SlideInR and SlideInB, the outgoing one for SlideInL and FadeUp.
        std::vector<std::string> order;
    } cases[] = {
        {"SlideInL", [](float d, Scene* s) -> Scene* { return TransitionSlideInL::create(d, s); },
         {"incoming no offset 0 0", "outgoing no offset 0 0"}},
        {"SlideInR", [](float d, Scene* s) -> Scene* { return TransitionSlideInR::create(d, s); },
         {"outgoing no offset 0 0", "incoming no offset 0 0"}},
        {"SlideInB", [](float d, Scene* s) -> Scene* { return TransitionSlideInB::create(d, s); },
         {"outgoing no offset 0 0", "incoming no offset 0 0"}},
        {"FadeUp", [](float d, Scene* s) -> Scene* { return TransitionFadeUp::create(d, s); },
         {"incoming no offset 0 0", "outgoing no offset 0 0"}},
    };
    for (const auto& c : cases) {
        runOutgoing();
        Scene* transition = c.create(1.0f, incoming);
        startWith(transition);
        EXPECT_EQ(renderedInOneFrame(), c.order) << c.kind;
        // Each case finishes its transition, so the next one starts from the outgoing scene again
        // and not in the middle of a change.
        runToIncoming();
    }
}

TEST_F(TransitionDrawingTest, TileGridsKeepTwelveRowsAndSquareTilesOnLandscapeAndPortraitWindows)
{
    // Tiles keep 12 rows and take their columns from the aspect ratio: 12 * 960 / 640 = 18, and 12
    // * 640 / 1136 = 6.76, cut to 6. The page grid has 16 cells along the longer side and 12 along
    // the shorter.
    const struct {
        Size window;
        Size tiles;
        Size page;
    } windows[] = {
        {Size(960, 640), Size(18, 12), Size(16, 12)},
        {Size(640, 1136), Size(6, 12), Size(12, 16)},
    };
    for (const auto& w : windows) {
        // The size has to change before the transitions are made, since their grids are expected
        // to follow it.
        resizeWindow(w.window);
        runOutgoing();
        auto* tiles = GridProbe<TransitionTurnOffTiles>::create(1.0f, incoming);
        startWith(tiles);
        EXPECT_EQ(tiles->gridSize(), w.tiles) << "turn-off tiles on " << w.window.width << " x " << w.window.height;
        runToIncoming();

        runOutgoing();
        auto* fading = GridProbe<TransitionFadeBL>::create(1.0f, incoming);
        startWith(fading);
        EXPECT_EQ(fading->gridSize(), w.tiles) << "fading tiles on " << w.window.width << " x " << w.window.height;
        runToIncoming();

        runOutgoing();
        auto* page = PageTurnProbe::create(1.0f, incoming, false);
        startWith(page);
        EXPECT_EQ(page->gridSize(), w.page) << "page turn on " << w.window.width << " x " << w.window.height;
        runToIncoming();
    }
}

TEST_F(TransitionDrawingTest, ThePageDrawnSecondGetsTheDepthOffsetAndNothingAfterItDoes)
{
    runOutgoing();
    auto* forwards = PageTurnProbe::create(1.0f, incoming, false);
    const Held heldForwards(forwards);
    startWith(forwards);
    advanceTo(0.5f);
    // Forwards the outgoing page is the one that curls, so it is drawn second, over the incoming
    // scene, and carries the offset.
    EXPECT_THAT(renderedInOneFrame(), ElementsAre("incoming no offset 0 0", "outgoing offset -20 -20"));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL)) << "off again after the frame";
    runToIncoming();

    // Backwards the incoming page curls back in over the outgoing one, hidden until its turn starts.
    runOutgoing();
    auto* backwards = PageTurnProbe::create(1.0f, incoming, true);
    // The proxies are still read after the transition has given way to the incoming scene, so the
    // probe must be kept alive beyond that.
    const Held heldBackwards(backwards);
    // The scene is replaced directly and drawn once, without startWith(), to catch the state
    // before the turn has taken a step.
    Director::getInstance()->replaceScene(backwards);
    drawFrame();
    EXPECT_FALSE(backwards->incomingProxy()->isVisible()) << "hidden until its first step";
    // This frame gives the turn its first step, which makes the incoming page visible.
    frame();
    EXPECT_TRUE(backwards->incomingProxy()->isVisible());
    EXPECT_THAT(renderedInOneFrame(), ElementsAre("outgoing no offset 0 0", "incoming offset -20 -20"));
    runToIncoming();
    EXPECT_EQ(backwards->incomingProxy()->getTarget(), nullptr) << "targets cleared on exit";
    EXPECT_EQ(backwards->outgoingProxy()->getTarget(), nullptr);
}

}  // namespace
}  // namespace testing
}  // namespace brim
