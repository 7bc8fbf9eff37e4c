/*
 * Talks to the Console over real loopback sockets and checks its line protocol, in which a reply
 * is followed by a prompt that ends in a zero byte. Client is the peer, and its waits are bounded.
 * ConsoleServerTest gives a console its own folder and port and stores the steps it queues without
 * running them, so it shows what the console's thread does alone. DirectorConsoleTest uses the
 * Director's console, where a queued step takes effect only while the test calls mainLoop(). The
 * remaining tests cover the text helpers and the console's part in logging.
 */
#include "director/Console.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "fake_gl_view.h"
#include "foundation/AutoreleasePool.h"
#include "foundation/Log.h"
#include "platform/GLView.h"
#include "../support/LogCapture.h"
#include "../support/LoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace brim {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// The bound for a single wait, so a missing reply fails the test instead of hanging it.
constexpr auto kWait = std::chrono::seconds(3);

// The explicit length keeps the final zero byte; built from the literal alone, the string would
// stop before it and hold two bytes.
const std::string kPrompt("> \0", 3);
// The zero byte is added as a character, because a literal's own would be lost in the conversion.
const std::string kUnknown = std::string("Unknown command. Type 'help' for options\n") + '\0';
const std::string kBadName = std::string("upload: invalid file name!\n") + '\0';

// A test peer on 127.0.0.1 that reads with bounded waits.
class Client {
public:
    explicit Client(uint16_t port)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        // The outcome is stored for the caller to check, as a fatal assertion cannot be used in a
        // constructor.
        connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~Client() { ::close(_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // MSG_NOSIGNAL turns writing to a closed connection into a failed assertion; otherwise SIGPIPE
    // would end the whole test process.
    void send(const std::string& bytes) { ASSERT_EQ(::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t)bytes.size()); }
    // Ends the client's side of the stream; its read side stays open.
    void finishSending() { ASSERT_EQ(::shutdown(_fd, SHUT_WR), 0); }

    // Everything up to and including the first occurrence of `end`; what came
    // so far when it does not come in time.
    std::string readUntil(const std::string& end)
    {
        const auto deadline = Clock::now() + kWait;
        // The buffer is searched before the socket is read, so bytes left by an earlier call are
        // used first.
        while (_buffer.find(end) == std::string::npos && fill(deadline)) {
        }
        const std::size_t at = _buffer.find(end);
        // Bytes behind the match stay buffered for the next call: with "> \0abc" waiting, asking
        // for the prompt takes three bytes and leaves "abc".
        const std::size_t cut = at == std::string::npos ? _buffer.size() : at + end.size();
        std::string taken = _buffer.substr(0, cut);
        _buffer.erase(0, cut);
        return taken;
    }
    // A request and its reply up to the prompt after it.
    std::string ask(const std::string& line)
    {
        send(line);
        return readUntil(kPrompt);
    }
    // True when the console closed the connection in time.
    bool closedByPeer()
    {
        const auto deadline = Clock::now() + kWait;
        // fill() returns false on a close and on a timeout alike, so _closed decides. What arrived
        // before the close stays in the buffer and can still be read with readUntil().
        while (fill(deadline)) {
        }
        return _closed;
    }
    // Whatever arrives within the given time.
    std::string drain(std::chrono::milliseconds wait)
    {
        const auto deadline = Clock::now() + wait;
        // Uses up the full time unless the peer closes, so an empty result means silence for that
        // long.
        while (fill(deadline)) {
        }
        std::string taken;
        taken.swap(_buffer);
        return taken;
    }

    // True once the console has shut the connection, whatever is still unread.
    bool peerShutDown() const
    {
        pollfd watched{_fd, POLLRDHUP, 0};
        return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLRDHUP | POLLHUP)) != 0;
    }
    bool connected = false;

