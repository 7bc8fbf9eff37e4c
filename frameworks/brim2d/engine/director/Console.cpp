/*
 * Runs a line-based command console over sockets on a thread of its own. Listening starts the
 * loop, which on each pass accepts a client, gathers input per connection, runs the complete lines
 * through parseCommand, closes the marked clients and then sends queued replies and log lines. The
 * sockets, input buffers and connection serials are worked on by the loop thread without a lock,
 * while commands, log, step queue and engine state each have a mutex because other threads reach
 * them. Work for the engine goes out through queueStep, and its answer returns through the shared
 * reply queue.
 */
#include "director/Console.h"

#include "foundation/Log.h"
#include "foundation/Value.h"
#include "platform/Configuration.h"
#include "platform/FileUtils.h"
#include "platform/linux/ConsoleSocket.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace brim {

namespace {

// Sent with sizeof, so the zero byte goes over the wire after the prompt; the fixed error texts
// below add theirs explicitly.
constexpr char kPrompt[] = {'>', ' ', '\0'};
constexpr std::size_t kMaxFormatted = 16386;
constexpr std::size_t kLineBuffer = 512;
// What one pass reads of a ready client at most, so the others are served too.
constexpr std::size_t kReadPerPass = 64u << 10;

const std::string kUploadArgsError = std::string("upload: invalid args! Type 'help' for options\n") + '\0';
const std::string kUnknownCommand = std::string("Unknown command. Type 'help' for options\n") + '\0';
const std::string kUnknownError = std::string("Unknown error!\n") + '\0';

// The engine log reaches every living console through one sink. The sink is
// a plain function, so the consoles are found in this registry; its mutex
// keeps a console from dying while a line is handed to it.
struct LogRegistry {
    std::mutex mutex;
    std::vector<Console*> consoles;
    LogSink previous = nullptr;
    bool installed = false;
};

LogRegistry& logRegistry()
{
    static LogRegistry* registry = new LogRegistry();  // outlives every static console
    return *registry;
}

void forwardToConsoles(const char* line)
{
    LogRegistry& registry = logRegistry();
    LogSink previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (Console* console : registry.consoles) {
            // Runs under the registry mutex, so Console::log must only queue the line. Logging
            // through brim::log from there would come back here and lock the same mutex again.
            console->log(line);
        }
        previous = registry.previous;
    }
    if (previous) {
        previous(line);
    }
}

void registerConsole(Console* console)
{
    LogRegistry& registry = logRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.consoles.push_back(console);
    if (!registry.installed) {
        // The sink found here is kept, so its lines still reach it after the consoles have had
        // them.
        registry.previous = setLogSink(&forwardToConsoles);
        registry.installed = true;
    }
}

void unregisterConsole(Console* console)
{
    LogRegistry& registry = logRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& consoles = registry.consoles;
    consoles.erase(std::remove(consoles.begin(), consoles.end(), console), consoles.end());
    if (!consoles.empty() || !registry.installed) {
        return;
    }
    const LogSink current = setLogSink(registry.previous);
    if (current != &forwardToConsoles) {
        // A sink installed after ours still passes lines on to ours; ours
        // stays in that chain, forwarding to no console.
        setLogSink(current);
        return;
    }
    // Cleared only when our sink was the outermost. If it were also cleared while a later sink
    // still calls ours, the next console would record that sink as previous, and the two would
    // call each other without end.
    registry.installed = false;
    registry.previous = nullptr;
}

}  // namespace

// Shared with the steps waiting in the engine's queue, which hold it weakly and so can outlive the
// console. The serial tells a reply's connection from a later one that was given the same
// descriptor number.
struct Console::Replies {
    struct Reply {
        int fd;
        std::uint64_t serial;
        std::string text;
    };
    std::mutex mutex;
    std::vector<Reply> queued;
};

Console::Console() : Console(FileUtils::getInstance()->getWritablePath()) {}

Console::Console(std::string writablePath)
    : _writablePath(std::move(writablePath)), _replies(std::make_shared<Replies>())
{
    addBuiltinCommands();
    registerConsole(this);
}

Console::~Console()
{
    // Comes first, so that no log line can be handed to this console while it is being torn down.
    unregisterConsole(this);
    stop();
}

// Listening ------------------------------------------------------------------

