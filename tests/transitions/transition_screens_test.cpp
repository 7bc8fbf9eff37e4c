// Every transition kind, seen on screen: the frame is read back at chosen
// moments of a 1 s transition (mid-transition, and a moment in each half of
// the two-phase kinds) and sample pixels that the kind's geometry puts
// clearly inside one scene must show that scene's colour. Then the
// transition runs to its end and hands over: each scene got each enter and
// exit notice once, input is back on, and no helper child is left.

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "transition_test_context.h"
#include "2d/actions/TransitionFades.h"
#include "2d/actions/TransitionMotions.h"
#include "2d/actions/TransitionPageTurn.h"
#include "2d/actions/TransitionProgress.h"
#include "director/EventDispatcher.h"

namespace brim {
namespace testing {
namespace {

struct Sample {
    float x;  // fractions of the window, from the lower left
    float y;
    Colour colour;
};

struct Moment {
    float time;
    std::vector<Sample> samples;
    // When set: how many tiles of the 18 x 12 grid show the incoming scene at their centre.
    int incomingTiles = -1;
};

struct ScreenCase {
    const char* name;
    std::function<Scene*(Scene*)> make;
    std::vector<Moment> moments;
    int tolerance = 6;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) { *out << screen.name; }

template <typename Kind>
std::function<Scene*(Scene*)> kind()
{
    return [](Scene* incoming) -> Scene* { return Kind::create(1.0f, incoming); };
}

// MoveIn and SlideIn ease out with rate 2: at t = 0.5 the move has made
// sqrt(0.5) = 0.7071 of its way, so the edge between the scenes lies at
// 0.7071 or 0.2929 of the window. The markers are avoided unless named.
const ScreenCase kCases[] = {
    // Spins out to half size by t = 0.25 (two full turns by 0.5, so upright at 0.25),
    // the incoming scene the same way back in the second half.
    {"RotoZoom", kind<TransitionRotoZoom>(),
     {{0.25f, {{0.5f, 0.6f, kRed}, {0.1f, 0.5f, kBlack}, {0.9f, 0.9f, kBlack}}},
      {0.75f, {{0.5f, 0.6f, kBlue}, {0.1f, 0.5f, kBlack}, {0.9f, 0.9f, kBlack}}}}},
    // Half size in place at 0.25; at 0.875 the incoming scene has jumped in and is at 3/4 size.
    {"JumpZoom", kind<TransitionJumpZoom>(),
     {{0.25f, {{0.5f, 0.6f, kRed}, {0.1f, 0.5f, kBlack}}},
      {0.875f, {{0.5f, 0.6f, kBlue}, {0.05f, 0.5f, kBlack}, {0.95f, 0.5f, kBlack}}}}},
    {"MoveInL", kind<TransitionMoveInL>(),
     {{0.5f, {{0.05f, 0.6f, kBlue}, {0.69f, 0.6f, kBlue}, {0.73f, 0.6f, kRed}, {0.95f, 0.6f, kRed}}}}},
    {"MoveInR", kind<TransitionMoveInR>(),
     {{0.5f, {{0.05f, 0.6f, kRed}, {0.27f, 0.6f, kRed}, {0.31f, 0.6f, kBlue}, {0.95f, 0.6f, kBlue}}}}},
    {"MoveInT", kind<TransitionMoveInT>(),
     {{0.5f, {{0.6f, 0.05f, kRed}, {0.6f, 0.27f, kRed}, {0.6f, 0.31f, kBlue}, {0.6f, 0.95f, kBlue}}}}},
    {"MoveInB", kind<TransitionMoveInB>(),
     {{0.5f, {{0.6f, 0.05f, kBlue}, {0.6f, 0.69f, kBlue}, {0.6f, 0.73f, kRed}, {0.6f, 0.95f, kRed}}}}},
    // Both scenes move by the same eased distance (the window less half a point).
    {"SlideInL", kind<TransitionSlideInL>(),
     {{0.5f, {{0.05f, 0.6f, kBlue}, {0.69f, 0.6f, kBlue}, {0.73f, 0.6f, kRed}, {0.95f, 0.6f, kRed}}}}},
    {"SlideInR", kind<TransitionSlideInR>(),
     {{0.5f, {{0.05f, 0.6f, kRed}, {0.27f, 0.6f, kRed}, {0.31f, 0.6f, kBlue}, {0.95f, 0.6f, kBlue}}}}},
    {"SlideInT", kind<TransitionSlideInT>(),
     {{0.5f, {{0.6f, 0.05f, kRed}, {0.6f, 0.27f, kRed}, {0.6f, 0.31f, kBlue}, {0.6f, 0.95f, kBlue}}}}},
    {"SlideInB", kind<TransitionSlideInB>(),
     {{0.5f, {{0.6f, 0.05f, kBlue}, {0.6f, 0.69f, kBlue}, {0.6f, 0.73f, kRed}, {0.6f, 0.95f, kRed}}}}},
    // At 0.5 the incoming scene (scale 0.707 about its point at 2/3 of the width) covers
    // x 94..433, y 47..273 and hides the outgoing one (scale 0.3 about 1/3 of the width).
    {"ShrinkGrow", kind<TransitionShrinkGrow>(),
     {{0.5f, {{0.6f, 0.5f, kBlue}, {0.5f, 0.8f, kBlue}, {0.1f, 0.5f, kBlack}, {0.5f, 0.9f, kBlack}}}}},
    // Flips turn about the window's centre: the outgoing scene in the first half, the incoming in the second.
    {"FlipX", kind<TransitionFlipX>(), {{0.25f, {{0.5f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}}}}},
    {"FlipY", kind<TransitionFlipY>(), {{0.25f, {{0.5f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}}}}},
    {"FlipAngular", kind<TransitionFlipAngular>(), {{0.25f, {{0.5f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}}}}},
    {"ZoomFlipX", kind<TransitionZoomFlipX>(), {{0.25f, {{0.5f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}}}}},
    {"ZoomFlipY", kind<TransitionZoomFlipY>(), {{0.25f, {{0.5f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}}}}},
    {"ZoomFlipAngular", kind<TransitionZoomFlipAngular>(),
     {{0.25f, {{0.5f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}}}}},
    // A black layer at opacity 127 at d/4, opaque at d/2, 128 again at 3d/4 over the incoming scene.
    {"Fade", kind<TransitionFade>(),
     {{0.25f, {{0.5f, 0.6f, {128, 0, 0}}, {0.85f, 0.15f, {0, 128, 0}}}},
      {0.5f, {{0.5f, 0.6f, kBlack}}},
      {0.75f, {{0.5f, 0.6f, {0, 0, 128}}}}},
     3},
    {"FadeThroughWhite", [](Scene* in) -> Scene* { return TransitionFade::create(1.0f, in, Color3B(255, 255, 255)); },
     {{0.5f, {{0.5f, 0.6f, {255, 255, 255}}}}}},
    // The outgoing picture (opacity 127 at 0.5) blends over the added incoming picture.
    {"CrossFade", kind<TransitionCrossFade>(), {{0.5f, {{0.5f, 0.6f, {127, 0, 128}}}}}, 3},
    // The page curls from its right edge; its lower left stays flat for the first half.
    {"PageTurn", [](Scene* in) -> Scene* { return TransitionPageTurn::create(1.0f, in, false); },
     {{0.5f, {{0.03f, 0.03f, kRed}, {0.97f, 0.97f, kBlue}}}}},
    {"PageTurnBackwards", [](Scene* in) -> Scene* { return TransitionPageTurn::create(1.0f, in, true); },
     {{0.5f, {{0.03f, 0.03f, kBlue}, {0.97f, 0.97f, kRed}}}}},
    // Half of the 216 tiles are off at 0.5, in an order of the seed's drawing.
    {"TurnOffTiles", kind<TransitionTurnOffTiles>(), {{0.5f, {}, 108}}},
    // Three columns (rows) slide apart by 1/8 of the window in the eased first half, over
    // nothing; in the second half they close with the incoming scene.
    {"SplitCols", kind<TransitionSplitCols>(),
     {{0.25f, {{0.5f, 0.5f, kRed}, {0.17f, 0.5f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}, {0.17f, 0.5f, kBlue}}}}},
    {"SplitRows", kind<TransitionSplitRows>(),
     {{0.25f, {{0.5f, 0.5f, kRed}, {0.5f, 0.83f, kRed}}}, {0.75f, {{0.5f, 0.5f, kBlue}, {0.5f, 0.83f, kBlue}}}}},
    // On the 18 x 12 grid at 0.5 the tiles whose row and column add up to less than 15
    // have shrunk (the corner tile is gone), the others are whole.
    {"FadeTR", kind<TransitionFadeTR>(), {{0.5f, {{0.02f, 0.03f, kBlue}, {0.97f, 0.97f, kRed}}}}},
    {"FadeBL", kind<TransitionFadeBL>(), {{0.5f, {{0.99f, 0.99f, kBlue}, {0.03f, 0.03f, kRed}}}}},
    // Rows below the sixth shrink in height, the bottom one is gone.
    {"FadeUp", kind<TransitionFadeUp>(), {{0.5f, {{0.5f, 0.03f, kBlue}, {0.5f, 0.97f, kRed}}}}},
    {"FadeDown", kind<TransitionFadeDown>(), {{0.5f, {{0.5f, 0.99f, kBlue}, {0.5f, 0.03f, kRed}}}}},
    // At 50 % the outgoing picture (with its marker the right way up) covers the right half
    // (CCW), the left half (CW), the right half (horizontal), the lower half (vertical), or
    // the central box of half the size (out-in); in-out grows the incoming picture there.
    {"ProgressRadialCCW", kind<TransitionProgressRadialCCW>(),
     {{0.5f, {{0.25f, 0.6f, kBlue}, {0.75f, 0.6f, kRed}, {0.85f, 0.15f, kGreen}}}}},
    {"ProgressRadialCW", kind<TransitionProgressRadialCW>(),
     {{0.5f, {{0.25f, 0.6f, kRed}, {0.75f, 0.6f, kBlue}, {0.85f, 0.15f, kBlue}}}}},
    {"ProgressHorizontal", kind<TransitionProgressHorizontal>(),
     {{0.5f, {{0.25f, 0.6f, kBlue}, {0.6f, 0.6f, kRed}, {0.85f, 0.15f, kGreen}}}}},
    {"ProgressVertical", kind<TransitionProgressVertical>(),
     {{0.5f, {{0.5f, 0.75f, kBlue}, {0.5f, 0.4f, kRed}, {0.85f, 0.15f, kGreen}}}}},
    {"ProgressOutIn", kind<TransitionProgressOutIn>(),
     {{0.5f, {{0.5f, 0.6f, kRed}, {0.1f, 0.5f, kBlue}, {0.85f, 0.15f, kBlue}}}}},
    {"ProgressInOut", kind<TransitionProgressInOut>(),
     {{0.5f, {{0.5f, 0.6f, kBlue}, {0.375f, 0.375f, kYellow}, {0.1f, 0.5f, kRed}, {0.85f, 0.15f, kGreen}}}}},
};

class TransitionScreensTest : public TransitionTestContext, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Tiles of the 18 x 12 grid whose centre shows the incoming scene (blue or its yellow marker).
    static int tilesShowingIncoming()
    {
        int count = 0;
        for (int column = 0; column < 18; ++column) {
            for (int row = 0; row < 12; ++row) {
                const Colour colour = pixelAt((column + 0.5f) / 18, (row + 0.5f) / 12);
                if (near(colour, kBlue, 6) || near(colour, kYellow, 6)) ++count;
            }
        }
        return count;
    }
};

TEST_P(TransitionScreensTest, ShowsEachSceneWhereItsGeometryPutsItThenHandsOver)
{
    const ScreenCase& screen = GetParam();
    runOutgoing();
    Scene* transition = screen.make(incoming);
    ASSERT_NE(transition, nullptr);
    const Held held(transition);  // looked at after the director let go of it
    startWith(transition);
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());