private:
    // Makes one wait and one read; true means that bytes were added, so callers loop on it until
    // their own condition or the deadline.
    bool fill(Clock::time_point deadline)
    {
        // Rounding up keeps a rest of 0.4 ms as a wait of 1 ms; truncated to 0 it would count as
        // expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd watched{_fd, POLLIN, 0};
        if (_closed || left <= 0 || ::poll(&watched, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        char chunk[4096];
        const ssize_t got = ::recv(_fd, chunk, sizeof(chunk), 0);
        // Zero is the peer's orderly end and a negative value an error such as a reset; both end
        // the connection for this client.
        if (got <= 0) {
            _closed = true;
            return false;
        }
        _buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int _fd = -1;
    bool _closed = false;
    std::string _buffer;
};

// Tests the condition at least once and then about every 2 ms until kWait has passed. The
// condition may do work of its own, as pumpUntil() relies on.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + kWait;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A console of its own on a loopback port, with a writable folder of its own
// and its steps recorded instead of run.
class ConsoleServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep parallel runs apart; removing the folder first
        // clears what an earlier process with the same id may have left.
        folder = fs::temp_directory_path() / ("console_test_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        console = new Console(folder.string() + "/");
        // Set before listening starts, since a client's line could queue a step at once. The
        // console's thread calls this, hence the lock.
        console->setStepQueue([this](std::function<void()> step) {
            std::lock_guard<std::mutex> lock(stepsMutex);
            steps.push_back(std::move(step));
        });
        // listenOnLoopback() stores the port it got in port, which connect() then uses.
        const int listener = testing::listenOnLoopback(8, &port);
        ASSERT_TRUE(console->listenOnFileDescriptor(listener));
    }
    void TearDown() override
    {
        // The console goes first: its thread may still write to the folder and to the vectors of
        // this fixture.
        console->release();
        fs::remove_all(folder);
    }

    std::size_t stepCount()
    {
        std::lock_guard<std::mutex> lock(stepsMutex);
        return steps.size();
    }
    // A connected client that has read its prompt.
    std::unique_ptr<Client> connect()
    {
        auto client = std::make_unique<Client>(port);
        EXPECT_TRUE(client->connected);
        // Reading the greeting here means the console has taken the client in, and the next reply
        // starts at the front of the buffer.
        EXPECT_EQ(client->readUntil(kPrompt), kPrompt);
        return client;
    }
    // Replaces a command with one that records the arguments it gets.
    void recordCommand(const std::string& name)
    {
        // Adding a command under an existing name replaces it. The callback runs on the console's
        // thread; tests read calls after a prompt or a close has shown that the command is done.
        console->addCommand({name, "recorded", [this](int, const std::string& args) {
                                 std::lock_guard<std::mutex> lock(stepsMutex);
                                 calls.push_back(args);
                             }});
    }

    fs::path folder;
    Console* console = nullptr;
    uint16_t port = 0;
    std::mutex stepsMutex;
    std::vector<std::function<void()>> steps;
    std::vector<std::string> calls;
};

TEST_F(ConsoleServerTest, GreetsWithThePromptAndRefusesUnknownLines)
{
    auto client = connect();
    // Blank lines are answered like unknown names, so a client gets a reply and a prompt for them
    // too.
    for (const char* line : {"\n", "   \n", "\r\n", "nosuch\n", "nosuch with args\n"}) {
        EXPECT_EQ(client->ask(line), kUnknown + kPrompt) << "line: " << line;
    }
}

TEST_F(ConsoleServerTest, LinesReachTheirCommandTrimmedAndJoined)
{
    recordCommand("fps");
    auto client = connect();
    // Short lines end before the first six bytes; long ones are read on.
    for (const char* line : {"fps\r\n", "fps on\r\n", "fps   on  \n", "  fps\n", "fps a  b\tc\n"}) {
        client->ask(line);
    }
    // Five lines make four calls: "  fps" is refused and records nothing. The tab inside the last
    // line is kept, as only blanks separate arguments.
    EXPECT_EQ(calls, (std::vector<std::string>{"", "on", "on", "a b\tc"}))
        << "a leading blank makes the name empty; blanks between arguments fold";
}

TEST_F(ConsoleServerTest, ALineOverTheLimitDropsItsClientAndNoPartOfItRuns)
{
    recordCommand("fps");
    auto client = connect();
    // 511 bytes with the newline is the longest line that runs.
    const std::string longest = "fps " + std::string(Console::kMaxLine - 5, 'a') + "\n";
    // "fps " takes four bytes and the newline one, so with kMaxLine - 5 letters the line comes to
    // exactly kMaxLine bytes.
    EXPECT_EQ(client->ask(longest), kPrompt);
    testing::LogCapture log;
    // One letter more, and the newline comes only after a further "fps". If the console dropped
    // just the overlong front, that tail would be a valid command and add a second call.
    client->send("fps " + std::string(Console::kMaxLine - 4, 'b') + "fps\n");
    EXPECT_TRUE(client->closedByPeer());
    ASSERT_EQ(calls.size(), 1u) << "the tail of the long line must not run as a command";
    EXPECT_EQ(calls[0], std::string(Console::kMaxLine - 5, 'a'));
    EXPECT_EQ(log.take().size(), 1u);
}

// A script that pipes its commands in and shuts its side at once: every
// line runs and is answered, the last one too though no newline ends it,
// and then the console closes the connection.
TEST_F(ConsoleServerTest, LinesSentJustBeforeTheClientFinishesSendingStillRunAndAreAnswered)
{
    recordCommand("fps");
    auto client = connect();
    client->send("fps one\nnosuch\nfps two");
    // Only the sending side is shut, so the replies can still be read.
    client->finishSending();
    EXPECT_TRUE(client->closedByPeer());
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "two"}));
    // The text searched for does not occur, so everything buffered comes back. The first prompt
    // answers "fps one", the unknown text with its prompt answers "nosuch", and the last prompt
    // answers "fps two".
    EXPECT_EQ(client->readUntil("no such end"), kPrompt + kUnknown + kPrompt + kPrompt);
}

