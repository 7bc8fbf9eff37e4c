/*
 * Checks the wrappers for files, threads, waiting and timers against the real file system and real
 * threads. The file cases work in a temporary folder that the fixture makes and removes around
 * each test. The thread cases share atomics with a worker and poll them with short sleeps. The
 * timer cases set the loop time by hand through a static call, so check() sees a period pass
 * without any waiting.
 */
#include "musicplayer/net/Condition.h"
#include "musicplayer/net/File.h"
#include "musicplayer/net/Runnable.h"
#include "musicplayer/net/TimeOut.h"
#include "musicplayer/net/Utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace musicplayer;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep the folders of tests running side by side apart.
        dir = std::filesystem::temp_directory_path() /
              ("netutils-file-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "f.bin").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;
};

TEST_F(FileTest, OpenFlagsDecideCreationAndTruncation)
{
    File file;
    EXPECT_FALSE(file.open("", File::READ));
    // MUST_EXIST forbids creation; the next open, without it, creates the file.
    EXPECT_FALSE(file.open(path, File::READ, File::MUST_EXIST));
    ASSERT_TRUE(file.open(path, File::READ | File::WRITE));
    EXPECT_EQ(file.write("abcdef", 6), 6u);
    file.close();
    ASSERT_TRUE(file.open(path, File::READ | File::WRITE, File::MUST_EXIST));
    EXPECT_EQ(file.size(), 6u);
    ASSERT_TRUE(file.open(path, File::WRITE, File::TRUNCATE));
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(FileTest, ClosedFileAndZeroCounts)
{
    File file;
    char buf[4];
    // A zero count or a null buffer yields 0 even on a closed file; only a real read reports -1.
    EXPECT_EQ(file.read(buf, 0), 0);
    EXPECT_EQ(file.read(nullptr, 4), 0);
    EXPECT_EQ(file.read(buf, 4), -1);
    EXPECT_EQ(file.write("x", 1), 0u);
    EXPECT_FALSE(file.seek(1));
    EXPECT_EQ(file.tell(), 0u);
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(FileTest, SetSizeGrowsPastFourGigabytesButNeverShrinks)
{
    File file;
    ASSERT_TRUE(file.open(path, File::READ | File::WRITE));
    file.write("0123456789", 10);
    // A smaller size counts as success but leaves the ten bytes alone.
    EXPECT_TRUE(file.setSize(4));
    EXPECT_EQ(file.size(), 10u);
    // Above 32 bits on purpose: an offset cut to 32 bits would show up as 4096.
    const uint64_t big = (uint64_t(1) << 32) + 4096;
    ASSERT_TRUE(file.setSize(big));
    EXPECT_EQ(file.size(), big);
    EXPECT_EQ(file.tell(), big);
    ASSERT_TRUE(file.seek(big - 2));
    EXPECT_EQ(file.write("zz", 2), 2u);
    char tail[2];
    // readAt() takes its own offset and leaves the file position alone, so tell() still gives the
    // end reached by the write.
    EXPECT_EQ(file.readAt(big - 2, tail, 2), 2);
    EXPECT_EQ(std::string(tail, 2), "zz");
    EXPECT_EQ(file.tell(), big);
    ASSERT_TRUE(file.seek(0));
    char head[10];
    EXPECT_EQ(file.read(head, 10), 10);
    EXPECT_EQ(std::string(head, 10), "0123456789");
}

TEST_F(FileTest, DetachHandsTheHandleOver)
{
    File a;
    ASSERT_TRUE(a.open(path, File::READ | File::WRITE));
    a.write("abc", 3);
    // After detach() the descriptor belongs to the caller, who passes it on to exactly one other
    // File.
    int fd = a.detach();
    EXPECT_FALSE(a.isOpen());
    File b;
    b.attach(fd);
    EXPECT_EQ(b.size(), 3u);
}

class CountingRunnable : public Runnable {
public:
    std::atomic<int> turns{0};
    std::atomic<bool> exited{false};
    void run() override
    {
        // Stopping is cooperative: stop() changes the state, and the loop notices it on its next
        // turn.
        while (runState() == kRunning) {
            ++turns;
            sleepMs(1);
        }
    }
    void onThreadExit() override { exited = true; }
    // The wait has to happen here and not in a base destructor, because the worker still uses
    // turns and exited, which are gone once this destructor ends. The restart at the end of the
    // test below relies on it.
    ~CountingRunnable() override
    {
        stop();
        waitUntilIdle();
    }
};

TEST(Runnable, StartsOnceStopsCooperativelyAndRestarts)
{
    CountingRunnable r;
    EXPECT_TRUE(r.isIdle());
    EXPECT_EQ(r.runState(), Runnable::kStopped);
    ASSERT_TRUE(r.start());
    EXPECT_FALSE(r.start());
    while (r.turns.load() == 0)
        sleepMs(1);
    EXPECT_NE(r.threadId(), 0u);
    r.stop();
    while (!r.isIdle())
        sleepMs(1);
    // Idle must be reported only after onThreadExit() has run, or this check would race with the
    // worker.
    EXPECT_TRUE(r.exited.load());
    EXPECT_EQ(r.runState(), Runnable::kStopped);
    EXPECT_TRUE(r.start());
}

TEST(Runnable, StartThreadRunsTheFunction)
{
    // Static, so that the thread can still reach both variables if the polling below gives up
    // first.
    static std::atomic<int> value{0};
    static int argument = 7;
    ASSERT_TRUE(startThread([](void* arg) { value = *static_cast<int*>(arg); }, &argument));
    for (int i = 0; i < 2000 && value.load() != 7; ++i)
        sleepMs(1);
    EXPECT_EQ(value.load(), 7);
}

TEST(Condition, SignalBeforeWaitIsKeptAndConsumedOnce)
{
    Condition event;
    CriticalSection lock;
    AutoLock hold(lock);
    event.signal();
    event.signal();
    // Both signals collapse into one, which this wait takes without blocking; the next one runs
    // into its 20 ms limit.
    EXPECT_TRUE(event.wait(0, lock));
    EXPECT_FALSE(event.wait(20, lock));
}

TEST(Condition, WaitLeavesOneLevelOfTheLock)
{
    Condition event;
    CriticalSection lock;
    // Entered before the thread starts, so the thread gets in only once wait() has let go. The
    // lock is held again when wait() returns, hence the leave() further down.
    lock.enter();
    std::atomic<bool> signalled{false};
    std::thread other([&] {
        AutoLock guard(lock);  // only possible while the waiter has left it
        signalled = true;
        event.signal();
    });
    EXPECT_TRUE(event.wait(5000, lock));
    EXPECT_TRUE(signalled.load());
    lock.leave();
    other.join();
}

TEST(Signal, SeveralSignalsBeforeOneWaitCountAsOne)
{
    Signal signal;
    signal.signal();
    signal.signal();
    signal.wait();  // returns at once
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        signal.wait();
        woke = true;
    });
    sleepMs(30);
    EXPECT_FALSE(woke.load());
    signal.signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

class RecordingTimer : public TimeOut {
public:
    std::vector<int> fired;
    int notified = 0;
    void onTimeOut(int32_t id) override { fired.push_back(id); }
    void onNotify() override { ++notified; }
};

TEST(TimeOut, ZeroDurationFiresAtEveryCheckUntilDisarmed)
{
    RecordingTimer t;
    t.setTimer(0, 9);
    // After arming: the clock may have ticked on since a loop time set first.
    TimeOut::setLoopTime(monotonicTimeMs());
    t.check();
    t.check();
    EXPECT_EQ(t.fired, (std::vector<int>{9, 9}));
    t.disarm();
    t.check();
    EXPECT_EQ(t.fired.size(), 2u);
}

TEST(TimeOut, FiresOnlyAfterItsPeriodAndWhileEnabled)
{
    RecordingTimer t;
    uint64_t now = monotonicTimeMs();
    TimeOut::setLoopTime(now);
    t.setTimer(100, 3);
    TimeOut::setLoopTime(now + 50);
    t.check();
    EXPECT_TRUE(t.fired.empty());
    EXPECT_GT(t.msUntilDue(now + 50), 0);
    // The timer stays armed while disabled: msUntilDue() gives -1 meanwhile, and the overdue
    // period fires at the first check after enable().
    t.disable();
    TimeOut::setLoopTime(now + 500);
    t.check();
    EXPECT_TRUE(t.fired.empty());
    EXPECT_EQ(t.msUntilDue(now + 500), -1);
    t.enable();
    t.check();
    EXPECT_EQ(t.fired, (std::vector<int>{3}));
    // One posted notification is delivered by one check; the second check finds nothing.
    t.postNotify();
    t.check();
    t.check();
    EXPECT_EQ(t.notified, 1);
}

} // namespace
