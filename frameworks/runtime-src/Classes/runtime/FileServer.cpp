/*
 * Receives uploaded file parts over TCP, writes them below a root folder and answers on the
 * connection they came from. A session thread turns a connection's bytes into events; parts go
 * through _receivedFiles to the write thread, and results go through _pendingResponses to the
 * reply thread. Both queues, the session list and the stop flag share _mutex, which is not held
 * while receiving, writing files or sending. listenOnTCP() and stop() use the plain _running flag,
 * so they belong on one thread.
 */
#include "FileServer.h"

#include "UploadProtocol.h"
#include "UploadReceiver.h"
#include "foundation/Log.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace runtime {

namespace {

// The messages' library is checked against the headers it was built with
// when the process starts, and releases what it holds when it ends.
[[maybe_unused]] const bool kProtobufChecked = [] {
    GOOGLE_PROTOBUF_VERIFY_VERSION;
    std::atexit(&google::protobuf::ShutdownProtobufLibrary);
    return true;
}();

// A failing accept (out of descriptors, say) is tried again after this.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);

}  // namespace

// The instance is never deleted, so no destructor joins its threads at exit; stop() has to be
// called for that.
FileServer* FileServer::getInstance()
{
    static FileServer* const server = new FileServer();
    return server;
}

FileServer::~FileServer()
{
    stop();
}

bool FileServer::listenOnTCP(const FileServerSettings& settings)
{
    if (_running) {
        brim::log("runtime: the file server already runs on port %d", _listener.port());
        return false;
    }
    if (!_writer.openRoot(settings.root)) {
        return false;
    }
    if (!_listener.listen(settings.address, settings.port)) {
        return false;
    }
    brim::log("Console: listening on  %s : %d", _listener.address().c_str(), _listener.port());
    brim::log("runtime: uploads are written below %s", _writer.canonicalRoot().c_str());
    // An earlier stop() leaves the flag set, and the new loops would return at once. No lock is
    // needed since no thread runs yet.
    _stopRequested = false;
    _writeErrorFile.clear();
    _receiveThread = std::thread(&FileServer::receiveLoop, this);
    _writeThread = std::thread(&FileServer::writeLoop, this);
    _responseThread = std::thread(&FileServer::responseLoop, this);
    _running = true;
    return true;
}

void FileServer::stop()
{
    if (!_running) {
        return;
    }
    {
        // Set under the mutex, so a loop that has just found the flag clear cannot miss the
        // notification before it sleeps. The shutdowns end receives and sends that are blocked,
        // since those do not watch the flag.
        std::lock_guard<std::mutex> lock(_mutex);
        _stopRequested = true;
        for (const Session& session : _sessions) {
            session.connection->shutdown();
        }
        if (_replyingConnection) {
            _replyingConnection->shutdown();
        }
    }
    _listener.stop();
    _receivedChanged.notify_all();
    _responsesChanged.notify_all();
    // The receive thread is joined first because it is the one that adds sessions; afterwards the
    // list can no longer grow.
    _receiveThread.join();
    std::vector<Session> sessions;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Taken out of the lock's reach before joining: a session thread may still need the mutex
        // to queue its last part, and joining with it held would deadlock.
        sessions.swap(_sessions);
    }
    for (Session& session : sessions) {
        session.thread.join();
    }
    _writeThread.join();
    _responseThread.join();
    _listener.close();
    {
        // What the loops left behind is dropped here, or the next listenOnTCP() would write and
        // answer parts of the previous run.
        std::lock_guard<std::mutex> lock(_mutex);
        _receivedFiles.clear();
        _pendingResponses.clear();
        _replyingConnection.reset();
    }
    _running = false;
}

std::string FileServer::getTransferringFileName() const
{
    // A mutex of its own keeps a caller that polls the name apart from the queues. The name stays
    // after its part is written, until another part replaces it.
    std::lock_guard<std::mutex> lock(_transferringMutex);
    return _transferringFileName;
}

// Receiving ------------------------------------------------------------------

void FileServer::receiveLoop()
{
    for (;;) {
        std::shared_ptr<TcpConnection> connection = _listener.accept();
        std::unique_lock<std::mutex> lock(_mutex);
        // A connection accepted while stop() was running is dropped here. The lock stays held
        // until the session is in the list, so stop() either prevents a session or finds it there
        // to shut down.
        if (_stopRequested) {
            return;
        }
        // Ended sessions go before the limit is checked: with 8 listed and 2 of them done, 6
        // remain and the new connection is taken.
        reapEndedSessions();
        if (!connection) {
            // The wait releases the mutex and a stop ends it early. Parts arriving meanwhile
            // notify the same condition, but the predicate ignores them.
            _receivedChanged.wait_for(lock, kAcceptRetryDelay, [this] { return _stopRequested; });
            continue;
        }
        if (_sessions.size() >= kMaxConnections) {
            brim::log("runtime: upload connection from %s refused: %zu are open already", connection->peer().c_str(),
                      kMaxConnections);
            continue;
        }
        // The flag is shared because Session objects move when the vector grows or erases, while
        // the thread keeps using its own copy.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([this, connection, done] {
            brim::log("runtime: upload connection from %s", connection->peer().c_str());
            serveConnection(connection);
            brim::log("runtime: upload connection from %s ended", connection->peer().c_str());
            *done = true;
        });
        _sessions.push_back(Session{connection, std::move(thread), done});
    }
}

// Joining under the mutex cannot deadlock, since a thread sets its flag after its last use of the
// lock.
void FileServer::reapEndedSessions()
{
    for (auto it = _sessions.begin(); it != _sessions.end();) {
        if (*it->done) {
            it->thread.join();  // it touches nothing of the server any more
            it = _sessions.erase(it);
        } else {
            ++it;
        }
    }
}

