#pragma once

#include "foundation/Ref.h"
#include "foundation/math/Geometry.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brim {

// A TCP text console for development: a client gets a prompt and types
// commands that inspect or steer the running engine; engine log lines can be
// copied to the clients. The console runs its own thread; everything that
// touches engine objects is handed to the main thread as a queued step, and
// replies that need engine values read what the main thread last published.
class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        std::function<void(int fd, const std::string& args)> callback;
    };

    // The engine values replies read on the console thread, published by
    // the main thread (see publishEngineState).
    struct EngineState {
        bool displayStats = false;
        int projection = 1;
        Size winSize;
        Size winSizeInPixels;
        Size designResolutionSize;
        int resolutionPolicy = 0;
        Rect visibleRect;
    };

    // Hands a step to the main thread. By default the Director's scheduler
    // runs it at its next update.
    using StepQueue = std::function<void(std::function<void()>)>;

    static constexpr int kPollTimeoutMs = 16;
    // The listening socket and the clients together.
    static constexpr std::size_t kMaxSockets = 64;
    static constexpr const char* kUploadFolder = "console-upload/";
    // The longest request line, its newline included; longer ones drop the client.
    static constexpr std::size_t kMaxLine = 511;
    // The longest "upload" line, whose file travels in the line as base64.
    static constexpr std::size_t kMaxUploadLine = 16u << 20;
    // How long a client may take to finish a line it started.
    static constexpr int kClientPatienceMs = 10000;
    // How long a reply or log line may wait for a client to read; one that
    // does not read by then is dropped.
    static constexpr int kSendPatienceMs = 1000;
    // Log lines waiting for the console thread; later ones are not kept.
    static constexpr std::size_t kMaxPendingLog = 4096;

    Console();
    explicit Console(std::string writablePath);
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Binds 127.0.0.1 unless the setting "brim2d.console.address" names
    // another address.
    bool listenOnTCP(int port);
    // Takes over a socket already listening; false for anything else.
    bool listenOnFileDescriptor(int fd);
    void stop();
    bool isRunning() const { return _running; }

    void addCommand(const Command& command);
    // Copies a log line for the clients while forwarding is on. Any thread.
    void log(const char* text);

    void setStepQueue(StepQueue queue);
    void publishEngineState(const EngineState& state);

    // Reads what the client has sent without blocking and runs each whole
    // line; false when the client is to be dropped (its input is forgotten).
    bool serveInput(int fd);
    // Runs the command of the request line the client sent, taken from what
    // the console gathered of its input; false when the client is to be
    // dropped.
    bool parseCommand(int fd);

    // Wire functions ---------------------------------------------------------
    static void sendPrompt(int fd);
    static void sendFormatted(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void sendRaw(int fd, const std::string& bytes);
    // The readers take bytes of the request line being run, never from the
    // socket itself, so no client can hold the console up.
    // Up to max bytes, ending at a newline (stored, not counted, *more false);
    // *more is true when max bytes came without one. 0 when the line is used up.
    ssize_t readBytes(int fd, char* buffer, std::size_t max, bool* more);
    // Up to max - 1 bytes ending at a newline (stored, not counted), always
    // terminated. 0 when the line is used up.
    ssize_t readLine(int fd, char* buffer, std::size_t max);
    static std::vector<std::string> split(const std::string& text, char delimiter);
    static std::string trim(const std::string& text);
    // The whole text reads as a finite float, with no white space around it.
    static bool isFloat(const std::string& text);

private:
    void loop();
    void acceptClient();
    void serveReadyClients(const std::vector<int>& fds, const std::vector<bool>& readable);
    enum class Gathered {
        kOpen,     // more may come
        kEnded,    // the client has sent all it will: its lines still run
        kRefused,  // a read failed or a line grew too long: nothing more runs
    };
    // Adds what the client has sent to its input.
    Gathered gatherInput(int fd);
    // Runs every whole line of the client's input; false when it is to go.
    bool runCompleteLines(int fd);
    void dropStalledClients();
    // Whether the line at start in text is over its limit (logged when it is).
    static bool isOverLong(const std::string& text, std::size_t start, std::size_t length);
    void removeClient(int fd);
    void closeMarkedClients();
    void sendPendingLog();
    void sendQueuedReplies();
    // The next byte of the line being run: 1, or 0 when it is used up.
    ssize_t readByte(int fd, char* byte);
    void discardRestOfLine(int fd);

    // The built-in commands.
    void addBuiltinCommands();
    void commandConfig(int fd, const std::string& args);
    void commandDebugMsg(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd, const std::string& args);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTexture(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    void commandVersion(int fd, const std::string& args);
    void commandUpload(int fd);
    void queueTap(float x, float y);
    void queueSwipe(float x1, float y1, float x2, float y2);
    void queueTouch(int phase, float x, float y);
    bool isValidUploadName(const std::string& name) const;

    void queueStep(std::function<void()> step);
    // Queues a step whose text, made on the main thread, is sent to the
    // client followed by a prompt, if the client is still connected then.
    void queueReply(int fd, std::function<std::string()> makeText);
    EngineState engineState() const;

    struct Replies;

    // What a client has sent that has not run yet.
    struct ClientInput {
        std::string pending;
        std::chrono::steady_clock::time_point lastHeard;
    };

    int _listenSocket = -1;
    std::map<int, ClientInput> _input;
    // The line being run and how much of it the readers took.
    std::string _line;
    std::size_t _linePosition = 0;
    std::vector<int> _clientSockets;
    std::vector<int> _markedForRemoval;
    // Tells a client apart from a later one given the same descriptor.
    std::map<int, std::uint64_t> _connectionSerial;
    std::uint64_t _nextSerial = 1;
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<bool> _endRequested{false};
    std::string _writablePath;
    // Scripts add commands on the main thread while the console thread runs them.
    mutable std::mutex _commandsMutex;
    std::map<std::string, Command> _commands;
    std::atomic<bool> _forwardLog{false};
    std::mutex _logMutex;
    std::vector<std::string> _pendingLog;
    intptr_t _touchId = 0;

    mutable std::mutex _stateMutex;
    EngineState _engineState;
    std::mutex _queueMutex;
    StepQueue _stepQueue;
    std::shared_ptr<Replies> _replies;
};

}  // namespace brim
