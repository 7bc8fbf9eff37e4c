#include "SingleInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

SingleInstanceGuard::~SingleInstanceGuard() {
    release();
}

std::string SingleInstanceGuard::defaultLockPath() {
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtimeFolder && runtimeFolder[0] == '/' ? runtimeFolder : "/tmp";
    return folder + "/" + kLockName + ".lock";
}

SingleInstanceGuard::Result SingleInstanceGuard::acquire(const std::string& lockPath) {
    release();
    // Close-on-exec: a restarted program must not inherit the old lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    int status;
    while ((status = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (status != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::AlreadyRunning : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceGuard::release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}
