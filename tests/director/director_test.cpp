/*
 * Drives a real Director against a window-less view and checks its frame steps, scene stack,
 * projections, matrix stacks and sizes. Scenes, event listeners and the fake view can write into
 * one shared journal, so a test compares the order of calls across objects as a single list. Scene
 * changes are requests that take effect in a later drawn frame, which is why tests change the
 * stack, draw a frame and then read the journal. Frames with a zero delta are skipped, so tests
 * first use up the skipped frame that follows a start, a pause or a resume.
 */
#include "director/Director.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "director/EventCustom.h"
#include "director/EventDispatcher.h"
#include "director/Scheduler.h"
#include "../support/LogCapture.h"
#include "director_with_view.h"
#include "foundation/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace {

using Journal = std::vector<std::string>;

// A scene that writes its lifecycle calls and visits into a journal.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(Journal* journal, const std::string& name)
    {
        // The autoreleased scene lasts until the pool is cleared, which mainLoop does, so it must
        // be handed to the Director before the next frame. The journal is a borrowed pointer and
        // has to outlive the scene.
        auto* scene = new RecordingScene(journal, name);
        scene->init();
        scene->autorelease();
        return scene;
    }

    // Each override writes its note before calling the base, so the journal shows when a call
    // reached the scene, ahead of whatever the base call sets off.
    void onEnter() override { note("enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { note("entered"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("exiting"); Scene::onExitTransitionDidStart(); }
    void onExit() override { note("exit"); Scene::onExit(); }
    void cleanup() override { note("cleanup"); Scene::cleanup(); }
    void visit(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        note("visit");
        Scene::visit(renderer, transform, flags);
    }

private:
    RecordingScene(Journal* journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    void note(const char* what) { _journal->push_back(_name + ":" + what); }

    Journal* _journal;
    std::string _name;
};

class DirectorTest : public testing::DirectorWithViewTest {
protected:
    // Draws one frame that is not skipped: the clock must have moved on.
    void drawFrame()
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        director->mainLoop();
    }

    // Starts the scene and lets the first, skipped frame pass.
    void start(Scene* scene)
    {
        // After this the scene is on the stack but has not entered yet: the skipped frame makes no
        // switch. A test that needs a running scene draws one more frame.
        director->runWithScene(scene);
        director->mainLoop();
    }

    void listen(const char* eventName, const std::string& note)
    {
        director->getEventDispatcher()->addCustomEventListener(eventName, [this, note](EventCustom* event) {
            EXPECT_EQ(event->getUserData(), director);
            journal.push_back(note);
        });
    }

    Journal journal;
};

TEST_F(DirectorTest, FrameRunsItsStepsInOrder)
{
    // The address of this variable serves as the key of the scheduled update; its value is not
    // used. The update is unscheduled at the end, before the variable goes out of scope.
    int updateTarget = 0;
    director->getScheduler()->scheduleFrameUpdate([this](float) { journal.push_back("update"); }, &updateTarget, 0,
                                                  false);
    listen(Director::EVENT_AFTER_UPDATE, "after_update");
    listen(Director::EVENT_AFTER_VISIT, "after_visit");
    listen(Director::EVENT_AFTER_DRAW, "after_draw");
    // The view writes to the same journal, which is where the "input" and "swap" entries around
    // the frame come from.
    view->journal = &journal;
    director->setNotificationNode(RecordingScene::create(&journal, "note"));

    director->runWithScene(RecordingScene::create(&journal, "scene"));
    director->mainLoop();
    EXPECT_TRUE(journal.empty()) << "the first frame after starting has delta 0 and is skipped";
    EXPECT_EQ(director->getTotalFrames(), 0u);

    drawFrame();

    // The waiting scene is switched in after the update step, so "update" comes before
    // "scene:enter". The notification node gets a visit after the scene's, but no enter call.
    EXPECT_EQ(journal, (Journal{"input", "update", "after_update", "scene:enter", "scene:entered", "scene:visit",
                                "after_visit", "note:visit", "after_draw", "swap"}));
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_GT(director->getDeltaTime(), 0.0f);
    director->getScheduler()->unscheduleUpdate(&updateTarget);
}

TEST_F(DirectorTest, EveryFrameClearsTheAutoreleasePoolUnlessTheAnimationIsStopped)
{
    start(Scene::create());
    Node* autoreleased = Node::create();
    // The pool holds one reference and the test adds a second. A count of 1 later therefore means
    // that the pool was cleared, and the node is still alive to be asked.
    autoreleased->retain();
    ASSERT_EQ(autoreleased->getReferenceCount(), 2u);

    director->stopAnimation();
    drawFrame();
    EXPECT_EQ(autoreleased->getReferenceCount(), 2u);

    director->startAnimation();
    director->mainLoop();  // skipped for its zero delta, yet the pool is cleared
    EXPECT_EQ(autoreleased->getReferenceCount(), 1u);
    autoreleased->release();
}

TEST_F(DirectorTest, PauseKeepsDrawingWithoutUpdatesAndResumeSkipsOneFrame)
{
    start(Scene::create());
    int updates = 0;
    int target = 0;
    director->getScheduler()->scheduleFrameUpdate([&](float) { ++updates; }, &target, 0, false);
    listen(Director::EVENT_AFTER_UPDATE, "after_update");
    listen(Director::EVENT_AFTER_DRAW, "after_draw");
    const double interval = director->getAnimationInterval();

    director->pause();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25);
    director->mainLoop();  // the interval change restarted the animation: skipped
    drawFrame();
    EXPECT_EQ(updates, 0);
    // The drawn frame leaves out both the update and its after_update event, while after_draw
    // still arrives.
    EXPECT_EQ(journal, (Journal{"after_draw"}));

    const unsigned framesBefore = director->getTotalFrames();
    director->resume();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), interval);
    // The sleep inside drawFrame makes no difference here: resuming forces the next delta to 0
    // however much time has passed.
    drawFrame();
    EXPECT_EQ(director->getTotalFrames(), framesBefore) << "the first frame after resuming has delta 0";
    drawFrame();
    EXPECT_EQ(updates, 1);
    director->getScheduler()->unscheduleUpdate(&target);
}