bool Console::listenOnTCP(int port)
{
    if (_running) {
        brim::log("Console already started. 'stop' it before calling 'listen' again");
        return false;
    }
    // Without the setting the console listens on the loopback address, which only programs on the
    // same machine can reach.
    const std::string address =
        Configuration::getInstance()->getValue("brim2d.console.address", Value("127.0.0.1")).asString();
    std::string boundAddress = address;
    int boundPort = port;
    const int fd = platform::listenOnAddress(address, port, &boundAddress, &boundPort);
    if (fd < 0) {
        return false;
    }
    brim::log("Console: listening on  %s : %d", boundAddress.c_str(), boundPort);
    if (!listenOnFileDescriptor(fd)) {
        // A refused descriptor stays with the caller, so it is closed here. Once the loop has
        // started, the loop closes it.
        platform::closeSocket(fd);
        return false;
    }
    return true;
}

bool Console::listenOnFileDescriptor(int fd)
{
    if (_running) {
        brim::log("Console already started. 'stop' it before calling 'listen' again");
        return false;
    }
    if (!platform::isListeningSocket(fd)) {
        brim::log("Console: descriptor %d is not a listening socket; not started", fd);
        return false;
    }
    // A console stopped by its own command has left a finished thread that was never joined.
    // Assigning a new thread over a joinable one would end the process.
    if (_thread.joinable()) {
        _thread.join();
    }
    _listenSocket = fd;
    _endRequested = false;
    // Set before the thread starts, so a second listen is refused at once and the loop finds its
    // socket and flags ready.
    _running = true;
    _thread = std::thread(&Console::loop, this);
    return true;
}

// Returns once the loop has ended, which can take the rest of a poll wait plus the pass in
// progress. Called from the console thread, it only sets the flag, since a thread cannot join
// itself.
void Console::stop()
{
    if (!_thread.joinable()) {
        return;
    }
    _endRequested = true;
    if (_thread.get_id() == std::this_thread::get_id()) {
        return;  // a command stopping its own console: the loop ends after it
    }
    _thread.join();
}

void Console::addCommand(const Command& command)
{
    std::lock_guard<std::mutex> lock(_commandsMutex);
    _commands[command.name] = command;
}

void Console::log(const char* text)
{
    if (!text || !_forwardLog || !_running) {
        return;
    }
    std::lock_guard<std::mutex> lock(_logMutex);
    // Bounds what piles up between two passes; lines beyond the limit are dropped, not delayed.
    if (_pendingLog.size() < kMaxPendingLog) {
        _pendingLog.emplace_back(text);
    }
}

void Console::setStepQueue(StepQueue queue)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    _stepQueue = std::move(queue);
}

void Console::publishEngineState(const EngineState& state)
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    _engineState = state;
}

Console::EngineState Console::engineState() const
{
    std::lock_guard<std::mutex> lock(_stateMutex);
    return _engineState;
}

void Console::queueStep(std::function<void()> step)
{
    // Held during the call, so setStepQueue returns only when the old queue is no longer being
    // called. The queue function must therefore not call queueStep or setStepQueue itself. Without
    // a queue the step is dropped.
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (_stepQueue) {
        _stepQueue(std::move(step));
    }
}

// Called on the console thread, since it reads the serials without a lock. makeText runs wherever
// the step queue runs its steps, and the loop sends the text on a later pass. If descriptor 7 had
// serial 3 and now belongs to a client with serial 4, the reply is thrown away.
void Console::queueReply(int fd, std::function<std::string()> makeText)
{
    const auto found = _connectionSerial.find(fd);
    const std::uint64_t serial = found == _connectionSerial.end() ? 0 : found->second;
    std::weak_ptr<Replies> replies = _replies;
    queueStep([replies, fd, serial, makeText]() {
        std::string text = makeText();
        if (auto alive = replies.lock()) {
            std::lock_guard<std::mutex> lock(alive->mutex);
            alive->queued.push_back(Replies::Reply{fd, serial, std::move(text)});
        }
    });
}

// The loop -------------------------------------------------------------------

void Console::loop()
{
    std::vector<int> fds;
    std::vector<bool> readable;
    while (!_endRequested) {
        // The listener is at index 0 and the clients follow, with readable in the same order. A
        // client accepted in this pass is not in fds and is first served in the next.
        fds.assign(1, _listenSocket);
        fds.insert(fds.end(), _clientSockets.begin(), _clientSockets.end());
        const int ready = platform::waitForInput(fds, kPollTimeoutMs, &readable);
        if (ready < 0) {
            log("Abnormal error in select()\n");
            // Keeps a lasting error from turning the loop into a busy one.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollTimeoutMs));
        } else if (ready > 0) {
            if (readable[0]) {
                acceptClient();
            }
            serveReadyClients(fds, readable);
        }
        dropStalledClients();
        // Descriptors are closed only after the serving is done, so the numbers in fds stay valid
        // throughout it, and before the sends, so nothing is written to a dropped client.
        closeMarkedClients();
        sendQueuedReplies();
        sendPendingLog();
    }
    for (int fd : _clientSockets) {
        platform::closeSocket(fd);
    }
    _clientSockets.clear();
    _connectionSerial.clear();
    _input.clear();
    platform::closeSocket(_listenSocket);
    _listenSocket = -1;
    {
        std::lock_guard<std::mutex> lock(_logMutex);
        _pendingLog.clear();
    }
    // Comes last: until then a new listen is refused, so it cannot set up its socket while this
    // loop is still clearing the old state.
    _running = false;
}

