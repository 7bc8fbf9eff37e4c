// The Linux services under the game host: the adapter address, the file
// chooser's absence and the single-instance lock.

#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "SimulatorShell.h"
#include "SingleInstanceGuard.h"

namespace {

// The parts of a link-layer address that the cases vary. The address bytes are not given here, as
// AdapterList derives them from the position in the list.
struct FakeAdapter {
    unsigned short family;
    unsigned short hardwareType;
    // How many bytes of the address count; the cases use 6 for a usable one and 4 for one that
    // must be skipped.
    unsigned char addressLength;
};

// Builds a linked adapter list like the one getifaddrs hands out.
class AdapterList {
public:
    // Both vectors get their full size at once, because the loop stores pointers to their elements
    // and a later growth would move them. The elements start zeroed, so fields that are not set
    // below read as null or 0.
    explicit AdapterList(const std::vector<FakeAdapter>& adapters)
        : links_(adapters.size()), entries_(adapters.size()) {
        for (size_t i = 0; i < adapters.size(); ++i) {
            sockaddr_ll& link = links_[i];
            link.sll_family = adapters[i].family;
            link.sll_hatype = adapters[i].hardwareType;
            link.sll_halen = adapters[i].addressLength;
            // The high digit tells the position: the first adapter gets 10-11-12 and so on, the
            // third 30-31-32. The expected text thus shows which adapter was picked.
            for (int b = 0; b < 8; ++b) link.sll_addr[b] = static_cast<unsigned char>(0x10 * (i + 1) + b);
            entries_[i].ifa_addr = reinterpret_cast<sockaddr*>(&link);
            // The last entry links to null, which ends the walk.
            entries_[i].ifa_next = i + 1 < adapters.size() ? &entries_[i + 1] : nullptr;
        }
    }
    // An empty list is a null head, as there is no first entry to point to.
    const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_[0]; }

private:
    std::vector<sockaddr_ll> links_;
    // Points into links_ and to its own elements, so the list has to live as long as anyone walks
    // it.
    std::vector<ifaddrs> entries_;
};

TEST(EthernetAddress, FirstEthernetAdapterWithSixByteAddress) {
    struct Case {
        const char* label;
        std::vector<FakeAdapter> adapters;
        std::string expected;
    };
    // In the mixed list the second adapter has the right hardware type but the wrong family, so
    // the answer must come from the third, 30-31 and so on.
    const std::vector<Case> cases = {
        {"none", {}, ""},
        {"loopback only", {{AF_PACKET, ARPHRD_LOOPBACK, 6}}, ""},
        {"one ethernet", {{AF_PACKET, ARPHRD_ETHER, 6}}, "10-11-12-13-14-15"},
        {"skips other kinds", {{AF_PACKET, ARPHRD_LOOPBACK, 6}, {AF_INET, ARPHRD_ETHER, 6},
                               {AF_PACKET, ARPHRD_ETHER, 6}}, "30-31-32-33-34-35"},
        {"skips short addresses", {{AF_PACKET, ARPHRD_ETHER, 4}, {AF_PACKET, ARPHRD_ETHER, 6}},
         "20-21-22-23-24-25"},
    };
    for (const Case& c : cases) {
        AdapterList list(c.adapters);
        EXPECT_EQ(hostplatform::firstEthernetAddress(list.head()), c.expected) << c.label;
    }
}

TEST(FileFilter, PairsSplitAtZeroBytes) {
    // Two pairs of description and pattern, then an empty description that ends the list, so the
    // text after it must not turn up.
    const char text[] = "mp3\0*.mp3\0All\0*.*\0\0ignored\0";
    // The length is passed because a string built from the bare pointer would end at the first
    // zero byte, after mp3. The 1 taken off is the zero the compiler adds to the literal.
    const auto filters = hostplatform::parseFileFilter(std::string(text, sizeof text - 1));
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1].description, "All");
    EXPECT_EQ(filters[1].patterns, "*.*");
    // A description with no zero byte after it has no pattern and makes no pair.
    EXPECT_TRUE(hostplatform::parseFileFilter(std::string("lonely", 6)).empty());
}