// Scene stack --------------------------------------------------------------

TEST_F(DirectorTest, PushedSceneLeavesTheRunningOneAloneAndPopReturnsToIt)
{
    start(RecordingScene::create(&journal, "a"));
    drawFrame();
    journal.clear();

    director->pushScene(RecordingScene::create(&journal, "b"));
    drawFrame();
    // There is no "a:cleanup", because a stays on the stack to be returned to. A popped scene does
    // get cleanup, as b does below.
    EXPECT_EQ(journal, (Journal{"a:exiting", "a:exit", "b:enter", "b:entered", "b:visit"}));
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    journal.clear();
    director->popScene();
    drawFrame();
    EXPECT_EQ(journal, (Journal{"b:exiting", "b:exit", "b:cleanup", "a:enter", "a:entered", "a:visit"}));
}

TEST_F(DirectorTest, SecondReplacementBeforeAFrameCleansUpTheFirst)
{
    start(RecordingScene::create(&journal, "a"));
    drawFrame();
    journal.clear();

    director->replaceScene(RecordingScene::create(&journal, "b"));
    director->replaceScene(RecordingScene::create(&journal, "c"));
    // The second call drops b at once, without waiting for a frame. The running scene a is still
    // on screen and gets its exit and cleanup only at the switch.
    EXPECT_EQ(journal, (Journal{"b:cleanup"})) << "b never ran, so it gets no exit";
    drawFrame();

    EXPECT_EQ(journal, (Journal{"b:cleanup", "a:exiting", "a:exit", "a:cleanup", "c:enter", "c:entered", "c:visit"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PopToSceneStackLevelCleansUpWhatItDrops)
{
    Scene* root = RecordingScene::create(&journal, "a");
    start(root);
    director->pushScene(RecordingScene::create(&journal, "b"));
    director->pushScene(RecordingScene::create(&journal, "c"));
    // Both pushes come before any drawn frame, so this one switches straight to c. That makes c
    // the running scene, with b waiting between it and the root.
    drawFrame();
    journal.clear();

    director->popToSceneStackLevel(3);  // not below the stack size: nothing happens
    EXPECT_EQ(director->getSceneStackSize(), 3u);

    director->popToRootScene();
    // Levels above the root are dropped: b is not running and is cleaned up at once, while c must
    // first exit, which happens in the next drawn frame.
    EXPECT_EQ(journal, (Journal{"b:cleanup"})) << "the running scene waits for the switch";
    drawFrame();
    EXPECT_EQ(journal, (Journal{"b:cleanup", "c:exiting", "c:exit", "c:cleanup", "a:enter", "a:entered", "a:visit"}));
    EXPECT_EQ(director->getRunningScene(), root);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirectorAtTheNextFrame)
{
    start(RecordingScene::create(&journal, "a"));
    drawFrame();
    journal.clear();
    view->journal = &journal;

    director->popScene();
    director->mainLoop();
    // The Director has already been ended by its own frame, so TearDown must not end it a second
    // time.
    purged = true;

    // This frame purges instead of drawing, so there is no "input" or "swap". Unlike a switch
    // between scenes, it also gives no "a:exiting".
    EXPECT_EQ(journal, (Journal{"a:exit", "a:cleanup", "end"}));
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getReferenceCount(), 1u) << "only the test's own reference remains";
}

TEST_F(DirectorTest, NullScenesAreRefusedWithALogLineAndLeaveTheStackAlone)
{
    Scene* running = RecordingScene::create(&journal, "a");
    start(running);
    drawFrame();

    struct Case {
        std::string refusal;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"Director: runWithScene needs a scene; nothing starts\n", [this] { director->runWithScene(nullptr); }},
        {"Director: pushScene needs a scene; the scene stack is left as it is\n",
         [this] { director->pushScene(nullptr); }},
        {"Director: replaceScene needs a scene; the scene stack is left as it is\n",
         [this] { director->replaceScene(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        journal.clear();
        testing::LogCapture log;
        c.call();
        EXPECT_EQ(log.take(), std::vector<std::string>{c.refusal});
        drawFrame();
        // A lone visit shows that no switch was left pending by the refused call: a switch would
        // have added exit or enter notes.
        EXPECT_EQ(journal, (Journal{"a:visit"}));
        EXPECT_EQ(director->getRunningScene(), running);
        EXPECT_EQ(director->getSceneStackSize(), 1u);
    }
}

TEST_F(DirectorTest, ServiceSettersSwapReferences)
{
    Scheduler* own = director->getScheduler();
    // The test's reference keeps the original scheduler alive while the replacement is installed,
    // so that it can be put back.
    own->retain();
    const unsigned before = own->getReferenceCount();
    director->setScheduler(own);
    // Setting the scheduler already in use must leave its count as it was; releasing it without a
    // matching retain would show here.
    EXPECT_EQ(own->getReferenceCount(), before);

    auto* replacement = new Scheduler();
    director->setScheduler(replacement);
    // One reference comes from new and one from the Director. The original loses the Director's
    // reference in the same call.
    EXPECT_EQ(replacement->getReferenceCount(), 2u);
    EXPECT_EQ(own->getReferenceCount(), before - 1);

    director->setScheduler(own);
    EXPECT_EQ(replacement->getReferenceCount(), 1u);
    replacement->release();
    own->release();
}

// Projection and matrix stacks -------------------------------------------------

void expectMatrixNear(const Mat4& actual, const Mat4& expected)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
    }
}

TEST_F(DirectorTest, TwoDimensionalProjectionMapsWindowPointsOntoTheDesignArea)
{
    int changes = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&](EventCustom*) { ++changes; });
    director->setProjection(Director::Projection::_2D);

    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(0, 960, 0, 640, -1024, 1024, &orthographic);
    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), orthographic);
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW).isIdentity());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view->viewport.width, 960);
    EXPECT_EQ(view->viewport.height, 640);

    // Window y runs down and GL y runs up, so y becomes 640 - y and x stays: (100, 40) maps to
    // (100, 600). The centre maps to itself, and each pair is checked in both directions.
    const struct {
        Vec2 ui;
        Vec2 gl;
    } points[] = {{{0, 0}, {0, 640}}, {{480, 320}, {480, 320}}, {{960, 640}, {960, 0}}, {{100, 40}, {100, 600}}};
    for (const auto& p : points) {
        const Vec2 gl = director->convertToGL(p.ui);
        EXPECT_NEAR(gl.x, p.gl.x, 1e-3f);
        EXPECT_NEAR(gl.y, p.gl.y, 1e-3f);
        const Vec2 ui = director->convertToUI(p.gl);
        EXPECT_NEAR(ui.x, p.ui.x, 1e-3f);
        EXPECT_NEAR(ui.y, p.ui.y, 1e-3f);
    }
}