void Console::acceptClient()
{
    const int fd = platform::acceptClient(_listenSocket);
    if (fd < 0) {
        return;
    }
    // The listener takes one of the kMaxSockets places, hence the extra one.
    if (_clientSockets.size() + 1 >= kMaxSockets) {
        // Kept open, its input would never be read.
        platform::closeSocket(fd);
        brim::log("Console: refused a client, %zu connections are the most", kMaxSockets - 1);
        return;
    }
    _clientSockets.push_back(fd);
    _connectionSerial[fd] = _nextSerial++;
    _input[fd] = ClientInput{std::string(), std::chrono::steady_clock::now()};
    sendPrompt(fd);
}

void Console::serveReadyClients(const std::vector<int>& fds, const std::vector<bool>& readable)
{
    for (std::size_t i = 1; i < fds.size() && !_endRequested; ++i) {
        const int fd = fds[i];
        // A command run earlier in this pass may have marked the client already.
        const bool marked = std::find(_markedForRemoval.begin(), _markedForRemoval.end(), fd) != _markedForRemoval.end();
        if (!readable[i] || marked) {
            continue;
        }
        if (!serveInput(fd)) {
            removeClient(fd);
        }
    }
}

bool Console::serveInput(int fd)
{
    // A client that sends its lines and then shuts its side (a script piping
    // commands in) still has them run and answered before it goes.
    const Gathered gathered = gatherInput(fd);
    // After a refusal even the complete lines already gathered are not run. After an end of stream
    // they are run, but the client is still given up.
    if (gathered != Gathered::kRefused && runCompleteLines(fd) && gathered == Gathered::kOpen) {
        return true;
    }
    _input.erase(fd);
    return false;
}

Console::Gathered Console::gatherInput(int fd)
{
    ClientInput& input = _input[fd];
    char chunk[4096];
    // With full chunks of 4096 bytes the limit of 65536 is reached after 16 reads; what is left
    // waits in the socket for the next pass.
    for (std::size_t taken = 0; taken < kReadPerPass;) {
        const ssize_t got = platform::receiveWaiting(fd, chunk, sizeof(chunk));
        if (got == 0) {
            // The end of the stream ends the last line too.
            if (!input.pending.empty() && input.pending.back() != '\n') {
                input.pending += '\n';
            }
            return Gathered::kEnded;
        }
        if (got < 0) {
            // EAGAIN or EWOULDBLOCK only means that nothing more is waiting, so the client stays;
            // other errors give it up.
            return errno == EAGAIN || errno == EWOULDBLOCK ? Gathered::kOpen : Gathered::kRefused;
        }
        input.pending.append(chunk, static_cast<std::size_t>(got));
        input.lastHeard = std::chrono::steady_clock::now();
        taken += static_cast<std::size_t>(got);
        // The line in progress; whole lines are measured when they run.
        const std::size_t lineStart = input.pending.rfind('\n') + 1;  // 0 when there is none
        if (isOverLong(input.pending, lineStart, input.pending.size() - lineStart)) {
            return Gathered::kRefused;
        }
    }
    return Gathered::kOpen;
}

bool Console::runCompleteLines(int fd)
{
    // The reference must stay valid across the commands run below, which is why removeClient only
    // marks a client and leaves its input entry in place.
    std::string& pending = _input[fd].pending;
    std::size_t end = 0;
    while (!_endRequested && (end = pending.find('\n')) != std::string::npos) {
        if (isOverLong(pending, 0, end + 1)) {
            return false;
        }
        _line = pending.substr(0, end + 1);
        // The line leaves the buffer before it runs: "help\nfps" runs "help\n" and keeps "fps" for
        // later input. Whatever the command leaves unread is cleared with _line and never taken
        // for the next command.
        pending.erase(0, end + 1);
        _linePosition = 0;
        const bool keep = parseCommand(fd);
        _line.clear();
        if (!keep) {
            return false;
        }
    }
    return true;
}

