#pragma once
// The development runtime's file server: a development tool on this machine
// pushes files into the runtime's root folder while the game runs, and gets
// one reply per file. A receive thread accepts the uploads' connections,
// each read on a thread of its own; a write thread writes them below the
// root, and a reply thread sends the results.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FileTransfer.pb.h"
#include "RootConfinedWriter.h"
#include "RuntimeTcpListener.h"

namespace runtime {

struct FileServerSettings {
    std::string root;
    std::string address = "127.0.0.1";
    int port = 6020;
};

class FileServer {
public:
    // Connections read at once; one more is closed at once, with a log line.
    static constexpr std::size_t kMaxConnections = 8;
    using FirstPartHook = std::function<void(const std::string& path, std::uint64_t stamp)>;

    // The process-wide server, made on first use.
    static FileServer* getInstance();

    FileServer() = default;
    ~FileServer();
    FileServer(const FileServer&) = delete;
    FileServer& operator=(const FileServer&) = delete;

    // Listens on the settings' address and port and starts the three
    // threads. False, with a log line, when the root is not an existing
    // folder, the address cannot be bound, or the server already runs.
    bool listenOnTCP(const FileServerSettings& settings);
    // Ends the threads and closes the sockets; parts and replies not yet
    // handled are dropped. The server can listen again afterwards.
    void stop();
    bool isRunning() const { return _running; }
    // The port bound (the one the system picked for port 0).
    int port() const { return _listener.port(); }

    // Called on the write thread after the first part of a file is written.
    // Set it before listening.
    void setFirstPartHook(FirstPartHook hook) { _firstPartHook = std::move(hook); }

    // The path of the part being written (empty before the first), for a
    // screen that shows the upload.
    std::string getTransferringFileName() const;

private:
    struct ReceivedFile {
        FileSendProtos header;
        std::string content;
        std::shared_ptr<TcpConnection> connection;
    };
    struct PendingResponse {
        FileSendComplete reply;
        std::shared_ptr<TcpConnection> connection;
    };

    // Waits for the queue's oldest item and takes it; false once a stop is
    // requested.
    template <typename Item>
    bool takeNext(std::unique_lock<std::mutex>& lock, std::deque<Item>& queue, std::condition_variable& changed,
                  Item* next);
    void receiveLoop();
    void serveConnection(const std::shared_ptr<TcpConnection>& connection);
    void writeLoop();
    void writePart(const ReceivedFile& part);
    void responseLoop();
    void addResponse(const std::shared_ptr<TcpConnection>& connection, const std::string& path,
                     FileSendComplete::RESULTTYPE result, int errorNumber);
    void queueResponse(const std::shared_ptr<TcpConnection>& connection, FileSendComplete reply);

    TcpListener _listener;
    RootConfinedWriter _writer;
    std::thread _receiveThread;
    std::thread _writeThread;
    std::thread _responseThread;
    bool _running = false;

    // One mutex for the stop flag and both queues: the loops wait on their
    // queue's condition, and a stop must wake them however they wait.
    mutable std::mutex _mutex;
    std::condition_variable _receivedChanged;
    std::condition_variable _responsesChanged;
    bool _stopRequested = false;
    std::deque<ReceivedFile> _receivedFiles;
    std::deque<PendingResponse> _pendingResponses;
    // Each connection is read on a thread of its own, so a client that sends
    // nothing holds up no other; a stop shuts them all to wake their threads.
    struct Session {
        std::shared_ptr<TcpConnection> connection;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Joins the sessions whose threads have ended (called locked).
    void reapEndedSessions();
    std::vector<Session> _sessions;
    // The connection a reply is being sent on, so a stop can end a send to
    // a peer that stopped reading.
    std::shared_ptr<TcpConnection> _replyingConnection;

    mutable std::mutex _transferringMutex;
    std::string _transferringFileName;

    // The file whose later parts the write thread drops after its part
    // could not be opened or written (write thread only).
    std::string _writeErrorFile;
    FirstPartHook _firstPartHook;
};

}  // namespace runtime