TEST_F(ConsoleServerTest, ASlowClientDoesNotHoldUpAnother)
{
    recordCommand("fps");
    auto slow = connect();
    slow->send("fp");  // a line started and left hanging
    const auto start = Clock::now();
    auto other = connect();
    EXPECT_EQ(other->ask("fps on\n"), kPrompt);
    // A console that waited for the end of the first client's line would miss this bound.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    // A line that comes a byte at a time still runs whole.
    for (char byte : std::string("s slow\n")) {
        // The seven bytes go out 20 ms apart and join the waiting "fp" to make "fps slow".
        slow->send(std::string(1, byte));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(slow->readUntil(kPrompt), kPrompt);
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "slow"}));
}

TEST_F(ConsoleServerTest, AClientThatLeavesALineUnfinishedIsDroppedAndAQuietOneIsNot)
{
    recordCommand("fps");
    testing::LogCapture log;
    auto hanging = connect();
    hanging->send("fp");
    auto quiet = connect();
    // The 200 ms are a margin on top of the patience. It applies to the client with a started
    // line; the quiet one has no line pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(Console::kClientPatienceMs + 200));
    EXPECT_TRUE(hanging->closedByPeer());
    // Having nothing to say is no fault.
    EXPECT_EQ(quiet->ask("fps on\n"), kPrompt);
    EXPECT_EQ(calls, std::vector<std::string>{"on"});
    const std::vector<std::string> lines = log.take();
    // A single line also shows that nothing was logged about the quiet client.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unfinished"), std::string::npos) << lines[0];
}

TEST_F(ConsoleServerTest, AClientThatStopsReadingTheLogIsDroppedAndStoppingDoesNotWait)
{
    auto deaf = connect();
    EXPECT_EQ(deaf->ask("debugmsg on\n"), kPrompt);
    // Far more than the socket buffers hold; the deaf client reads none of it.
    const std::string line(1000, 'l');
    // 100 rounds of 200 lines of 1000 bytes are 20 MB. The pause after each round gives the
    // console's thread time to send.
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 200; ++i) {
            console->log(line.c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Waits past the send patience, so the deaf client must have been given up before the next one
    // connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(Console::kSendPatienceMs + 500));
    const auto asked = Clock::now();
    auto next = connect();
    const std::string reply = next->ask("debugmsg off\n");  // log lines may come first
    // Compares just the end of the reply; the min keeps the subtraction from wrapping when the
    // reply is shorter than a prompt.
    EXPECT_EQ(reply.substr(reply.size() - std::min(reply.size(), kPrompt.size())), kPrompt);
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));
    // What was in the buffers, then the end.
    EXPECT_TRUE(deaf->closedByPeer());
    const auto start = Clock::now();
    // Stopping must not get stuck on output that a client does not read.
    console->stop();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(ConsoleServerTest, UploadWithoutASpaceIsRefusedAndRunsNothing)
{
    auto client = connect();
    const std::string error = std::string("upload: invalid args! Type 'help' for options\n") + '\0';
    // The rest of the refused line contains "fps on", which would queue a step if it were read as
    // a command of its own.
    EXPECT_EQ(client->ask("uploadx fps on\n"), error + kPrompt);
    EXPECT_EQ(client->ask("upload\n"), error + kPrompt);
    // The reply must begin with the version text, so any output left over from the refused lines
    // would show in front of it.
    EXPECT_EQ(client->ask("version\n").rfind("brim2d", 0), 0u) << "the refused lines left nothing behind";
    EXPECT_EQ(stepCount(), 0u);
    EXPECT_FALSE(fs::exists(folder / "console-upload"));
}

