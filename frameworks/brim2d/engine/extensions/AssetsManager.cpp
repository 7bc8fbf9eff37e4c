#include "extensions/AssetsManager.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "director/Director.h"
#include "director/Scheduler.h"
#include "extensions/PackageUnpacker.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"

namespace brim {
namespace extension {

namespace fs = std::filesystem;

namespace {

const char kCurrentVersionPrefix[] = "current-version-code";
const char kDownloadedVersionPrefix[] = "downloaded-version-code";
// A transfer slower than this many bytes per second for the time below is given up.
constexpr long kLowSpeedLimit = 1;
constexpr long kLowSpeedSeconds = 5;
constexpr long kMostRedirects = 5;

std::string textOf(const char* text) { return text ? text : ""; }

std::string withFinalSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

CURL* handleOf(void* curl) { return static_cast<CURL*>(curl); }

/**
 * The options both transfers share: no signals, the slow-line cut-off, and
 * only http and https (their TLS peer and host checks stay libcurl's). An
 * HTTP error status fails the transfer, so that an error page never counts as
 * a version or a package. The redirects a CDN sends are followed, a few at
 * most and to http or https only: a redirect's own body is no version and no
 * package.
 */
bool setCommonOptions(CURL* curl) {
    return curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedLimit) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMostRedirects) == CURLE_OK &&
           curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
}

size_t appendVersionText(char* data, size_t size, size_t count, void* userdata) {
    auto* version = static_cast<std::string*>(userdata);
    const size_t bytes = size * count;
    // Returning fewer bytes than given ends the transfer with an error.
    if (version->size() + bytes > AssetsManager::kMostVersionFileBytes) return 0;
    version->append(data, bytes);
    return bytes;
}


UserDefault* settings() {
    UserDefault* store = UserDefault::getInstance();
    if (!store) log("AssetsManager: the settings cannot be read or written");
    return store;
}

std::string storedString(const char* prefix, const std::string& packageUrl) {
    UserDefault* store = settings();
    return store ? store->getStringForKey(AssetsManager::settingsKey(prefix, packageUrl).c_str()) : std::string();
}

void storeString(const char* prefix, const std::string& packageUrl, const std::string& value) {
    if (UserDefault* store = settings()) {
        store->setStringForKey(AssetsManager::settingsKey(prefix, packageUrl).c_str(), value);
        store->flush();
    }
}

/** The delegate of a manager made with callbacks. */
class CallbackDelegate : public AssetsManagerDelegateProtocol {
public:
    CallbackDelegate(AssetsManager::ErrorCallback error, AssetsManager::ProgressCallback progress,
                     AssetsManager::SuccessCallback success)
        : _error(std::move(error)), _progress(std::move(progress)), _success(std::move(success)) {}

    void onError(int errorCode) override {
        if (_error) _error(errorCode);
    }
    void onProgress(int percent) override {
        if (_progress) _progress(percent);
    }
    void onSuccess() override {
        if (_success) _success();
    }

private:
    AssetsManager::ErrorCallback _error;
    AssetsManager::ProgressCallback _progress;
    AssetsManager::SuccessCallback _success;
};

}  // namespace

const char* const AssetsManager::kTemporaryPackageName = "brim2d-update-temp-package.zip";

/**
 * What the update's thread works on: a copy of the manager's settings taken
 * when the update started, and the easy handle the version check left open.
 * The thread holds one reference to the manager, which the last report it
 * queues gives back on the main thread: the reports run in the order queued,
 * so each of them finds the manager alive.
 */
struct AssetsManager::Download {
    AssetsManager* manager = nullptr;
    Scheduler* scheduler = nullptr;
    CURL* curl = nullptr;
    std::string packageUrl;
    std::string storagePath;
    std::string version;
    std::string downloadedVersion;
    // Per download: nothing is reported twice in a row, and a new download starts afresh.
    int lastPercent = -1;
    FILE* package = nullptr;
    // errno of the first write of the package that failed, 0 while none did.
    int writeError = 0;

    ~Download() {
        if (curl) curl_easy_cleanup(curl);
    }

    std::string packagePath() const { return storagePath + kTemporaryPackageName; }

    void report(std::function<void(AssetsManager*)> function) {
        AssetsManager* held = manager;
        scheduler->runInMainThread([held, function]() { function(held); });
    }

    void reportError(ErrorCode code) {
        report([code](AssetsManager* target) {
            if (target->_delegate) target->_delegate->onError(int(code));
        });
    }

    static size_t writePackageBytes(char* data, size_t size, size_t count, void* userdata) {
        auto* job = static_cast<Download*>(userdata);
        const size_t written = std::fwrite(data, size, count, job->package);
        if (written < count && job->writeError == 0) job->writeError = errno;
        return written * size;
    }