TEST_F(DirectorTest, ThreeDimensionalProjectionShowsTheDesignAreaAtDepthZero)
{
    director->setProjection(Director::Projection::_3D);
    EXPECT_FLOAT_EQ(director->getZEye(), 640 / 1.1566f);
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);

    // The eye distance frames the design area to within a fraction of a point.
    const Vec2 corner = director->convertToUI(Vec2(0, 0));
    // The depth-0 plane is framed by a factor of about 0.99836, so GL (0, 0) lands near (-0.79,
    // 640.53). The tolerance of one point allows for that; the round trip below cancels the factor
    // and can be held to 0.01.
    EXPECT_NEAR(corner.x, 0, 1.0f);
    EXPECT_NEAR(corner.y, 640, 1.0f);
    const Vec2 back = director->convertToGL(Vec2(123, 456));
    const Vec2 there = director->convertToUI(back);
    EXPECT_NEAR(there.x, 123, 1e-2f);
    EXPECT_NEAR(there.y, 456, 1e-2f);
}

TEST_F(DirectorTest, AClickMapsOntoTheGLPointDrawnUnderItEvenNearTheEdges)
{
    auto* wide = new testing::FakeGLView(Size(1136, 640));
    director->setOpenGLView(wide);
    director->setProjection(Director::Projection::_3D);
    // The eye distance frames the depth-0 plane slightly larger than the window:
    // a window point lies this factor nearer the centre in GL units.
    const double framing = (640.0 / 1.1566) * std::tan(M_PI / 6.0) / 320.0;
    for (const Vec2& click : {Vec2(100, 100), Vec2(0, 0), Vec2(1136, 640), Vec2(1135, 1), Vec2(568, 320)}) {
        const Vec2 gl = director->convertToGL(click);
        EXPECT_NEAR(gl.x, 568.0 + (click.x - 568.0) * framing, 0.01) << click.x << "," << click.y;
        EXPECT_NEAR(gl.y, 320.0 + (320.0 - click.y) * framing, 0.01) << click.x << "," << click.y;
        const Vec2 back = director->convertToUI(gl);
        EXPECT_NEAR(back.x, click.x, 0.01);
        EXPECT_NEAR(back.y, click.y, 0.01);
    }
    // The fixture's view goes back in before the test gives up its reference to the wide one, so
    // TearDown finds the view it set up.
    director->setOpenGLView(view);
    wide->release();
}