TEST_F(ConsoleServerTest, HelpListsTheTableInOrder)
{
    auto client = connect();
    // The heading carries its own zero byte, appended as a character; the table follows as one
    // joined literal, sorted by command name.
    const std::string expected = std::string("\nAvailable commands:\n") + '\0' +
        "\tconfig\t\t\tPrint the Configuration object\n"
        "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [on | off]\n"
        "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n"
        "\texit\t\t\tClose connection to the console\n"
        "\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"
        "\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n"
        "\thelp\t\t\tPrint this message\n"
        "\tprojection\t\tChange or print the current projection. Args: [2d | 3d]\n"
        "\tresolution\t\tChange or print the window resolution. Args: [width height resolution_policy | ]\n"
        "\tscenegraph\t\tPrint the scene graph\n"
        "\ttexture\t\t\tFlush or print the TextureCache info. Args: [flush | ] \n"
        "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported directives\n"
        "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n"
        "\tversion\t\t\tprint version string \n";
    EXPECT_EQ(client->ask("help\n"), expected + kPrompt);
}

TEST_F(ConsoleServerTest, CommandsAnsweredOnTheConsoleThread)
{
    auto client = connect();
    struct Case {
        const char* line;
        // Zero means that the length is not checked. Where start is empty too, the case only
        // requires that the prompt comes back.
        std::size_t replyLength;  // before the prompt
        const char* start;
    };
    const Case cases[] = {
        {"director help\n", 329, "available director directives:\n\tpause,"},
        {"director -h\n", 329, "available director directives:\n"},
        {"director\n", 0, ""},
        {"director sideways\n", 0, ""},
        {"touch help\n", 132, "available touch directives:\n\ttap x y"},
        {"touch tap 10\n", 26, "touch: invalid arguments.\n"},
        {"touch tap 10 2x\n", 26, "touch: invalid arguments.\n"},
        {"touch tap  10 20\n", 0, ""},  // blanks fold: a valid tap, queued
        {"touch swipe 0 0 inf 1\n", 26, "touch: invalid arguments.\n"},
        {"touch pinch 1 2\n", 0, ""},
        {"version\n", 11, "brim2d 3.2\n"},
        {"debugmsg\n", 22, "Debug message is: off\n"},
        {"fileutils sideways\n", 73, "Unsupported argument: 'sideways'. Supported arguments: 'flush' or nothing"},
        {"texture sideways\n", 73, "Unsupported argument: 'sideways'. Supported arguments: 'flush' or nothing"},
        {"projection 4d\n", 62, "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"resolution 800 x 2\n", 0, "Unsupported argument: '800 x 2'."},
        {"resolution 800 600 9\n", 0, "Unsupported argument: '800 600 9'."},
    };
    for (const Case& c : cases) {
        const std::string reply = client->ask(c.line);
        // Stops the test before the subtraction below could wrap around on a reply shorter than
        // the prompt.
        ASSERT_GE(reply.size(), kPrompt.size()) << c.line;
        const std::string text = reply.substr(0, reply.size() - kPrompt.size());
        if (c.replyLength > 0) {
            EXPECT_EQ(text.size(), c.replyLength) << c.line;
        }
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.line << " got: " << text;
    }
    // Refused touches must fail before anything is queued. The tap with two blanks is the one line
    // in the table with valid coordinates.
    EXPECT_EQ(stepCount(), 1u) << "only the valid tap queued a step";
}

TEST_F(ConsoleServerTest, ExitClosesOnlyThatClient)
{
    auto leaving = connect();
    auto staying = connect();
    leaving->send("exit\n");
    EXPECT_TRUE(leaving->closedByPeer());
    EXPECT_EQ(staying->ask("version\n"), "brim2d 3.2\n" + kPrompt);

    auto vanishing = connect();
    // Destroying the client closes its socket without an "exit"; the console must notice that and
    // go on serving the others.
    vanishing.reset();  // gone without a word
    EXPECT_EQ(staying->ask("version\n"), "brim2d 3.2\n" + kPrompt);
}

TEST_F(ConsoleServerTest, AClientBeyondTheCapacityIsClosedAtOnce)
{
    std::vector<std::unique_ptr<Client>> clients;
    // Runs to one below kMaxSockets, so one of the places is not available to a client.
    for (std::size_t i = 0; i + 1 < Console::kMaxSockets; ++i) {
        clients.push_back(connect());
    }
    // Built directly and not through connect(), which would wait for a prompt this client does not
    // get.
    Client extra(port);
    EXPECT_TRUE(extra.closedByPeer());
    EXPECT_EQ(clients.back()->ask("version\n"), "brim2d 3.2\n" + kPrompt);
}

TEST_F(ConsoleServerTest, ForwardsLogLinesInOrderToEveryClientOnlyWhenAskedTo)
{
    auto asking = connect();
    auto other = connect();
    brim::log("before forwarding");
    EXPECT_EQ(asking->ask("debugmsg on\n"), kPrompt);
    EXPECT_EQ(asking->ask("debugmsg\n"), "Debug message is: on\n" + kPrompt);
    brim::log("line %d", 1);
    brim::log("line %d", 2);
    // The switch belongs to the console and not to one client: the second client never asked and
    // gets the same lines. The exact match also shows that the line logged earlier was not sent
    // on.
    for (Client* client : {asking.get(), other.get()}) {
        EXPECT_EQ(client->readUntil("line 2\n"), "line 1\nline 2\n");
    }
    EXPECT_EQ(asking->ask("debugmsg off\n"), kPrompt);
    brim::log("after forwarding");
    EXPECT_EQ(other->drain(std::chrono::milliseconds(100)), "");
}

TEST_F(ConsoleServerTest, StopsAndListensAgain)
{
    testing::LogCapture capture;
    // This overwrites port with that of a listener the console refuses; port is set again below
    // once the console has a new socket.
    const int another = testing::listenOnLoopback(1, &port);
    EXPECT_FALSE(console->listenOnFileDescriptor(another));
    ::close(another);
    EXPECT_EQ(capture.take(),
              std::vector<std::string>{"Console already started. 'stop' it before calling 'listen' again\n"});

    console->stop();
    EXPECT_FALSE(console->isRunning());
    // Port 0 lets the system pick a free one, so the number has to be read from the log line.
    ASSERT_TRUE(console->listenOnTCP(0));
    const std::vector<std::string> lines = capture.take();
    ASSERT_EQ(lines.size(), 1u);
    int boundPort = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "Console: listening on  127.0.0.1 : %d", &boundPort), 1) << lines[0];
    port = static_cast<uint16_t>(boundPort);
    auto client = connect();
    EXPECT_EQ(client->ask("version\n"), "brim2d 3.2\n" + kPrompt);

    console->stop();
    EXPECT_TRUE(client->closedByPeer());
    // A stop with a client connected must leave the console able to listen once more.
    EXPECT_TRUE(console->listenOnTCP(0));
}

