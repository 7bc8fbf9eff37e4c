#include "network/HttpClient.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/Log.h"
#include "network/CurlEasyHandle.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/FileUtils.h"

namespace brim {
namespace network {

namespace {

HttpClient* s_instance = nullptr;

/** A request handed to a transfer thread, with what it needs of the client
 *  and the scheduler that completes it (retained until the completion). */
struct Transfer {
    HttpRequest* request = nullptr;
    TransferSettings settings;
    Scheduler* scheduler = nullptr;
};

/** A finished transfer waiting for the main thread; the response holds the request. */
struct Delivery {
    HttpResponse* response = nullptr;
    Scheduler* scheduler = nullptr;
};

/** Drops the client's references: the response, the one send took on the
 *  request, and the scheduler's. */
void finish(const Delivery& delivery) {
    HttpRequest* request = delivery.response->getHttpRequest();
    delivery.response->release();
    request->release();
    delivery.scheduler->release();
}

void completeRequest(HttpClient* client, HttpResponse* response) {
    HttpRequest* request = response->getHttpRequest();
    if (request->getCallback()) {
        request->getCallback()(client, response);
    } else if (request->getTarget() && request->getSelector()) {
        (request->getTarget()->*request->getSelector())(client, response);
    }
}

/** Opens (creating when missing) the file with owner-only access. */
void makePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) log("HttpClient: cannot make the cookie file owner-only");
    if (fd >= 0) ::close(fd);
}

}  // namespace

/** The shared worker's queues, shared between the client and its thread. */
struct HttpClient::Worker {
    std::mutex requestMutex;  // also the mutex of the idle worker's sleep
    std::condition_variable wake;
    std::deque<Transfer> requests;
    std::mutex responseMutex;
    std::deque<Delivery> responses;
    std::atomic<bool> needQuit{false};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static void loop(std::shared_ptr<Worker> worker);
    /** On the main thread: completes the oldest response, or after the quit
     *  only releases it. */
    void deliverNextResponse();
    /** On the main thread: the queued requests, released unsent. */
    void dropQueuedRequests();
};

void HttpClient::Worker::loop(std::shared_ptr<Worker> worker) {
    pthread_setname_np(pthread_self(), "brim-http");
    while (!worker->needQuit) {
        Transfer transfer;
        {
            std::unique_lock<std::mutex> lock(worker->requestMutex);
            worker->wake.wait(lock, [&] { return !worker->requests.empty() || worker->needQuit; });
            if (worker->needQuit) break;
            transfer = worker->requests.front();
            worker->requests.pop_front();
        }
        // The response keeps the request; the reference send took stays until the delivery.
        auto* response = new HttpResponse(transfer.request);
        performRequest(*response, transfer.settings, worker->errorBuffer);
        {
            std::lock_guard<std::mutex> lock(worker->responseMutex);
            worker->responses.push_back({response, transfer.scheduler});
        }
        // Each delivery keeps the queues alive until it has run.
        transfer.scheduler->runInMainThread([worker] { worker->deliverNextResponse(); });
    }
}

void HttpClient::Worker::deliverNextResponse() {
    Delivery delivery;
    {
        std::lock_guard<std::mutex> lock(responseMutex);
        if (responses.empty()) return;
        delivery = responses.front();
        responses.pop_front();
    }
    // After the client is gone nothing is completed, but every reference still goes.
    if (!needQuit) completeRequest(s_instance, delivery.response);
    finish(delivery);
}

void HttpClient::Worker::dropQueuedRequests() {
    std::deque<Transfer> dropped;
    {
        std::lock_guard<std::mutex> lock(requestMutex);
        dropped.swap(requests);
        needQuit = true;
    }
    wake.notify_all();
    for (Transfer& transfer : dropped) {
        transfer.request->release();
        transfer.scheduler->release();
    }
}

HttpClient* HttpClient::getInstance() {
    if (!s_instance) {
        // Once, on the main thread, before any transfer thread exists.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!curlReady) log("HttpClient: libcurl failed to initialise");
        s_instance = new HttpClient();
    }
    return s_instance;
}

void HttpClient::destroyInstance() {
    delete s_instance;
}

HttpClient::~HttpClient() {
    if (_worker) _worker->dropQueuedRequests();
    if (s_instance == this) s_instance = nullptr;
}

void HttpClient::setCookieFile(const char* path) {
    _cookieFile = path ? path : FileUtils::getInstance()->getWritablePath() + "cookieFile.txt";
    if (!_cookieFile.empty()) makePrivateFile(_cookieFile);
}

bool HttpClient::startWorkerOnce() {
    if (_worker) return true;
    _worker = std::make_shared<Worker>();
    std::thread(Worker::loop, _worker).detach();
    return true;
}

namespace {

Transfer handOver(HttpRequest* request, TransferSettings settings) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    request->retain();
    scheduler->retain();
    return Transfer{request, std::move(settings), scheduler};
}

}  // namespace

void HttpClient::send(HttpRequest* request) {
    if (!request || !startWorkerOnce()) return;
    Transfer transfer = handOver(request, {_connectTimeout, _readTimeout, _cookieFile, _caFile});
    {
        std::lock_guard<std::mutex> lock(_worker->requestMutex);
        _worker->requests.push_back(std::move(transfer));
    }
    _worker->wake.notify_one();
}

void HttpClient::sendOnOwnThread(HttpRequest* request) {
    if (!request) return;
    Transfer transfer = handOver(request, {_connectTimeout, _readTimeout, _cookieFile, _caFile});
    std::thread([transfer] {
        char errorBuffer[CURL_ERROR_SIZE] = {};
        auto* response = new HttpResponse(transfer.request);
        performRequest(*response, transfer.settings, errorBuffer);
        const Delivery delivery{response, transfer.scheduler};
        transfer.scheduler->runInMainThread([delivery] {
            completeRequest(s_instance, delivery.response);
            finish(delivery);
        });
    }).detach();
}

}  // namespace network
}  // namespace brim
