/*
 * Runs an Application's main loop without a window and checks how it starts, ends and lets go of
 * its objects. TestApplication installs a fake view and a scene at launch, then hands over to
 * onLaunched, where a test scripts the view's polls and swaps; run() follows that script until the
 * loop ends. Afterwards the tests look at the return value, the view's call list and the reference
 * counts. Tests that leave the Director unpurged end it themselves, with end() and then one
 * mainLoop(). The locale tests work on the environment variables, which their fixture saves and
 * restores.
 */
#include "platform/Application.h"

#include "2d/Scene.h"
#include "director/Director.h"
#include "fake_gl_view.h"
#include "platform/linux/PlatformClock.h"
#include "platform/linux/PlatformLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace brim {
namespace {

using testing::FakeGLView;

// An application whose launch installs a window-less view and a scene.
class TestApplication : public Application {
public:
    // Returning false here makes run() give up with 0 before any frame.
    bool onLaunchFinished() override
    {
        if (!launchSucceeds) {
            return false;
        }
        Director* director = Director::getInstance();
        // After the release below, view is a plain pointer that lives as long as the Director
        // holds the object; a test that looks at it after run() has to retain it in onLaunched.
        view = new FakeGLView();
        director->setOpenGLView(view);
        view->release();  // the Director holds it
        director->setAnimationInterval(1.0 / 1000);
        director->runWithScene(Scene::create());
        if (onLaunched) {
            onLaunched(director);
        }
        return true;
    }
    void onEnterBackground() override {}
    void onEnterForeground() override {}

    bool launchSucceeds = true;
    FakeGLView* view = nullptr;
    // Called last in the launch, when the view and the scene are set but the loop has not begun.
    std::function<void(Director*)> onLaunched;
};

TEST(ApplicationTest, FailedLaunchReturnsZeroWithoutAFrame)
{
    TestApplication app;
    app.launchSucceeds = false;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(Application::getInstance(), &app);
}

TEST(ApplicationTest, ClosingTheWindowEndsAndPurgesTheDirector)
{
    TestApplication app;
    int swaps = 0;
    app.onLaunched = [&](Director*) {
        app.view->retain();  // observe the view past the purge
        app.view->onSwap = [&] { ++swaps; };
        // The close request comes with the fifth poll, which fixes the number of frames.
        app.view->onPoll = [&] { app.view->shouldClose = app.view->polls >= 5; };
    };

    EXPECT_EQ(app.run(), 1);

    // Five loop frames, the first skipped for its zero delta; the purge draws nothing.
    EXPECT_EQ(swaps, 4);
    EXPECT_EQ(app.view->calls.back(), "end");
    // The one reference left is the test's own, taken in onLaunched.
    EXPECT_EQ(app.view->getReferenceCount(), 1u) << "the Director and the loop let go of the view";
    app.view->release();
}

TEST(ApplicationTest, DirectorEndedInsideTheLoopMakesThatFrameTheLast)
{
    TestApplication app;
    app.onLaunched = [&](Director* director) {
        app.view->retain();
        // The director pointer is a parameter of the enclosing lambda and gone when that returns,
        // so it is captured by value; app outlives the loop and can be a reference.
        app.view->onPoll = [&app, director] {
            if (app.view->polls == 3) {
                // end() only marks the Director; the purge happens in a later frame, so polling
                // goes on from 3 to 4.
                director->end();
            }
        };
    };

    EXPECT_EQ(app.run(), 1);

    EXPECT_EQ(app.view->polls, 4) << "the purge frame is the last";
    EXPECT_EQ(app.view->calls.back(), "end");
    app.view->release();
}

TEST(ApplicationTest, WindowClosingWithoutAReadyContextSkipsTheFinalPurge)
{
    TestApplication app;
    Director* director = nullptr;
    app.onLaunched = [&](Director* d) {
        director = d;
        director->retain();
        app.view->retain();
        app.view->onPoll = [&] {
            // Closing while the context is not ready leaves the loop after one poll with nothing
            // purged.
            app.view->openGLReady = false;
            app.view->shouldClose = true;
        };
    };

    EXPECT_EQ(app.run(), 1);

    EXPECT_EQ(app.view->polls, 1);
    EXPECT_EQ(director->getOpenGLView(), app.view) << "not purged";
    // One reference is the Director's, the other the test's.
    EXPECT_EQ(app.view->getReferenceCount(), 2u) << "the loop released its own reference";
    // The purge that run() skipped is done by hand here, while the test still holds both objects.
    director->end();
    director->mainLoop();
    director->release();
    app.view->release();
}

TEST(ApplicationTest, AnimationIntervalIsTruncatedToClockTicks)
{
    TestApplication app;
    app.setAnimationInterval(1.0 / 60);
    // Integer division gives the truncated value that the conversion from seconds must match.
    EXPECT_EQ(app.getAnimationIntervalTicks(), platform::kClockTicksPerSecond / 60);

    // While stopped, a new Director interval is only stored.
    Director* director = Director::getInstance();
    director->startAnimation();
    director->stopAnimation();
    director->setAnimationInterval(0.5);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.5);
    EXPECT_EQ(app.getAnimationIntervalTicks(), platform::kClockTicksPerSecond / 60);
    // Restarting passes the stored 0.5 s on to the application, which now shows half a second of
    // ticks.
    director->startAnimation();
    EXPECT_EQ(app.getAnimationIntervalTicks(), platform::kClockTicksPerSecond / 2);
    director->end();
    director->mainLoop();
}

