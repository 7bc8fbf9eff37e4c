#pragma once
// Lets only one game process run at a time: the first one holds an
// exclusive lock on a file in the user's runtime folder for its whole life.

#include <string>

class SingleInstanceGuard {
public:
    enum class Result {
        Acquired,       // this process is the one instance
        AlreadyRunning, // another process holds the lock
        Unavailable,    // no lock could be taken for another reason
    };

    // The lock file's name, after the product word and its fixed tag.
    static constexpr const char* kLockName = "tunebrim12ddb878e3a40ec8ad276ca8a6b9ca69";

    SingleInstanceGuard() = default;
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // "$XDG_RUNTIME_DIR/<name>.lock" when XDG_RUNTIME_DIR is an absolute
    // folder, else "/tmp/<name>.lock".
    static std::string defaultLockPath();

    Result acquire(const std::string& lockPath = defaultLockPath());
    // Lets a process that starts next take the lock.
    void release();
    bool holds() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