void FileServer::serveConnection(const std::shared_ptr<TcpConnection>& connection)
{
    UploadReceiver receiver([&connection](char* into, std::size_t max) { return connection->receive(into, max); });
    UploadEvent event;
    while (receiver.next(&event)) {
        if (event.kind == UploadEvent::Kind::Reply) {
            // A reply made by the receiver skips the write queue, so it can be sent before the
            // results of parts queued earlier.
            queueResponse(connection, std::move(event.reply));
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _receivedFiles.push_back(ReceivedFile{std::move(event.header), std::move(event.content), connection});
        }
        _receivedChanged.notify_all();
    }
}

// Writing --------------------------------------------------------------------

template <typename Item>
bool FileServer::takeNext(std::unique_lock<std::mutex>& lock, std::deque<Item>& queue,
                          std::condition_variable& changed, Item* next)
{
    // Must be entered with the lock held, and returns with it held. A stop wins over waiting
    // items, so a full queue does not delay it.
    changed.wait(lock, [this, &queue] { return _stopRequested || !queue.empty(); });
    if (_stopRequested) {
        return false;
    }
    *next = std::move(queue.front());
    queue.pop_front();
    return true;
}

void FileServer::writeLoop()
{
    for (;;) {
        ReceivedFile part;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (!takeNext(lock, _receivedFiles, _receivedChanged, &part)) {
                return;
            }
        }
        // Runs without the mutex, so sessions can go on queueing parts during a slow write.
        writePart(part);
    }
}

void FileServer::writePart(const ReceivedFile& part)
{
    const FileSendProtos& header = part.header;
    const std::string& path = header.path();
    {
        std::lock_guard<std::mutex> lock(_transferringMutex);
        _transferringFileName = path;
    }
    // Parts count from 1: the first truncates the file and later ones append, so they must arrive
    // in order.
    const bool firstPart = header.part_index() == 1;
    if (firstPart) {
        // A new first part clears the mark, so a file sent again after a failure gets a fresh try.
        _writeErrorFile.clear();
    } else if (!_writeErrorFile.empty() && path == _writeErrorFile) {
        // The failure has been answered already; appending this part would leave a file with a
        // gap.
        return;
    }
    const auto mode = firstPart ? RootConfinedWriter::Mode::Truncate : RootConfinedWriter::Mode::Append;
    const RootConfinedWriter::Result written = _writer.write(path, mode, part.content);
    if (!written.ok()) {
        const bool opening = written.stage == RootConfinedWriter::Stage::Open;
        brim::log("runtime: cannot %s \"%s\" below the root: %s", opening ? "open" : "write", path.c_str(),
                  std::strerror(written.error));
        addResponse(part.connection, path,
                    opening ? FileSendComplete::RESULT_OPEN_ERROR : FileSendComplete::RESULT_WRITE_ERROR,
                    written.error);
        return;
    }
    // Success is answered after part 1, while later parts are answered when they fail. The hook
    // runs before the reply is queued, so its work is done by the time the tool hears of the
    // success.
    if (firstPart) {
        if (_firstPartHook) {
            _firstPartHook(path, header.stamp());
        }
        addResponse(part.connection, path, FileSendComplete::RESULT_SUCCESS, 0);
    }
}

// Replying -------------------------------------------------------------------

void FileServer::addResponse(const std::shared_ptr<TcpConnection>& connection, const std::string& path,
                             FileSendComplete::RESULTTYPE result, int errorNumber)
{
    if (result == FileSendComplete::RESULT_OPEN_ERROR || result == FileSendComplete::RESULT_WRITE_ERROR) {
        _writeErrorFile = path;
    }
    FileSendComplete reply;
    reply.set_path(path);
    reply.set_result(result);
    reply.set_error_number(errorNumber);
    queueResponse(connection, std::move(reply));
}

void FileServer::queueResponse(const std::shared_ptr<TcpConnection>& connection, FileSendComplete reply)
{
    {
        // Session threads and the write thread both queue replies here.
        std::lock_guard<std::mutex> lock(_mutex);
        _pendingResponses.push_back(PendingResponse{std::move(reply), connection});
    }
    _responsesChanged.notify_all();
}

void FileServer::responseLoop()
{
    for (;;) {
        PendingResponse response;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            if (!takeNext(lock, _pendingResponses, _responsesChanged, &response)) {
                return;
            }
            // Set under the same lock as the stop check, so stop() sees every send about to begin.
            // The session may have been reaped by now, and then its connection is no longer in the
            // list that stop() shuts down.
            _replyingConnection = response.connection;
        }
        const FileSendComplete& reply = response.reply;
        // The partial form serializes without checking that required fields are set.
        const std::string frame = encodeFrame(kReplyProtocol, reply.SerializePartialAsString());
        brim::log("responseFile:%s,result:%d", reply.path().c_str(), static_cast<int>(reply.result()));
        if (frame.empty()) {
            brim::log("runtime: the reply for a path of %zu bytes does not fit a frame; not sent", reply.path().size());
        } else if (!response.connection->sendAll(frame.data(), frame.size())) {
            brim::log("runtime: the reply for \"%s\" was not sent: %s is gone", reply.path().c_str(),
                      response.connection->peer().c_str());
        }
        std::lock_guard<std::mutex> lock(_mutex);
        // Lets go of the connection, which would otherwise be kept alive while the loop waits for
        // the next reply.
        _replyingConnection.reset();
    }
}

}  // namespace runtime
