// The background loader's tests. They also pass under ThreadSanitizer,
// outside CI: configure build-asan/ (one sanitizer build at a time) with
// -DBRIM_LUA=lua51 -DBRIM_BUILD_BENCHMARKS=OFF
// -DCMAKE_CXX_FLAGS="-fsanitize=thread -g1" -DCMAKE_C_FLAGS="-fsanitize=thread -g1"
// -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread, build this target and run it
// through ctest.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../support/LogCapture.h"
#include "../support/StudioBinaryWriter.h"
#include "ArmatureFileTest.h"
#include "director/Scheduler.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

// A script-side listener: the progress it was given and the frame of each.
class ProgressListener : public Ref {
public:
    // The progress is stored before _onCall runs, so the hook can tell from the size of _progress
    // which call it is in.
    void onProgress(float progress)
    {
        _progress.push_back(progress);
        _frames.push_back(s_frame);
        if (_onCall) {
            _onCall();
        }
    }

    // The scheduler's selector type fits because a progress callback, like a scheduled one, takes
    // a single float.
    static SEL_SCHEDULE callback() { return BRIM_SCHEDULE_SELECTOR(ProgressListener::onProgress); }

    std::vector<float> _progress;
    std::vector<int> _frames;
    std::function<void()> _onCall;
    // Static so that runFrame() can advance it without knowing the listener; SetUp() sets it back
    // to 0 for each test.
    static int s_frame;
};

int ProgressListener::s_frame = 0;

// Frames are run by hand; the worker's pace is waited for, never timed.
class ArmatureAsyncLoadTest : public brim::testing::ArmatureFileTest {
protected:
    void SetUp() override
    {
        ArmatureFileTest::SetUp();
        ProgressListener::s_frame = 0;
    }

    static DataReaderHelper* loader() { return DataReaderHelper::getInstance(); }
    static Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

    // The loader delivers its results from a scheduler step, finishAsyncLoad. It is registered
    // once files are queued and gone when the batch is done.
    static bool stepScheduled()
    {
        return scheduler()->isScheduled(BRIM_SCHEDULE_SELECTOR(DataReaderHelper::finishAsyncLoad), loader());
    }

    static void runFrame()
    {
        // Counted before the update, so callbacks raised inside it carry this frame's number.
        ++ProgressListener::s_frame;
        scheduler()->update(1.0f / 60);
    }