TEST_F(ConsoleServerTest, RefusesDescriptorsThatAreNotListeningSockets)
{
    console->stop();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const int connected = ::socket(AF_INET, SOCK_STREAM, 0);
    // The cases are a negative number, a number far above the open descriptors, a pipe end, and a
    // TCP socket on which listen() was not called.
    for (int fd : {-1, 1 << 20, pipeFds[0], connected}) {
        EXPECT_FALSE(console->listenOnFileDescriptor(fd)) << fd;
        EXPECT_FALSE(console->isRunning());
    }
    // F_GETFD fails on a closed descriptor; 0 means it is open and its close-on-exec flag is still
    // unset.
    EXPECT_EQ(::fcntl(pipeFds[0], F_GETFD), 0) << "a refused descriptor stays open and the caller's";
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::close(connected);
    // These lie just outside the range of 0 to 65535.
    for (int port : {-1, 65536}) {
        EXPECT_FALSE(console->listenOnTCP(port));
    }
}

TEST_F(ConsoleServerTest, UploadWritesTheDecodedBytesIntoItsFolder)
{
    auto client = connect();
    // Four base64 characters carry three bytes, so "QUJD" becomes "ABC"; the padded "QUJDRA=="
    // below carries four.
    EXPECT_EQ(client->ask("upload a.txt QUJD\n"), kPrompt);
    EXPECT_EQ(client->ask(u8"upload Größe-名前.bin QUJDRA==\n"), kPrompt);

    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(folder / "console-upload" / "a.txt"), "ABC");
    EXPECT_EQ(read(folder / "console-upload" / u8"Größe-名前.bin"), "ABCD");
    // Uploads go to the "console-upload" subfolder and not directly into the writable folder.
    EXPECT_FALSE(fs::exists(folder / "a.txt"));
}