bool Console::isOverLong(const std::string& text, std::size_t start, std::size_t length)
{
    // Only a line starting with "upload " gets the larger limit. A start such as "uplo" is
    // measured by the small one, which matters only once the line is long.
    const std::size_t limit = text.compare(start, 7, "upload ") == 0 ? kMaxUploadLine : kMaxLine;
    if (length <= limit) {
        return false;
    }
    brim::log("Console: a client sent a line over %zu bytes; it is dropped", limit);
    return true;
}

void Console::dropStalledClients()
{
    const auto now = std::chrono::steady_clock::now();
    for (const auto& entry : _input) {
        const ClientInput& input = entry.second;
        // Only an unfinished line counts. A client that is idle between commands has an empty
        // buffer and may stay.
        if (!input.pending.empty() && now - input.lastHeard > std::chrono::milliseconds(kClientPatienceMs)) {
            brim::log("Console: a client left a line unfinished for %d ms; it is dropped", kClientPatienceMs);
            removeClient(entry.first);
        }
    }
}

void Console::removeClient(int fd)
{
    if (std::find(_markedForRemoval.begin(), _markedForRemoval.end(), fd) == _markedForRemoval.end()) {
        _markedForRemoval.push_back(fd);
    }
}

void Console::closeMarkedClients()
{
    for (int fd : _markedForRemoval) {
        auto found = std::find(_clientSockets.begin(), _clientSockets.end(), fd);
        // Closes only descriptors still listed as clients, so a stale mark cannot close one that
        // belongs to something else.
        if (found != _clientSockets.end()) {
            _clientSockets.erase(found);
            _connectionSerial.erase(fd);
            _input.erase(fd);
            platform::closeSocket(fd);
        }
    }
    _markedForRemoval.clear();
}

void Console::sendPendingLog()
{
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(_logMutex);
        lines.swap(_pendingLog);
    }
    // Sent outside the lock: a slow client must not hold up the engine's log.
    for (const std::string& line : lines) {
        for (int fd : _clientSockets) {
            sendRaw(fd, line);
        }
    }
}

void Console::sendQueuedReplies()
{
    std::vector<Replies::Reply> replies;
    {
        // The swap keeps the lock short, so a step delivering its text does not wait for the
        // network.
        std::lock_guard<std::mutex> lock(_replies->mutex);
        replies.swap(_replies->queued);
    }
    for (const Replies::Reply& reply : replies) {
        const auto found = _connectionSerial.find(reply.fd);
        if (found != _connectionSerial.end() && found->second == reply.serial) {
            sendRaw(reply.fd, reply.text);
            sendPrompt(reply.fd);
        }
    }
}

// Requests -------------------------------------------------------------------

bool Console::parseCommand(int fd)
{
    char buffer[kLineBuffer];
    bool more = false;
    // Six bytes are enough to recognise "upload" before the rest is read, as an upload line can be
    // far longer than the buffer and commandUpload reads it itself. A short line such as "help\n"
    // ends here with got 4 and more false.
    const ssize_t got = readBytes(fd, buffer, 6, &more);
    if (got < 0) {
        return false;
    }
    if (got == 6 && more && std::memcmp(buffer, "upload", 6) == 0) {
        char next = 0;
        const ssize_t read = readByte(fd, &next);
        if (read == 1 && next == ' ') {
            commandUpload(fd);
        } else {
            sendRaw(fd, kUploadArgsError);
            // For "uploads x" the byte after the word is 's', so the rest is skipped. For a bare
            // "upload" it is the newline, and the line is already used up.
            if (read == 1 && next != '\n') {
                discardRestOfLine(fd);
            }
        }
        sendPrompt(fd);
        return true;
    }

    std::string line;
    if (!more) {
        line.assign(buffer, static_cast<std::size_t>(got));
    } else {
        // At most 505 bytes are taken here, so with the first 6 a command line is cut at 511
        // characters.
        const ssize_t rest = readLine(fd, buffer + 6, kLineBuffer - 6);
        if (rest < 0) {
            sendPrompt(fd);
            sendRaw(fd, kUnknownError);
            return false;
        }
        line.assign(buffer, 6 + static_cast<std::size_t>(rest));
    }

    const std::vector<std::string> pieces = split(line, ' ');
    // Trimming also removes the carriage return of clients that end lines with "\r\n".
    const std::string name = pieces.empty() ? std::string() : trim(pieces.front());
    std::string args;
    // Runs of spaces collapse: "scene  push   x" gives the name "scene" and the arguments "push
    // x".
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const std::string piece = trim(pieces[i]);
        if (piece.empty()) {
            continue;
        }
        if (!args.empty()) {
            args += ' ';
        }
        args += piece;
    }

    bool known = false;
    std::function<void(int, const std::string&)> callback;
    {
        std::lock_guard<std::mutex> lock(_commandsMutex);
        const auto found = _commands.find(name);
        known = found != _commands.end();
        if (known) {
            // Copied so that it runs after the lock is released; a command may then call
            // addCommand without blocking on itself.
            callback = found->second.callback;
        }
    }
    if (known) {
        if (callback) {
            callback(fd, args);
        }
    } else {
        sendRaw(fd, kUnknownCommand);
    }
    sendPrompt(fd);
    return true;
}