    // Frames until the loader has nothing pending; false if it never gets there.
    static bool runFramesUntilDone()
    {
        // The limit is in real time because the worker's speed is not tied to frames. A worker
        // that never finishes becomes a failed assertion after 60 s instead of a hang.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (loader()->getPendingCount() > 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            runFrame();
            // Gives the worker time to run; otherwise the loop would spin through frames that have
            // nothing to deliver.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Held by the autorelease pool, which the fixture empties at the end;
    // a test checks the count against that one hold.
    static ProgressListener* makeListener()
    {
        // new leaves the count at 1 and autorelease() hands that one to the pool, so a count of 2
        // means the loader holds the target as well.
        auto* listener = new ProgressListener();
        listener->autorelease();
        return listener;
    }
};

// Three files give 1/3, 2/3 and 3/3, and the frame numbers must rise strictly, even if the worker
// has several files ready at once.
TEST_F(ArmatureAsyncLoadTest, ABatchReportsOneFilePerFrameThenStartsAfresh)
{
    for (const char* name : {"a", "b", "c", "d"}) {
        writeExport(std::string(name) + ".json", name);
    }
    ProgressListener* listener = makeListener();
    for (const char* path : {"a.json", "b.json", "c.json"}) {
        manager()->addArmatureFileInfoAsync(path, listener, ProgressListener::callback());
    }
    // Queuing alone reports nothing: no frame has run yet, and results are delivered from the
    // scheduler step.
    EXPECT_TRUE(listener->_progress.empty());
    EXPECT_TRUE(stepScheduled());
    EXPECT_EQ(manager()->getArmatureData("a"), nullptr) << "records enter the manager on the main thread";

    ASSERT_TRUE(runFramesUntilDone());
    EXPECT_EQ(listener->_progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
    // Asserted rather than expected, as the next lines index into _frames.
    ASSERT_EQ(listener->_frames.size(), 3u);
    EXPECT_LT(listener->_frames[0], listener->_frames[1]);
    EXPECT_LT(listener->_frames[1], listener->_frames[2]);
    EXPECT_FALSE(stepScheduled());
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_NE(manager()->getArmatureData(name), nullptr) << name;
        EXPECT_NE(manager()->getAnimationData(name), nullptr) << name;
    }
    EXPECT_EQ(manager()->getConfigFileRecord("b.json")->_armatureNames, std::vector<std::string>{"b"});

    // Queued after the first batch has drained and its step was removed, so the step must be
    // registered again for this file to finish.
    manager()->addArmatureFileInfoAsync("d.json", listener, ProgressListener::callback());
    ASSERT_TRUE(runFramesUntilDone());
    EXPECT_EQ(listener->_progress.back(), 1.0f) << "a new batch counts from 0";
    EXPECT_NE(manager()->getArmatureData("d"), nullptr);
}

TEST_F(ArmatureAsyncLoadTest, ALoadedPathCallsBackAtOnceAndQueuesNothing)
{
    writeExport("a.json", "a");
    // The blocking load comes first, so the path already counts as loaded when the asynchronous
    // request arrives.
    manager()->addArmatureFileInfo("a.json");
    ProgressListener* listener = makeListener();
    manager()->addArmatureFileInfoAsync("a.json", listener, ProgressListener::callback());
    EXPECT_EQ(listener->_progress, std::vector<float>{1.0f});
    EXPECT_EQ(loader()->getPendingCount(), 0u);
    EXPECT_FALSE(stepScheduled());
    EXPECT_EQ(listener->getReferenceCount(), 1u) << "nothing holds the target";
}

TEST_F(ArmatureAsyncLoadTest, TargetsAreHeldWhilePendingAndCallbacksAreOptional)
{
    writeExport("anim/a.json", "a", R"(["sheets/a.png"])");
    writeExport("b.json", "b");
    writeSheet("anim/sheets/a", "a1");
    ProgressListener* listener = makeListener();
    // One request has neither target nor selector, the other a target without a selector. That
    // target is retained all the same and released when its file is done, as the count going from
    // 2 back to 1 shows.
    manager()->addArmatureFileInfoAsync("anim/a.json", nullptr, nullptr);
    manager()->addArmatureFileInfoAsync("b.json", listener, nullptr);
    EXPECT_EQ(listener->getReferenceCount(), 2u);

    ASSERT_TRUE(runFramesUntilDone());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    EXPECT_TRUE(listener->_progress.empty());
    EXPECT_NE(manager()->getArmatureData("a"), nullptr);
    EXPECT_TRUE(hasFrame("a1")) << "the listed sheet loads on the main thread";
    // A sheet is found relative to the folder of its export and recorded by its plist:
    // sheets/a.png, listed in anim/a.json, becomes anim/sheets/a.plist.
    EXPECT_EQ(manager()->getConfigFileRecord("anim/a.json")->_plistFiles,
              std::vector<std::string>{"anim/sheets/a.plist"});
}

TEST_F(ArmatureAsyncLoadTest, FilesWithoutReaderOrContentStillFinish)
{
    brim::testing::LogCapture capture;
    writeExport("notes.txt", "notes");
    ProgressListener* listener = makeListener();
    // The first file exists but no reader handles its extension; the second does not exist. Both
    // still count towards the batch, 1/2 and 2/2, so a bad file cannot keep a caller waiting for
    // 1.
    manager()->addArmatureFileInfoAsync("notes.txt", listener, ProgressListener::callback());
    manager()->addArmatureFileInfoAsync("missing.json", listener, ProgressListener::callback());
    ASSERT_TRUE(runFramesUntilDone());
    EXPECT_EQ(listener->_progress, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(manager()->getArmatureData("notes"), nullptr);
    // The two end differently: notes.txt counts as loaded, while missing.json stays open for
    // another attempt, which the end of the test makes.
    EXPECT_TRUE(DataReaderHelper::isFileLoaded("notes.txt"));
    EXPECT_FALSE(DataReaderHelper::isFileLoaded("missing.json")) << "tried again later";

    std::string logged;
    // Joined into one text, so the checks do not depend on the number or order of the logged
    // lines.
    for (const std::string& line : capture.take()) {
        logged += line;
    }
    EXPECT_NE(logged.find("notes.txt"), std::string::npos) << logged;
    EXPECT_NE(logged.find("missing.json"), std::string::npos) << logged;

    writeExport("missing.json", "late");
    // The file has only now been written, so cached entries are dropped to have the path looked up
    // afresh.
    FileUtils::getInstance()->purgeCachedEntries();
    manager()->addArmatureFileInfoAsync("missing.json", listener, ProgressListener::callback());
    ASSERT_TRUE(runFramesUntilDone());
    EXPECT_NE(manager()->getArmatureData("late"), nullptr);
}

TEST_F(ArmatureAsyncLoadTest, TheFiveArgumentFormLoadsTheGivenSheetTwice)
{
    // The sheet listed in the export differs from the one passed to the call, so the frames show
    // which of the two was loaded.
    writeExport("hero.json", "hero", R"(["listed.png"])");
    writeSheet("hero", "hero1");
    writeSheet("listed", "listed1");
    manager()->addArmatureFileInfoAsync("hero.png", "hero.plist", "hero.json", nullptr, nullptr);
    EXPECT_FALSE(manager()->isAutoLoadSpriteFile());
    EXPECT_TRUE(hasFrame("hero1")) << "at once";
    EXPECT_EQ(manager()->getConfigFileRecord("")->_plistFiles, std::vector<std::string>{"hero.plist"});

    ASSERT_TRUE(runFramesUntilDone());
    // The background part records the given sheet again, this time under the export's own path.
    EXPECT_EQ(manager()->getConfigFileRecord("hero.json")->_plistFiles, std::vector<std::string>{"hero.plist"});
    EXPECT_FALSE(hasFrame("listed1")) << "the request captured the flag off";
}

TEST_F(ArmatureAsyncLoadTest, PurgingWithLoadsQueuedFinishesThemAndLeavesNoStep)
{
    ProgressListener* listener = makeListener();
    for (const char* name : {"a", "b", "c"}) {
        writeExport(std::string(name) + ".json", name);
        manager()->addArmatureFileInfoAsync(std::string(name) + ".json", listener, ProgressListener::callback());
    }
    // No frame has run, so the three callbacks come from inside purge(), which finishes the queued
    // files and delivers them before it returns.
    DataReaderHelper::purge();
    EXPECT_EQ(listener->_progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_NE(manager()->getArmatureData(name), nullptr) << name << " was decoded";
    }
    // A step left in the scheduler would now call into a loader that is gone; running a frame
    // brings that out.
    runFrame();
    // Purging also forgets which paths were loaded, although the decoded data is still in the
    // manager.
    EXPECT_FALSE(DataReaderHelper::isFileLoaded("a.json"));

    // Destroying the manager with loads pending leaves no step either.
    writeExport("d.json", "d");
    manager()->addArmatureFileInfoAsync("d.json", listener, ProgressListener::callback());
    ArmatureDataManager::destroyInstance();
    runFrame();
    // The pending load held the target too; a count of 1 shows that destroying the manager let go
    // of it.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
}

TEST_F(ArmatureAsyncLoadTest, ACallbackMayPurgeTheLoaderMidBatch)
{
    writeExport("a.json", "a");
    writeExport("b.json", "b");
    ProgressListener* listener = makeListener();
    // Purges on the first callback only. The purge delivers the rest of the batch through this
    // same hook, and without the size check it would be called again from within itself.
    listener->_onCall = [listener] {
        if (listener->_progress.size() == 1) {
            DataReaderHelper::purge();
        }
    };
    manager()->addArmatureFileInfoAsync("a.json", listener, ProgressListener::callback());
    manager()->addArmatureFileInfoAsync("b.json", listener, ProgressListener::callback());
    // Waits on the listener instead of the loader's pending count, because the loader is purged
    // partway. The bound of 1000 frames ends the wait if the second callback never comes.
    for (int i = 0; i < 1000 && listener->_progress.size() < 2; ++i) {
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(listener->_progress, (std::vector<float>{0.5f, 1.0f}));
    // One more frame after the purge, in case a step outlived its loader.
    runFrame();
    EXPECT_NE(manager()->getArmatureData("b"), nullptr);
}

TEST_F(ArmatureAsyncLoadTest, EveryExportKindLoadsInTheBackground)
{
    // Armature and animation share one file here, and the movement's bone data can only be matched
    // once the armature x from that file is known.
    folder.write("x.xml", R"(<skeleton><armatures><armature name="x"><b name="root"/></armature></armatures>
        <animations><animation name="x"><mov name="m"><b name="root"><f dr="2"/></b></mov></animation></animations>
        </skeleton>)");
    writeExport("j.ExportJson", "j");
    // A compressed container: bytes that text reading would spoil.
    folder.write("c.csb", brimtest::writeCsb(brimtest::csbTreeFromJson(R"({"armature_data": [
        {"__type": "", "version": 1.1, "name": "c", "bone_data": [{"name": "root", "x": 3}]}]})"),
                                             true));
    ProgressListener* listener = makeListener();
    for (const char* path : {"x.xml", "j.ExportJson", "c.csb"}) {
        manager()->addArmatureFileInfoAsync(path, listener, ProgressListener::callback());
    }
    ASSERT_TRUE(runFramesUntilDone());
    EXPECT_EQ(listener->_progress.size(), 3u);
    // Asserted because the next check dereferences the result; the same goes for c below.
    ASSERT_NE(manager()->getAnimationData("x"), nullptr);
    EXPECT_NE(manager()->getAnimationData("x")->getMovement("m")->getMovementBoneData("root"), nullptr)
        << "the animation found the armature of its own file";
    EXPECT_NE(manager()->getArmatureData("j"), nullptr);
    ASSERT_NE(manager()->getArmatureData("c"), nullptr);
    // The bone's x = 3 comes back from the compressed container, so its bytes reached the decoder
    // unchanged.
    EXPECT_EQ(manager()->getArmatureData("c")->getBoneData("root")->_x, 3.0f);
}

// Both files are queued before any frame runs, so hero from body.xml may still be waiting to enter
// the manager when moves.xml is decoded. The decoder therefore cannot rely on the manager alone to
// find the armature.
TEST_F(ArmatureAsyncLoadTest, AnXmlAnimationFindsTheArmatureOfAnEarlierUnfinishedLoad)
{
    folder.write("body.xml", R"(<skeleton><armatures><armature name="hero"><b name="arm"/></armature></armatures>
        </skeleton>)");
    folder.write("moves.xml", R"(<skeleton><animations><animation name="hero"><mov name="wave"><b name="arm"><f/></b>
        </mov></animation></animations></skeleton>)");
    manager()->addArmatureFileInfoAsync("body.xml", nullptr, nullptr);
    manager()->addArmatureFileInfoAsync("moves.xml", nullptr, nullptr);
    ASSERT_TRUE(runFramesUntilDone());
    ASSERT_NE(manager()->getAnimationData("hero"), nullptr);
    EXPECT_NE(manager()->getAnimationData("hero")->getMovement("wave")->getMovementBoneData("arm"), nullptr);
}

}  // namespace