    for (const Moment& moment : screen.moments) {
        advanceTo(moment.time);
        bool failed = false;
        for (const Sample& sample : moment.samples) {
            const auto result = near(pixelAt(sample.x, sample.y), sample.colour, screen.tolerance);
            EXPECT_TRUE(result) << "at t = " << moment.time << ", (" << sample.x << ", " << sample.y << ")";
            failed = failed || !result;
        }
        if (moment.incomingTiles >= 0) {
            const int tiles = tilesShowingIncoming();
            EXPECT_EQ(tiles, moment.incomingTiles) << "at t = " << moment.time;
            failed = failed || tiles != moment.incomingTiles;
        }
        if (failed) {
            ADD_FAILURE() << "screenshot: "
                          << saveScreenshot(std::string("transition-") + screen.name + "-" +
                                            std::to_string(int(moment.time * 1000)));
        }
    }

    runToIncoming();
    Director* director = Director::getInstance();
    ASSERT_EQ(director->getRunningScene(), incoming);
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(outgoing->isVisible()) << "visible again after the hand-over";
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_EQ(incoming->getPosition(), Vec2(0, 0));
    EXPECT_EQ(incoming->getScale(), 1.0f);
    EXPECT_EQ(transition->getChildByTag(kFadeLayerTag), nullptr);
    EXPECT_EQ(transition->getChildByTag(kProgressNodeTag), nullptr);
    const int outgoingNotices[] = {outgoing->enters, outgoing->enterFinishes, outgoing->exitStarts, outgoing->exits};
    const int incomingNotices[] = {incoming->enters, incoming->enterFinishes, incoming->exitStarts, incoming->exits};
    EXPECT_THAT(outgoingNotices, ::testing::ElementsAre(1, 1, 1, 1)) << "enter, enter finished, exit started, exit";
    EXPECT_THAT(incomingNotices, ::testing::ElementsAre(1, 1, 0, 0)) << "enter, enter finished, exit started, exit";

    // The incoming scene is drawn as itself now.
    drawFrame();
    EXPECT_TRUE(near(pixelAt(0.5f, 0.6f), kBlue, 2));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TransitionScreensTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace testing
}  // namespace brim