TEST_F(ConsoleServerTest, UploadRefusesUnsafeNamesAndCreatesNothing)
{
    auto client = connect();
    // Besides separators, wildcards and control characters the list has a leading dot, a name of
    // 256 bytes, one more than Linux file systems usually take, and broken UTF-8 such as \xc0\xaf,
    // an overlong form of the slash.
    const std::string names[] = {
        "../x", "c:x", "a\\b", "a?b", "a%b", "a*b", "a<b", "a>b", "a\"b", "a|b", "a\tb", "a\rb",
        ".hidden", "..", std::string(256, 'n'), "bad\xff", "over\xc0\xaflong", "ctl\x01", "del\x7f", "c1\xc2\x85",
    };
    for (const std::string& name : names) {
        // The exact comparison shows that neither the data nor the trailing "fps" gets an answer
        // of its own.
        EXPECT_EQ(client->ask("upload " + name + " QUJD fps\n"), kBadName + kPrompt) << name;
    }
    // This sends two lines: the refused upload is answered here, and the reply to the empty second
    // line is read off next.
    EXPECT_EQ(client->ask("upload\n\n").rfind("upload: invalid args!", 0), 0u);
    client->readUntil(kPrompt);
    // Again two lines; the reply to "QUJD" stays unread and is what the next ask returns first.
    EXPECT_EQ(client->ask("upload a\nQUJD\n"), kBadName + kPrompt) << "a newline ends the line, not the name";
    EXPECT_EQ(client->ask("QUJD\n"), kUnknown + kPrompt);

    const fs::path uploads = folder / "console-upload";
    // Refusing may or may not have created the folder; what matters is that no file is in it.
    EXPECT_TRUE(!fs::exists(uploads) || fs::is_empty(uploads));
    EXPECT_FALSE(fs::exists(folder / "x"));
}

TEST_F(ConsoleServerTest, UploadDoesNotFollowALinkInItsFolder)
{
    const fs::path uploads = folder / "console-upload";
    fs::create_directories(uploads);
    const fs::path outside = folder / "outside.txt";
    // The temporary stream closes at the end of this statement, so "keep" is in the file before
    // the upload is tried.
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, uploads / "link.txt");

    auto client = connect();
    // Opening must fail on the link itself; following it would replace the text of the file
    // outside the upload folder.
    EXPECT_EQ(client->ask("upload link.txt QUJD\n"), std::string("can't create file!\n") + '\0' + kPrompt);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

TEST(ConsoleWireTest, SplitsAsAStreamReaderDoes)
{
    using Pieces = std::vector<std::string>;
    // An empty text has no pieces, and a separator at the end adds none, but one at the start or a
    // doubled one gives an empty piece, as std::getline would.
    EXPECT_EQ(Console::split("", ' '), Pieces{});
    EXPECT_EQ(Console::split("a", ' '), Pieces{"a"});
    EXPECT_EQ(Console::split("a  b", ' '), (Pieces{"a", "", "b"}));
    EXPECT_EQ(Console::split("a b ", ' '), (Pieces{"a", "b"}));
    EXPECT_EQ(Console::split(" a", ' '), (Pieces{"", "a"}));
    EXPECT_EQ(Console::trim(" \t\r\nx y\r\n"), "x y");
    EXPECT_EQ(Console::trim(" \r "), "");
    for (const char* number : {"10", "-2.5", "1e3", ".5"}) {
        EXPECT_TRUE(Console::isFloat(number)) << number;
    }
    // The whole text has to be a finite float: "2x" leaves a rest, "1e99" is beyond the range of
    // float, and "nan" and "inf" are refused as coordinates.
    for (const char* notNumber : {"", " 1", "1 ", "2x", "x", "nan", "inf", "1e99"}) {
        EXPECT_FALSE(Console::isFloat(notNumber)) << notNumber;
    }
}

TEST(ConsoleLogSinkTest, PassesLinesOnAndLeavesNothingBehindWhenItDies)
{
    // Installed before the console exists, so it also shows that lines still reach an earlier
    // receiver while the console is alive.
    testing::LogCapture capture;
    Console* console = new Console("/nonexistent/");
    brim::log("while a console lives");
    // Atomic because the worker reads it while this thread clears it.
    std::atomic<bool> logging{true};
    std::thread logger([&logging] {
        while (logging) {
            brim::log("from a worker");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    console->release();  // lines keep coming while it dies
    logging = false;
    // Joined before the last line is logged, otherwise a worker line could come after it and the
    // check of the final line would be unreliable.
    logger.join();
    brim::log("after the console");
    const std::vector<std::string> lines = capture.take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "while a console lives\n");
    EXPECT_EQ(lines.back(), "after the console\n");
}

// The Director's console, with its steps run by the main loop.
class TouchRecordingView : public testing::FakeGLView {
public:
    void handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]) override
    {
        note("begin", count, ids, xs, ys);
    }
    void handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]) override
    {
        note("move", count, ids, xs, ys);
    }
    void handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]) override
    {
        note("end", count, ids, xs, ys);
    }

    struct Touch {
        std::string phase;
        intptr_t id;
        float x;
        float y;
    };
    std::vector<Touch> touches;