// Reads from the line set up by runCompleteLines, not from the socket, so a command cannot block
// waiting for its client. 0 means the line is used up.
ssize_t Console::readByte(int /*fd*/, char* byte)
{
    if (_linePosition >= _line.size()) {
        return 0;
    }
    *byte = _line[_linePosition++];
    return 1;
}

void Console::discardRestOfLine(int fd)
{
    char byte = 0;
    while (readByte(fd, &byte) == 1 && byte != '\n') {
    }
}

ssize_t Console::readBytes(int fd, char* buffer, std::size_t max, bool* more)
{
    *more = false;
    for (std::size_t count = 0; count < max; ++count) {
        char byte = 0;
        const ssize_t got = readByte(fd, &byte);
        if (got <= 0) {
            return got;
        }
        buffer[count] = byte;
        if (byte == '\n') {
            // The newline is consumed but not counted: "fps\n" with max 6 returns 3 and leaves
            // more false.
            return static_cast<ssize_t>(count);
        }
    }
    *more = true;
    return static_cast<ssize_t>(max);
}

ssize_t Console::readLine(int fd, char* buffer, std::size_t max)
{
    if (max == 0) {
        return 0;
    }
    std::size_t count = 0;
    // Stops one short of max to leave room for the terminating zero.
    for (; count + 1 < max; ++count) {
        char byte = 0;
        const ssize_t got = readByte(fd, &byte);
        if (got <= 0) {
            buffer[count] = '\0';
            return got;
        }
        buffer[count] = byte;
        if (byte == '\n') {
            buffer[count + 1] = '\0';
            return static_cast<ssize_t>(count);
        }
    }
    buffer[count] = '\0';
    return static_cast<ssize_t>(count);
}

// Wire functions ---------------------------------------------------------------

namespace {

// A client that does not take what it is sent in time is shut down, which its
// next poll reports as an end: the console drops it then, and never waits long.
void sendOrShutDown(int fd, const void* bytes, std::size_t length)
{
    if (!platform::sendWithin(fd, bytes, length, Console::kSendPatienceMs)) {
        platform::shutdownConnection(fd);
    }
}

}  // namespace

void Console::sendPrompt(int fd)
{
    sendOrShutDown(fd, kPrompt, sizeof(kPrompt));
}

void Console::sendFormatted(int fd, const char* format, ...)
{
    char buffer[kMaxFormatted + 1];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written > 0) {
        // vsnprintf returns the length the full text would have had, so it is capped at what the
        // buffer holds: a text of 20000 characters is sent as its first 16386. The terminating
        // zero is not sent.
        sendOrShutDown(fd, buffer, std::min<std::size_t>(static_cast<std::size_t>(written), kMaxFormatted));
    }
}

void Console::sendRaw(int fd, const std::string& bytes)
{
    sendOrShutDown(fd, bytes.data(), bytes.size());
}

std::vector<std::string> Console::split(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    // Neighbouring delimiters give an empty piece, but a delimiter at the very end does not: "a  b
    // " gives "a", "" and "b". An empty text gives no pieces.
    while (std::getline(stream, piece, delimiter)) {
        pieces.push_back(piece);
    }
    return pieces;
}

std::string Console::trim(const std::string& text)
{
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // For a text of spaces only, first is at the end and last at the beginning, so the result is
    // empty.
    return first < last ? std::string(first, last) : std::string();
}

bool Console::isFloat(const std::string& text)
{
    // strtof would skip leading spaces, so they are refused beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // The whole text must be the number: "1.5" passes, "1.5x" stops early, "1e99" overflows and
    // sets errno, and "inf" and "nan" parse but are not finite.
    return end == text.c_str() + text.size() && errno == 0 && std::isfinite(value);
}

}  // namespace brim