    static int onTransferProgress(void* data, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* job = static_cast<Download*>(data);
        // libcurl says 0 while the size is unknown: there is no percentage yet.
        if (total <= 0) return 0;
        const int percent = int(now * 100 / total);
        if (percent == job->lastPercent) return 0;
        job->lastPercent = percent;
        job->report([percent](AssetsManager* target) {
            if (target->_delegate) target->_delegate->onProgress(percent);
        });
        return 0;
    }
};

AssetsManager::AssetsManager(const char* packageUrl, const char* versionFileUrl, const char* storagePath)
    : _storagePath(withFinalSlash(textOf(storagePath))),
      _packageUrl(textOf(packageUrl)),
      _versionFileUrl(textOf(versionFileUrl)) {}

AssetsManager* AssetsManager::create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                     ErrorCallback errorCallback, ProgressCallback progressCallback,
                                     SuccessCallback successCallback) {
    auto* manager = new AssetsManager(packageUrl, versionFileUrl, storagePath);
    if (!manager->init()) {
        delete manager;
        return nullptr;
    }
    manager->_ownedDelegate = std::make_unique<CallbackDelegate>(std::move(errorCallback), std::move(progressCallback),
                                                                 std::move(successCallback));
    manager->_delegate = manager->_ownedDelegate.get();
    manager->autorelease();
    return manager;
}

AssetsManager::~AssetsManager() { closeHandle(); }

std::string AssetsManager::settingsKey(const char* prefix, const std::string& packageUrl) {
    uint32_t hash = 2166136261u;
    for (unsigned char byte : packageUrl) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return textOf(prefix) + std::to_string(hash);
}

void AssetsManager::closeHandle() {
    if (_curl) curl_easy_cleanup(handleOf(_curl));
    _curl = nullptr;
}

void AssetsManager::reportOnMainThread(std::function<void(AssetsManager*)> report) {
    retain();
    Director::getInstance()->getScheduler()->runInMainThread([this, report]() {
        report(this);
        release();
    });
}

void AssetsManager::reportError(ErrorCode code) {
    reportOnMainThread([code](AssetsManager* target) {
        if (target->_delegate) target->_delegate->onError(int(code));
    });
}

// --- version check ---------------------------------------------------------------------------

bool AssetsManager::checkUpdate() {
    if (_versionFileUrl.empty()) return false;
    // A handle an earlier check left open is not needed any more.
    closeHandle();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    _curl = curl;
    _version.clear();
    const bool ready = setCommonOptions(curl) &&
                       curl_easy_setopt(curl, CURLOPT_URL, _versionFileUrl.c_str()) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendVersionText) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_WRITEDATA, &_version) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kVersionFetchTimeoutMs) == CURLE_OK &&
                       (_connectionTimeout == 0 ||
                        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(_connectionTimeout)) == CURLE_OK);
    const CURLcode result = ready ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
    if (result != CURLE_OK) {
        log("AssetsManager: cannot fetch the version file \"%s\": %s", _versionFileUrl.c_str(),
            curl_easy_strerror(result));
        reportError(ErrorCode::NETWORK);
        closeHandle();
        return false;
    }
    if (getVersion() == _version) {
        reportError(ErrorCode::NO_NEW_VERSION);
        setSearchPath();
        closeHandle();
        return false;
    }
    return true;
}

// --- update ----------------------------------------------------------------------------------

void AssetsManager::update() {
    if (_downloading.exchange(true)) return;
    if (_versionFileUrl.empty() || _packageUrl.empty() || _packageUrl.find(".zip") == std::string::npos ||
        !checkUpdate()) {
        _downloading = false;
        return;
    }
    _downloadedVersion = storedString(kDownloadedVersionPrefix, _packageUrl);

    auto job = std::make_unique<Download>();
    job->manager = this;
    job->scheduler = Director::getInstance()->getScheduler();
    job->curl = handleOf(_curl);
    _curl = nullptr;
    job->packageUrl = _packageUrl;
    job->storagePath = _storagePath;
    job->version = _version;
    job->downloadedVersion = _downloadedVersion;
    // Given back by the thread's last report.
    retain();
    std::thread(&AssetsManager::downloadAndUnpack, std::move(job)).detach();
}