TEST(FileChooser, WithoutADisplayNothingIsChosen) {
    // This style runs the test binary afresh for the child instead of going on from a fork, which
    // matters once a process has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The variables are unset in the child only, so this process keeps its display. The child's
    // exit code carries the answer: 0 when no file was chosen.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            hostplatform::OpenFileRequest request;
            request.title = "t";
            std::exit(hostplatform::chooseFilesToOpen(request).empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ShellUtilities, ExecutableFolderAndLocalAddress) {
    EXPECT_EQ(getExecutableFolder(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
    const std::string address = getLocalIPAddress();
    unsigned char bytes[4];
    // A machine without a network may give an empty text; anything else must parse as a dotted
    // IPv4 address.
    EXPECT_TRUE(address.empty() || inet_pton(AF_INET, address.c_str(), bytes) == 1) << address;
}

class SingleInstanceLock : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it can't be a pointer to a literal.
        // Each test gets a folder of its own and meets no lock of another.
        char pattern[] = "/tmp/host-lock-XXXXXX";
        folder_ = mkdtemp(pattern);
        path_ = folder_ + "/game.lock";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string folder_;
    std::string path_;
};

TEST_F(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
    SingleInstanceGuard first;
    SingleInstanceGuard second;
    ASSERT_EQ(first.acquire(path_), SingleInstanceGuard::Result::Acquired);
    // Both guards live in one process, so the lock has to belong to the guard and not to the
    // process as a whole.
    EXPECT_EQ(second.acquire(path_), SingleInstanceGuard::Result::AlreadyRunning);
    EXPECT_FALSE(second.holds());
    first.release();
    EXPECT_EQ(second.acquire(path_), SingleInstanceGuard::Result::Acquired);
}

TEST_F(SingleInstanceLock, LockEndsWithItsHolder) {
    {
        SingleInstanceGuard first;
        ASSERT_EQ(first.acquire(path_), SingleInstanceGuard::Result::Acquired);
    }
    // The first guard was never released by a call; leaving the scope must have been enough.
    SingleInstanceGuard next;
    EXPECT_EQ(next.acquire(path_), SingleInstanceGuard::Result::Acquired);
}

TEST_F(SingleInstanceLock, UnusableFolderRunsWithoutTheGuard) {
    SingleInstanceGuard guard;
    // The lock's folder does not exist. The result differs from AlreadyRunning, so a caller can
    // tell a lock that can't be made from a game that runs.
    EXPECT_EQ(guard.acquire(folder_ + "/missing/game.lock"), SingleInstanceGuard::Result::Unavailable);
}

// In /tmp another user can put a link at the lock's name: it is not followed
// (its target is neither made nor locked) and the game runs without the guard.
TEST_F(SingleInstanceLock, ALinkAtTheNameIsNotFollowed) {
    const std::string target = folder_ + "/elsewhere";
    // The link points to a file that does not exist yet, so an open that followed it and created
    // files would leave the target behind for the last check to find.
    ASSERT_EQ(::symlink(target.c_str(), path_.c_str()), 0);
    SingleInstanceGuard guard;
    EXPECT_EQ(guard.acquire(path_), SingleInstanceGuard::Result::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(SingleInstanceLockPath, RuntimeFolderElseTmp) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, since the text getenv points to may change with the setenv calls below.
    const std::string restore = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
    EXPECT_EQ(SingleInstanceGuard::defaultLockPath(), "/run/user/77/tunebrim12ddb878e3a40ec8ad276ca8a6b9ca69.lock");
    // A relative folder is not used: the path falls back to /tmp, as it does when the variable is
    // unset.
    setenv("XDG_RUNTIME_DIR", "relative", 1);
    EXPECT_EQ(SingleInstanceGuard::defaultLockPath(), "/tmp/tunebrim12ddb878e3a40ec8ad276ca8a6b9ca69.lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceGuard::defaultLockPath(), "/tmp/tunebrim12ddb878e3a40ec8ad276ca8a6b9ca69.lock");
    // If the variable was not set at the start, the unsetenv above has already put that state
    // back.
    if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