private:
    // Stores the touch instead of handing it to the base class. The simulated events carry one
    // touch, so index 0 is all there is.
    void note(const char* phase, int count, const intptr_t ids[], const float xs[], const float ys[])
    {
        ASSERT_EQ(count, 1);
        touches.push_back({phase, ids[0], xs[0], ys[0]});
    }
};

class DirectorConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        // Keeps the Director valid through the purge in TearDown, up to the matching release.
        director->retain();
        // The reference from new stays with the fixture, so touches can be read whatever the
        // Director does with the view.
        view = new TouchRecordingView();
        director->setOpenGLView(view);
        director->startAnimation();
        console = director->getConsole();
        ASSERT_NE(console, nullptr);
        uint16_t port = 0;
        // Listening starts on the Director's own console; the fixture holds no reference to it and
        // does not release it.
        ASSERT_TRUE(console->listenOnFileDescriptor(testing::listenOnLoopback(4, &port)));
        client = std::make_unique<Client>(port);
        ASSERT_EQ(client->readUntil(kPrompt), kPrompt);
    }
    void TearDown() override
    {
        client.reset();
        // end() needs one more main loop to carry out the purge, and both references are given up
        // after that.
        director->end();
        director->mainLoop();
        director->release();
        view->release();
        // With no further main loop in this test, autoreleased objects such as its nodes would
        // otherwise live on into the next one.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Runs main loops until the condition holds.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        // Runs a loop before every check, so a step queued by the console's thread executes here,
        // on the test's thread.
        return eventually([&] {
            director->mainLoop();
            return condition();
        });
    }
    // Sends a request whose reply comes from a queued step: the console's
    // prompt, then the step's text and its prompt.
    std::string askQueued(const std::string& line)
    {
        client->send(line);
        EXPECT_EQ(client->readUntil(kPrompt), kPrompt);
        std::string reply;
        // Pumping and reading have to alternate: the step writes its reply only while the main
        // loop runs. The reply is complete when its last three bytes are the prompt.
        pumpUntil([&] {
            reply += client->drain(std::chrono::milliseconds(1));
            return reply.size() >= kPrompt.size() &&
                   reply.compare(reply.size() - kPrompt.size(), kPrompt.size(), kPrompt) == 0;
        });
        return reply;
    }
    // A request whose effect is a queued step, pumped until it shows.
    void askAndPump(const std::string& line, const std::function<bool()>& effect)
    {
        // This prompt says only that the line was accepted; the effect is awaited separately.
        EXPECT_EQ(client->ask(line), kPrompt) << line;
        EXPECT_TRUE(pumpUntil(effect)) << line;
    }

    Director* director = nullptr;
    TouchRecordingView* view = nullptr;
    Console* console = nullptr;
    std::unique_ptr<Client> client;
};