TEST(ApplicationTest, ExitStatusIsZeroOnlyAfterANormalClose)
{
    // The two conventions are opposite: run() returns 1 for a normal close, while a process
    // reports success with 0.
    EXPECT_EQ(exitStatusForRunResult(1), 0);
    EXPECT_NE(exitStatusForRunResult(0), 0);
}

// Locale -------------------------------------------------------------------

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The flag tells an unset variable from one set to an empty text; TearDown must unset
            // the first and restore the second.
            saved.emplace_back(name, value ? std::string(value) : std::string(), value != nullptr);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value, wasSet] : saved) {
            if (wasSet) {
                setenv(name, value.c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::tuple<const char*, std::string, bool>> saved;
    TestApplication app;
};

TEST_F(LocaleTest, LanguageFollowsTheProcessLocale)
{
    // Language and code fall back separately: "sv" has no language type here and becomes ENGLISH
    // but keeps its code, whereas "C", "POSIX" and an empty name give English for both.
    const struct {
        const char* locale;
        LanguageType language;
        const char* code;
    } cases[] = {
        {"de_DE.UTF-8", LanguageType::GERMAN, "de"},   {"zh_CN", LanguageType::CHINESE, "zh"},
        {"pt_BR.UTF-8", LanguageType::PORTUGUESE, "pt"}, {"nb_NO", LanguageType::NORWEGIAN, "nb"},
        {"pl", LanguageType::POLISH, "pl"},             {"sv_SE.UTF-8", LanguageType::ENGLISH, "sv"},
        {"C", LanguageType::ENGLISH, "en"},             {"C.UTF-8", LanguageType::ENGLISH, "en"},
        {"POSIX", LanguageType::ENGLISH, "en"},         {"", LanguageType::ENGLISH, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LANG", c.locale, 1);
        EXPECT_EQ(app.getCurrentLanguage(), c.language);
        EXPECT_STREQ(app.getCurrentLanguageCode(), c.code);
    }
}

TEST_F(LocaleTest, LcAllOutranksLcMessagesWhichOutranksLang)
{
    // Lower-ranking variables stay set while higher ones are added, so each new answer shows the
    // newcomer winning.
    setenv("LANG", "fr_FR", 1);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::FRENCH);
    setenv("LC_MESSAGES", "ja_JP", 1);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::JAPANESE);
    setenv("LC_ALL", "ru_RU", 1);
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::RUSSIAN);
    setenv("LC_ALL", "", 1);  // empty counts as unset
    EXPECT_EQ(app.getCurrentLanguage(), LanguageType::JAPANESE);
}

TEST(ApplicationTest, TargetPlatformIsTheDesktopOne)
{
    TestApplication app;
    // The cast pins the enumerator's number, not just its name.
    EXPECT_EQ(static_cast<int>(app.getTargetPlatform()), 0);
}

}  // namespace
}  // namespace brim