void AssetsManager::downloadAndUnpack(std::unique_ptr<Download> job) {
    bool ready = true;
    if (job->downloadedVersion != job->version) {
        ready = downloadPackage(*job);
        if (ready) {
            const std::string url = job->packageUrl, version = job->version;
            job->report([url, version](AssetsManager*) { storeString(kDownloadedVersionPrefix, url, version); });
        }
    }
    if (ready && !unpackPackage(job->packagePath(), job->storagePath)) {
        job->reportError(ErrorCode::UNCOMPRESS);
        ready = false;
    }
    if (ready) {
        const std::string url = job->packageUrl, version = job->version, package = job->packagePath();
        job->report([url, version, package](AssetsManager* target) {
            storeString(kCurrentVersionPrefix, url, version);
            storeString(kDownloadedVersionPrefix, url, "");
            target->setSearchPath();
            std::remove(package.c_str());
            if (target->_delegate) target->_delegate->onSuccess();
        });
    }
    job->report([](AssetsManager* target) {
        target->_downloading = false;
        target->release();
    });
}

bool AssetsManager::downloadPackage(Download& job) {
    const std::string path = job.packagePath();
    job.package = std::fopen(path.c_str(), "wb");
    if (!job.package) {
        log("AssetsManager: cannot create the package file \"%s\"", path.c_str());
        job.reportError(ErrorCode::CREATE_FILE);
        return false;
    }
    CURL* curl = job.curl;
    // The version check's whole-transfer time-out stays behind: a package
    // takes as long as it takes, while the line keeps moving.
    const bool ready = curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_URL, job.packageUrl.c_str()) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Download::writePackageBytes) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Download::onTransferProgress) == CURLE_OK &&
                       curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job) == CURLE_OK;
    const CURLcode result = ready ? curl_easy_perform(curl) : CURLE_FAILED_INIT;
    curl_easy_cleanup(curl);
    job.curl = nullptr;
    const bool closed = std::fclose(job.package) == 0;
    if (!closed && job.writeError == 0) job.writeError = errno;
    job.package = nullptr;
    if (result == CURLE_OK && closed) return true;
    // A part of a package is no package: it would only fill the disk.
    std::remove(path.c_str());
    if (job.writeError == ENOSPC || job.writeError == EDQUOT) {
        log("AssetsManager: cannot write the package file \"%s\": the disk is full", path.c_str());
        job.reportError(ErrorCode::CREATE_FILE);
        return false;
    }
    log("AssetsManager: cannot download the package \"%s\": %s", job.packageUrl.c_str(),
        job.writeError != 0 ? std::strerror(job.writeError) : curl_easy_strerror(result));
    job.reportError(ErrorCode::NETWORK);
    return false;
}

// --- settings, paths and accessors ----------------------------------------------------------

std::string AssetsManager::getVersion() { return storedString(kCurrentVersionPrefix, _packageUrl); }

void AssetsManager::deleteVersion() { storeString(kCurrentVersionPrefix, _packageUrl, ""); }

void AssetsManager::setDelegate(AssetsManagerDelegateProtocol* delegate) { _delegate = delegate; }

void AssetsManager::setUserObject(Ref* userObject) {
    Ref* old = getUserObject();
    if (old && old != userObject && dynamic_cast<Ref*>(_delegate) == old) _delegate = nullptr;
    Node::setUserObject(userObject);
}

void AssetsManager::setPackageUrl(const char* packageUrl) { _packageUrl = textOf(packageUrl); }

void AssetsManager::setVersionFileUrl(const char* versionFileUrl) { _versionFileUrl = textOf(versionFileUrl); }

void AssetsManager::setStoragePath(const char* storagePath) { _storagePath = withFinalSlash(textOf(storagePath)); }

void AssetsManager::createStoragePath() {
    std::error_code error;
    if (_storagePath.empty() || fs::is_directory(_storagePath, error)) return;
    fs::create_directories(_storagePath, error);
    if (error) {
        log("AssetsManager: cannot make the storage folder \"%s\": %s", _storagePath.c_str(),
            error.message().c_str());
    }
}

namespace {

/** Without its final "/", a path that is a link names the link, not the folder it points to. */
std::string withoutFinalSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

bool AssetsManager::isDestroyablePath(const std::string& path) {
    const std::string folder = withoutFinalSlash(path);
    if (folder.empty()) return false;
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(folder, error);
    return !error && canonical != canonical.root_path();
}

void AssetsManager::destroyStoragePath() {
    deleteVersion();
    if (!isDestroyablePath(_storagePath)) {
        log("AssetsManager: refusing to delete the storage folder \"%s\"", _storagePath.c_str());
        return;
    }
    const std::string folder = withoutFinalSlash(_storagePath);
    std::error_code error;
    // remove_all deletes a link, never what it points to.
    fs::remove_all(folder, error);
    if (error) {
        log("AssetsManager: cannot delete the storage folder \"%s\": %s", folder.c_str(), error.message().c_str());
    }
}

void AssetsManager::setSearchPath() {
    std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
    paths.insert(paths.begin(), _storagePath);
    FileUtils::getInstance()->setSearchPaths(paths);
}

}  // namespace extension
}  // namespace brim