TEST_F(DirectorTest, CustomProjectionKeepsTheMatricesButStillAnnouncesTheChange)
{
    director->setProjection(Director::Projection::_2D);
    // Held by value, so it keeps the matrix from before the switch. The listener is added after
    // the 2D projection is set and therefore counts the CUSTOM change alone.
    const Mat4 projection = director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    int changes = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&](EventCustom*) { ++changes; });

    director->setProjection(Director::Projection::CUSTOM);

    expectMatrixNear(director->getMatrix(MatrixStackType::MATRIX_STACK_PROJECTION), projection);
    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
    EXPECT_EQ(changes, 1);
}

TEST_F(DirectorTest, MatrixStacksPushPopAndIgnoreUnknownKinds)
{
    const auto modelView = MatrixStackType::MATRIX_STACK_MODELVIEW;
    const auto unknown = static_cast<MatrixStackType>(7);
    Mat4 translation;
    Mat4::createTranslation(1, 2, 3, &translation);

    director->pushMatrix(modelView);
    director->loadMatrix(modelView, translation);
    // Two translations by (1, 2, 3) add up to (2, 4, 6), whose parts sit in elements 12 to 14.
    director->multiplyMatrix(modelView, translation);
    EXPECT_FLOAT_EQ(director->getMatrix(modelView).m[12], 2);

    // Both calls must do nothing. A load that fell through to the model-view stack would turn the
    // 6 below into 0, and a push that did so would leave the translation on top after the single
    // pop.
    director->loadIdentityMatrix(unknown);
    director->pushMatrix(unknown);
    EXPECT_FLOAT_EQ(director->getMatrix(unknown).m[14], 6) << "unknown kinds read the model-view top";

    director->popMatrix(modelView);
    EXPECT_TRUE(director->getMatrix(modelView).isIdentity());
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MATRIX_STACK_TEXTURE).isIdentity());
}