TEST_F(DirectorConsoleTest, FpsProjectionAndResolutionReadWhatTheMainThreadPublished)
{
    askAndPump("fps on\r\n", [&] { return director->isDisplayStats(); });
    // One more loop after the effect, so that the state the console's thread answers from is up to
    // date as well.
    director->mainLoop();
    EXPECT_EQ(client->ask("fps\n"), "FPS is: on\n" + kPrompt);
    // An argument other than on or off changes nothing and prints the state.
    EXPECT_EQ(client->ask("fps maybe\n"), "FPS is: on\n" + kPrompt);

    askAndPump("projection 2d\n", [&] { return director->getProjection() == Director::Projection::_2D; });
    director->mainLoop();
    EXPECT_EQ(client->ask("projection\n"), "Current projection: 2d\n" + kPrompt);

    // The arguments are width, height and policy, with 2 standing for CONTAIN.
    askAndPump("resolution 480 320 2\n",
               [&] { return view->getResolutionPolicy() == ResolutionPolicy::CONTAIN; });
    director->mainLoop();
    // The test view keeps its design size; the policy shows the change.
    const std::string reply = client->ask("resolution\n");
    EXPECT_EQ(reply.rfind("Window Size:\n\t960 x 640 (points)\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("\t960 x 640 (design resolution)\nResolution Policy: 2\n"), std::string::npos) << reply;
}

TEST_F(DirectorConsoleTest, AnUnreadableResolutionChangesNothing)
{
    const Size before = view->getDesignResolutionSize();
    // Too few numbers, words and a zero width are all refused in the same way.
    for (const char* line : {"resolution 480\n", "resolution 480 320\n", "resolution a b c\n", "resolution 0 320 1\n"}) {
        EXPECT_EQ(client->ask(line).rfind("Unsupported argument: '", 0), 0u) << line;
    }
    // A step queued by mistake would run in these loops and show in the sizes compared below.
    for (int i = 0; i < 5; ++i) {
        director->mainLoop();
    }
    EXPECT_EQ(view->getDesignResolutionSize().width, before.width);
    EXPECT_EQ(view->getDesignResolutionSize().height, before.height);
}

TEST_F(DirectorConsoleTest, TouchesRunOnTheMainThreadInQueueOrder)
{
    // A tap is two events, begin and end, at the same point and with the same id.
    askAndPump("touch tap 10 20\n", [&] { return view->touches.size() == 2; });
    ASSERT_EQ(view->touches.size(), 2u);
    EXPECT_EQ(view->touches[0].phase, "begin");
    EXPECT_EQ(view->touches[1].phase, "end");
    EXPECT_EQ(view->touches[0].id, view->touches[1].id);
    for (const auto& touch : view->touches) {
        EXPECT_FLOAT_EQ(touch.x, 10);
        EXPECT_FLOAT_EQ(touch.y, 20);
    }

    view->touches.clear();
    askAndPump("touch swipe 0 0 4 2\n", [&] { return view->touches.size() == 5; });
    const struct {
        const char* phase;
        float x;
        float y;
    } expected[] = {{"begin", 0, 0}, {"move", 1, 0.5f}, {"move", 2, 1.1666667f}, {"move", 3, 2.1666667f}, {"end", 4, 2}};
    ASSERT_EQ(view->touches.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(view->touches[i].phase, expected[i].phase) << i;
        EXPECT_FLOAT_EQ(view->touches[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(view->touches[i].y, expected[i].y) << i;
        EXPECT_EQ(view->touches[i].id, view->touches[0].id);
    }

    view->touches.clear();
    // A distance of one step needs no move between begin and end.
    askAndPump("touch swipe 0 0 1 1\n", [&] { return view->touches.size() == 2; });
    EXPECT_EQ(view->touches.back().phase, "end");

    view->touches.clear();
    // Waits for the end event and not for a count, as the number of moves is not fixed here.
    askAndPump("touch swipe 0 0 0 1e30\n", [&] { return !view->touches.empty() && view->touches.back().phase == "end"; });
    // The bound is begin, end and at most 10000 moves; walking 1e30 in single steps would not
    // finish.
    EXPECT_LE(view->touches.size(), 10002u) << "a huge swipe walks a bounded number of steps";
}

TEST_F(DirectorConsoleTest, SceneGraphCountsTheNodesOfTheRunningScene)
{
    // No scene has been run yet, so the count is zero and no node is listed.
    EXPECT_EQ(askQueued("scenegraph\n"), "\nTotal Nodes: 0\n" + kPrompt);

    Scene* scene = Scene::create();
    Node* child = Node::create();
    child->addChild(Node::create());
    scene->addChild(child);
    director->runWithScene(scene);
    // The scene becomes the running one inside a main loop, so the graph is asked for only after
    // that.
    pumpUntil([&] { return director->getRunningScene() == scene; });

    const std::string reply = askQueued("scenegraph\n");
    std::istringstream lines(reply);
    std::string line;
    std::vector<std::string> dashes;
    while (std::getline(lines, line)) {
        if (!line.empty() && (line[0] == '-' || line[0] == ' ')) {
            // The text before the first blank is the node's depth in dashes: none for the scene,
            // one for its child, two for the grandchild. The total and the prompt begin with other
            // characters and are skipped.
            dashes.push_back(line.substr(0, line.find(' ')));
        }
    }
    EXPECT_EQ(dashes, (std::vector<std::string>{"", "-", "--"})) << reply;
    EXPECT_NE(reply.find("Total Nodes: 3\n"), std::string::npos) << reply;
}

TEST_F(DirectorConsoleTest, PrintsTheEngineServicesFromTheMainThread)
{
    const std::string files = askQueued("fileutils\n");
    EXPECT_EQ(files.rfind("\nSearch Paths:\n", 0), 0u) << files;
    // The spelling is the one the console sends, and the search needs it letter for letter.
    EXPECT_NE(files.find("\nWriteble Path:\n"), std::string::npos);
    EXPECT_NE(files.find("\nFull Path Cache:\n"), std::string::npos);

    EXPECT_NE(askQueued("config\n").find("brim2d.version"), std::string::npos);
    // Which textures are cached is not known here, so it is enough that an answer with its prompt
    // arrives.
    EXPECT_GE(askQueued("texture\n").size(), kPrompt.size());

    askAndPump("director pause\n", [&] { return director->isPaused(); });
    // Takes back the pause before TearDown runs the Director's last loop.
    director->resume();
}

}  // namespace
}  // namespace brim
