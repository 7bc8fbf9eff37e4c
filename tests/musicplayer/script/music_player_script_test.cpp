// "zemra.MusicPlayer" in a real Lua state behind the LuaEngine: events
// reach the script's handler as "code|param" through the scheduler's
// main-thread queue.

#include "PlayerTestSupport.h"

#include "musicplayer/lua/MusicPlayer.h"
#include "musicplayer/lua/MusicPlayerLua.h"
#include "musicplayer/lua/PlayObserverImp.h"

#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "scripting/lua/LuaEngine.h"
#include "scripting/lua/generated/LuaCoreBindings.h"

#include <lua.hpp>

#include <regex>
#include <thread>
#include <vector>

#include "../../support/LogCapture.h"
#include "../../support/TestHttpServer.h"

#include "musicplayer/MediaDownloader.h"

#include <cstring>

using namespace musicplayer;

using namespace playertest;

namespace {

// All tests share one Lua state and its globals: player for the object under test and events for
// what its handler received. Lua code runs on the test's thread only, and a queued event reaches
// the handler only while a test pumps the scheduler. That makes it possible to act between the
// raising of an event and its delivery.
class MusicPlayerScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Player threads queue their events through the Director's scheduler:
        // it must exist before the first player does, as it does in the game.
        brim::Director::getInstance();
        folder = new fs::path(fs::temp_directory_path() / ("zemra-" + std::to_string(getpid())));
        fs::create_directories(*folder);
        Tone tone;
        // 1.5 s last about 50 ms at the default speed of these tests and the full 1.5 s where a
        // test sets the speed to 1.
        tone.seconds = 1.5;
        encodeTone(*folder, "song.mp3", tone, "-b 128 --cbr");
        // Known to the player by their first bytes, but not played by it.
        writeFile(*folder / "tone.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(64, '\0'));
        writeFile(*folder / "tone.flac", std::string("fLaC\0\0\0\x22", 8) + std::string(64, '\0'));
        // Lets the scripts open the files by bare name, as in player:open('song.mp3').
        brim::FileUtils::getInstance()->addSearchPath(folder->string(), true);
        brim::ScriptEngineManager::getInstance()->setScriptEngine(brim::LuaEngine::getInstance());
        // "cc.Ref" first: the class inherits retain and release from it.
        lua_getglobal(state(), "cc");
        // The Lua state may already have the core bindings, so they are registered only if cc is
        // not a table yet. The pop keeps the Lua stack level.
        bool registered = lua_istable(state(), -1);
        lua_pop(state(), 1);
        if (!registered)
            brim::register_core_bindings(state());
        registerZemraModule(state());
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*folder);
        delete folder;
    }
    void SetUp() override
    {
        useSink(brim::PcmSinkSettings::Kind::WavFile, 30.0, *folder / "out.wav");
        // The Lua globals outlive a test, so each one starts with an empty list.
        run("events = {}");
    }
    void TearDown() override
    {
        // The order matters: first the script's references go, then the pool's, and the pumping
        // afterwards handles events still queued for the dead player, so that none is left for the
        // next test.
        run("player = nil; second = nil; collectgarbage()");
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        pumpFor(50);
        brim::clearPcmSinkSettings();
    }

    static lua_State* state() { return brim::LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

    // Returns an empty text on success and the error message otherwise, so a test compares with ""
    // and sees the Lua error when it fails.
    static std::string run(const std::string& code)
    {
        lua_State* L = state();
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") || lua_pcall(L, 0, 0, 0)) {
            // The message is copied before the stack is cleared, since Lua may free a string no
            // longer on it. An error value without a text form becomes "error".
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
            lua_settop(L, 0);
            return error;
        }
        lua_settop(L, 0);
        return "";
    }

    // Goes through tostring, so a boolean reads "true" and only the first result of a call counts.
    // An expression that fails gives its error message as the text.
    static std::string evaluate(const std::string& expression)
    {
        lua_State* L = state();
        luaL_dostring(L, ("return tostring(" + expression + ")").c_str());
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, 0);
        return text;
    }

    // Stands in for one frame of the main loop at 60 Hz; queued events are delivered within this
    // call, on the calling thread.
    static void pump() { brim::Director::getInstance()->getScheduler()->update(1.0f / 60); }
    static void pumpFor(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Runs the main loop's queue until the script saw `text`.
    static bool pumpUntil(const std::string& text, int ms = 10000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pump();
            // Looks for a part of the joined list, so "10|" is met by an end with either param;
            // the tests then compare the exact list.
            if (evaluate("table.concat(events, ' ')").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static std::string events() { return evaluate("table.concat(events, ' ')"); }

    static fs::path* folder;
};

fs::path* MusicPlayerScriptTest::folder = nullptr;

// The retain is undone by each test's own player:release(). The handler looks up the global events
// on each call, so a later "events = {}" takes effect without registering it again.
const char* kCreate =
    "player = zemra.MusicPlayer:create(); player:retain()\n"
    "player:registerScriptHandler(function(text) events[#events + 1] = text end)\n";

}  // namespace

TEST_F(MusicPlayerScriptTest, OpenBuffersPlayRunsToTheEndStopEndsByOwner)
{
    ASSERT_EQ(run(kCreate), "");
    EXPECT_EQ(evaluate("player:open('song.mp3')"), "true");
    // 8 and 9 are the begin and end of buffering, and 10 is the end of playback with param 0 for
    // its own end and 1 for a stop.
    ASSERT_TRUE(pumpUntil("9|0"));
    EXPECT_EQ(events(), "8|0 9|0");
    pumpFor(100);
    EXPECT_EQ(events(), "8|0 9|0") << "nothing more until play";
    ASSERT_EQ(run("player:play()"), "");
    ASSERT_TRUE(pumpUntil("10|"));
    EXPECT_EQ(events(), "8|0 9|0 10|0");

    ASSERT_EQ(run("events = {}; player:open('song.mp3')"), "");
    ASSERT_TRUE(pumpUntil("9|0"));
    // Both calls run in one chunk with no pump between them, so the track has next to no time to
    // reach its own end and the stop decides the param.
    ASSERT_EQ(run("player:play(); player:stop()"), "");
    ASSERT_TRUE(pumpUntil("10|"));
    EXPECT_EQ(events(), "8|0 9|0 10|1");
    ASSERT_EQ(run("player:release()"), "");
}

TEST_F(MusicPlayerScriptTest, SecondOpenSupersedesTheFirstPlayersEvents)
{
    ASSERT_EQ(run(kCreate), "");
    ASSERT_EQ(run("player:open('song.mp3'); player:play()"), "");
    // 30 ms at thirty times the speed are about 0.9 s of the 1.5 s track, so the second open
    // normally finds the first player still playing.
    pumpFor(30);
    ASSERT_EQ(run("events = {}; player:open('song.mp3')"), "");
    // The first player's end (10|1) is queued but never delivered.
    ASSERT_TRUE(pumpUntil("9|0"));
    // Gives a late 10|1 from the first player time to turn up; the exact comparison below would
    // then fail.
    pumpFor(100);
    EXPECT_EQ(events(), "8|0 9|0");
    ASSERT_EQ(run("player:release()"), "");
}

// A clean track is quiet at the default level; its steps are debug lines.
TEST_F(MusicPlayerScriptTest, ATrackPlayedToItsEndLogsNothingAtTheDefaultLevel)
{
    const brim::LogLevel before = brim::getLogLevel();
    brim::setLogLevel(brim::LogLevel::kInfo);
    brim::testing::LogCapture log;
    testing::internal::CaptureStdout();
    ASSERT_EQ(run(kCreate), "");
    ASSERT_EQ(run("player:open('song.mp3'); player:play()"), "");
    ASSERT_TRUE(pumpUntil("10|"));
    ASSERT_EQ(run("player:release()"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing beside the log either";
    const std::vector<std::string> quiet = log.take();
    // The text after an EXPECT is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(quiet.empty()) << quiet.front();

    // The same run again at debug level shows that the capture does receive the player's lines, so
    // the silence above means something.
    brim::setLogLevel(brim::LogLevel::kDebug);
    ASSERT_EQ(run("events = {}" + std::string("\n") + kCreate), "");
    ASSERT_EQ(run("player:open('song.mp3'); player:play()"), "");
    ASSERT_TRUE(pumpUntil("10|"));
    ASSERT_EQ(run("player:release()"), "");
    brim::setLogLevel(before);
    EXPECT_FALSE(log.take().empty()) << "the steps are there at debug level";
}

// A script that stops a track or opens the next one in its place has done
// nothing wrong: at the default level neither the log nor the output hears
// of it (the sample game changes its music so).
TEST_F(MusicPlayerScriptTest, ATrackStoppedOrReplacedByTheScriptIsQuietAtTheDefaultLevel)
{
    // At the real speed the track is still playing after the 200 ms of pumping, so the script's
    // action cuts into a running track. The replacing track then needs its whole 1.5 s to reach
    // 10|0.
    useSink(brim::PcmSinkSettings::Kind::WavFile, 1.0, *folder / "out.wav");
    const brim::LogLevel before = brim::getLogLevel();
    brim::setLogLevel(brim::LogLevel::kInfo);
    const struct {
        const char* ending;
        const char* seen;
    } endings[] = {
        {"player:stop()", "10|1"},
        {"player:stop(); player:open('song.mp3'); player:play()", "10|0"},
    };
    for (const auto& ending : endings) {
        brim::testing::LogCapture log;
        ::testing::internal::CaptureStdout();
        ASSERT_EQ(run("events = {}\n" + std::string(kCreate)), "");
        ASSERT_EQ(run("player:open('song.mp3'); player:play()"), "");
        pumpFor(200);
        ASSERT_EQ(run(ending.ending), "");
        // The result is only kept here and checked after the output capture has ended, where the
        // failure text can be printed.
        const bool ended = pumpUntil(ending.seen);
        pumpFor(100);
        // Stops before releasing, because letting go of a playing player logs a line of its own
        // and would spoil the check for silence.
        ASSERT_EQ(run("player:stop(); player:release(); player = nil"), "");
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        pumpFor(100);
        // The WAV sink names the file of a second output: that line is its own.
        const std::string printed = std::regex_replace(::testing::internal::GetCapturedStdout(),
                                                       std::regex("wav sink: [^\n]*\n"), "");
        EXPECT_TRUE(ended) << ending.ending << ": " << events();
        const std::vector<std::string> lines = log.take();
        EXPECT_TRUE(lines.empty()) << ending.ending << ": " << lines.front();
        EXPECT_EQ(printed, "") << ending.ending;
    }
    brim::setLogLevel(before);
}

// A script that lets go of a playing player loses the music: one line says so.
TEST_F(MusicPlayerScriptTest, APlayerReleasedWhilePlayingSaysSoOnce)
{
    // At the real rate, so that the track is still playing when it goes.
    useSink(brim::PcmSinkSettings::Kind::WavFile, 1.0, *folder / "out.wav");
    ASSERT_EQ(run(kCreate), "");
    ASSERT_EQ(run("player:open('song.mp3'); player:play()"), "");
    pumpFor(150);
    // The capture starts after the opening, so only what the release causes is counted.
    brim::testing::LogCapture log;
    // The release undoes the retain of kCreate, and clearing the pool below drops the reference
    // the pool may still hold.
    ASSERT_EQ(run("player:release(); player = nil"), "");
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    pumpFor(100);
    std::vector<std::string> released;
    for (const std::string& line : log.take()) {
        // The line has to begin with this text. Other lines are let through, as the test is about
        // this message appearing exactly once.
        if (line.find("MusicPlayer: released while playing") == 0) released.push_back(line);
    }
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(MusicPlayerScriptTest, DestroyedPlayerGetsNoEventsAndItsThreadsEnd)
{
    ASSERT_EQ(run(kCreate), "");
    // Everything happens in one chunk without a pump, so no event can reach the handler before the
    // player is gone; whatever was raised is still queued when the pumping begins.
    ASSERT_EQ(run("player:open('song.mp3'); player:play(); player:release(); player = nil"), "");
    brim::PoolManager::getInstance()->getCurrentPool()->clear();
    pumpFor(300);
    EXPECT_EQ(events(), "") << "no handler call after the destruction";
}

TEST_F(MusicPlayerScriptTest, WrongCallsDoNothingAndReturnNothing)
{
    ASSERT_EQ(run(kCreate), "");
    // select('#', ...) counts results, which tells a call that returns nothing from one that
    // returns nil. The wrong calls cover the number and type of arguments, the object itself and
    // files or addresses that cannot be played.
    const struct {
        const char* call;
        const char* results;
        // The default empty text is found in any line, so those cases check only that one line was
        // logged.
        const char* says = "";
    } cases[] = {
        {"select('#', player:open('song.mp3', '', false, 1))", "0"},
        {"select('#', player:play(1))", "0"},
        {"select('#', player:registerScriptHandler())", "0"},
        {"select('#', zemra.MusicPlayer.open(nil, 'song.mp3'))", "0"},
        {"select('#', zemra.MusicPlayer.play(5))", "0"},
        {"select('#', zemra.MusicPlayer.create())", "0"},
        {"select('#', player:open('missing.mp3'))", "0"},
        {"select('#', player:open('tone.wav'))", "0", "tone.wav: a WAV file; the music player plays MP3 only"},
        {"select('#', player:open('tone.flac'))", "0", "tone.flac: a FLAC file; the music player plays MP3 only"},
        {"select('#', player:open('HTTP://song.mp3'))", "0"},
        {"select('#', player:open('https://127.0.0.1:9/song.mp3', 'cache/song.mp3'))", "0",
         "https://127.0.0.1:9/song.mp3: https is not supported by the music player; use http"},
        {"select('#', player:open('http://127.0.0.1:9/song.mp3'))", "0",
         "http://127.0.0.1:9/song.mp3: no cache file given; a URL plays only through one"},
    };
    // Each refusal is one line naming what was wrong.
    for (const auto& c : cases) {
        brim::testing::LogCapture log;
        EXPECT_EQ(evaluate(c.call), c.results) << c.call;
        const std::vector<std::string> lines = log.take();
        // Ends the test if there is not exactly one line, because the next check reads lines[0].
        ASSERT_EQ(lines.size(), 1u) << c.call;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    pumpFor(50);
    EXPECT_EQ(events(), "");
    ASSERT_EQ(run("player:release()"), "");
}

// A streamed track whose download fails ends like one that played whole
// (10|0); the download's code comes just before it, so a script can tell.
TEST_F(MusicPlayerScriptTest, ATrackWhoseDownloadFailedIsToldApartFromAWholePlay)
{
    // Shortens the pause between download attempts, so that the failing case ends quickly. The
    // defaults are put back at the end of the test.
    MediaDownloaderTimings quick;
    quick.retryMs = 20;
    MediaDownloader::setTimings(quick);
    const std::string song = readFile(*folder / "song.mp3");
    const struct {
        const char* what;
        bool fails;
        const char* ending;
    } cases[] = {
        {"whole", false, "10|0"},
        {"cut, then gone from the server", true, "5|10 10|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the failing case the first request delivers half of the file and each later one gets
        // a 404, so the download starts well, breaks off and cannot be resumed. The lambda refers
        // to the case and the song, which both outlive the server.
        TestHttpServer server([&](const TestRequest& r, int index) {
            if (c.fails && index > 0)
                return TestHttpServer::status("HTTP/1.1 404 Not Found");
            TestReply reply = TestHttpServer::serveContent(song, r);
            if (c.fails)
                reply.cutAfter = song.size() / 2;
            return reply;
        });
        const std::string cache = (*folder / "cache" / "song.mp3").string();
        ASSERT_EQ(run("events = {}\n" + std::string(kCreate)), "");
        // The third argument makes it a streamed track: play does not wait for the whole file.
        ASSERT_EQ(run("player:open('" + server.url("/song.mp3") + "', '" + cache + "', true); player:play()"), "");
        ASSERT_TRUE(pumpUntil("10|"));
        const std::string seen = events();
        // Only the tail is compared, so the download's other events may come before it. In the
        // failing case the tail also fixes the order, with 5|10 directly before 10|0.
        EXPECT_EQ(seen.substr(seen.size() - std::strlen(c.ending)), c.ending) << seen;
        EXPECT_EQ(seen.find("5|") == std::string::npos, !c.fails) << seen;
        // 11|0 must appear exactly when the download was whole, just as a code 5 must appear
        // exactly when it failed.
        EXPECT_EQ(seen.find("11|0") != std::string::npos, !c.fails) << seen;
        ASSERT_EQ(run("player:release(); player = nil"), "");
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        pumpFor(50);
    }
    MediaDownloader::setTimings(MediaDownloaderTimings());
}

TEST_F(MusicPlayerScriptTest, UnregisteredOrReplacedHandlersDecideAtDelivery)
{
    ASSERT_EQ(run(kCreate), "");
    // The handler is removed in the same chunk as the opening, so the buffering events are raised
    // while no delivery has taken place yet.
    ASSERT_EQ(run("player:open('song.mp3'); player:unregisterScriptHandler()"), "");
    // These pumps deliver the buffering events to nobody. They are dropped, not kept for a handler
    // registered later.
    pumpFor(200);
    EXPECT_EQ(events(), "");
    // The prefix shows which handler got the event, as the old one would add a bare 10|1.
    ASSERT_EQ(run("player:registerScriptHandler(function(t) events[#events + 1] = 'new:' .. t end); player:stop()"), "");
    ASSERT_TRUE(pumpUntil("10|1"));
    std::string seen = events();
    // substr below would throw on a text shorter than the 8 characters of "new:10|1".
    ASSERT_GE(seen.size(), 8u);
    EXPECT_EQ(seen.substr(seen.size() - 8), "new:10|1");
    EXPECT_EQ(seen.find("8|0"), std::string::npos) << "raised before, delivered after the unregistration";
    ASSERT_EQ(run("player:release()"), "");
}

// A plain TEST without the fixture, since the formatting needs neither the Lua state nor a player.
// The last case shows that a negative param keeps its sign.
TEST(PlayEventText, IsCodeBarParamInSignedDecimal)
{
    EXPECT_EQ(formatPlayEvent(9, 0), "9|0");
    EXPECT_EQ(formatPlayEvent(10, 1), "10|1");
    EXPECT_EQ(formatPlayEvent(7, -15000), "7|-15000");
}