TEST_F(DirectorTest, PopWithoutPushIsRefusedAndTheStackStaysDrawable)
{
    Mat4 translation;
    Mat4::createTranslation(4, 5, 6, &translation);
    for (auto type : {MatrixStackType::MATRIX_STACK_MODELVIEW, MatrixStackType::MATRIX_STACK_PROJECTION,
                      MatrixStackType::MATRIX_STACK_TEXTURE}) {
        director->loadMatrix(type, translation);
        testing::LogCapture logs;
        director->popMatrix(type);
        // No push came before, so each stack holds just its bottom matrix, and both pops must be
        // refused. The 5 checked below is the y part of the loaded translation.
        director->popMatrix(type);
        EXPECT_EQ(logs.take().size(), 2u) << "each refused pop is logged";
        EXPECT_FLOAT_EQ(director->getMatrix(type).m[13], 5) << "the bottom matrix stays";
        director->pushMatrix(type);
        director->popMatrix(type);
        EXPECT_FLOAT_EQ(director->getMatrix(type).m[13], 5);
    }
    // There is no assertion here: the frame just has to complete using the stacks left by the
    // refused pops.
    director->drawScene();
}

TEST_F(DirectorTest, SizesFollowTheViewAndTheContentScale)
{
    EXPECT_EQ(director->getWinSize().width, 960);
    director->setContentScaleFactor(2.0f);
    // Pixel sizes are the window size times the factor, 960 * 2 = 1920 and 640 * 2 = 1280, while
    // the visible size stays in points.
    EXPECT_EQ(director->getWinSizeInPixels().width, 1920);
    EXPECT_EQ(director->getWinSizeInPixels().height, 1280);
    EXPECT_EQ(director->getVisibleSize().height, 640);
}

TEST(DirectorWithoutViewTest, PointConversionsAnswerZeroWithALogLine)
{
    Director* director = Director::getInstance();
    // This test has no fixture, so it depends on earlier tests in the same process having removed
    // their view from the Director.
    ASSERT_EQ(director->getOpenGLView(), nullptr);
    {
        testing::LogCapture log;
        EXPECT_EQ(director->convertToGL(Vec2(10, 20)), Vec2::ZERO);
        EXPECT_EQ(director->convertToUI(Vec2(10, 20)), Vec2::ZERO);
        EXPECT_EQ(log.take(), (std::vector<std::string>{
                                  "Director: convertToGL needs a view; the point converts to zero\n",
                                  "Director: convertToUI needs a view; the point converts to zero\n"}));
    }
    // Ending takes effect in the next mainLoop. The test holds no reference of its own, so the
    // pointer must not be used after that call.
    director->end();
    director->mainLoop();
}

}  // namespace
}  // namespace brim
