#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "2d/Node.h"

namespace brim {
namespace extension {

/** Hears how an update goes; every call arrives on the main thread. */
class AssetsManagerDelegateProtocol {
public:
    virtual ~AssetsManagerDelegateProtocol() = default;
    /** One of AssetsManager::ErrorCode. */
    virtual void onError(int /*errorCode*/) {}
    virtual void onProgress(int /*percent*/) {}
    virtual void onSuccess() {}
};

/**
 * Updates the game's resources from a server: fetches the version file,
 * and when its text differs from the version installed last, downloads the
 * zip package into the storage folder, unpacks it there, records the new
 * version in the settings and puts the folder first in the search paths.
 *
 * The version check blocks the caller; download and unpack run on a thread
 * of their own, which holds a reference to the manager until the last
 * report it queued for the main thread has run.
 */
class AssetsManager : public Node {
public:
    enum class ErrorCode : int {
        /** The temporary package file cannot be created. */
        CREATE_FILE = 0,
        /** The version file or the package cannot be fetched. */
        NETWORK = 1,
        /** The fetched version is the one installed. */
        NO_NEW_VERSION = 2,
        /** The package cannot be unpacked. */
        UNCOMPRESS = 3,
    };
    using ErrorCallback = std::function<void(int errorCode)>;
    using ProgressCallback = std::function<void(int percent)>;
    using SuccessCallback = std::function<void()>;

    /** Null texts count as empty. */
    explicit AssetsManager(const char* packageUrl = nullptr, const char* versionFileUrl = nullptr,
                           const char* storagePath = nullptr);
    /** A manager whose own delegate forwards to the callbacks (empty ones are skipped). */
    static AssetsManager* create(const char* packageUrl, const char* versionFileUrl, const char* storagePath,
                                 ErrorCallback errorCallback, ProgressCallback progressCallback,
                                 SuccessCallback successCallback);
    ~AssetsManager() override;

    /**
     * Fetches the version file: true when it names a version other than the
     * installed one. Reports NETWORK, or NO_NEW_VERSION (and puts the storage
     * folder first in the search paths).
     */
    virtual bool checkUpdate();
    /**
     * Checks, then downloads (unless the package of that version is already
     * here from an earlier attempt) and unpacks on a thread. Does nothing
     * while an update runs, and reports nothing when the URLs are missing,
     * the package URL names no ".zip" or the check says no.
     */
    virtual void update();

    /** The installed version, from the settings. */
    std::string getVersion();
    /** Forgets the installed version: the next update installs again. */
    void deleteVersion();

    /** Not retained: a delegate that is an engine object is usually kept as the user object. */
    void setDelegate(AssetsManagerDelegateProtocol* delegate);
    /** A delegate the old user object was is forgotten with it: no report reaches a delegate that may be gone. */
    void setUserObject(Ref* userObject) override;
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate; }
    /** In seconds; 0 keeps libcurl's own. */
    void setConnectionTimeout(unsigned int timeout) { _connectionTimeout = timeout; }
    unsigned int getConnectionTimeout() const { return _connectionTimeout; }
    void setPackageUrl(const char* packageUrl);
    const std::string& getPackageUrl() const { return _packageUrl; }
    void setVersionFileUrl(const char* versionFileUrl);
    const std::string& getVersionFileUrl() const { return _versionFileUrl; }
    /** A "/" is appended unless the path is empty or ends with one. */
    void setStoragePath(const char* storagePath);
    const std::string& getStoragePath() const { return _storagePath; }
    bool isDownloading() const { return _downloading.load(); }

    /** Makes the storage folder (and its parents) when it is missing. */
    void createStoragePath();
    /**
     * Forgets the installed version and deletes the storage folder with all
     * it holds, without following links; an empty path, or one that is the
     * root once made canonical, is refused.
     */
    void destroyStoragePath();
    /** Whether destroyStoragePath may delete the path: not empty, not the root once made canonical. */
    static bool isDestroyablePath(const std::string& path);
    /** Puts the storage folder before the first search path. */
    void setSearchPath();

    /** The settings key: the prefix followed by the decimal 32-bit FNV-1a hash of the package URL. */
    static std::string settingsKey(const char* prefix, const std::string& packageUrl);
    /** The file name the package is downloaded to, below the storage folder. */
    static const char* const kTemporaryPackageName;
    /** The most bytes of a version file. */
    static constexpr size_t kMostVersionFileBytes = 64 * 1024;
    /** The version check runs on the main thread: a server that drips its reply must not freeze the game. */
    static constexpr long kVersionFetchTimeoutMs = 5000;

private:
    struct Download;

    /** Runs on the update's thread. */
    static void downloadAndUnpack(std::unique_ptr<Download> job);
    static bool downloadPackage(Download& job);
    /** Queues the report for the main thread, keeping the manager alive until it has run. */
    void reportOnMainThread(std::function<void(AssetsManager*)> report);
    void reportError(ErrorCode code);
    void closeHandle();

    std::string _storagePath;
    std::string _version;
    std::string _packageUrl;
    std::string _versionFileUrl;
    std::string _downloadedVersion;
    // The easy handle of the last version check (a CURL*), kept open for the download.
    void* _curl = nullptr;
    unsigned int _connectionTimeout = 0;
    AssetsManagerDelegateProtocol* _delegate = nullptr;
    // Set by update on the main thread, cleared when the update's last report has run.
    std::atomic<bool> _downloading{false};
    std::unique_ptr<AssetsManagerDelegateProtocol> _ownedDelegate;
};

}  // namespace extension
}  // namespace brim
