#include "SingleInstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // Close-on-exec: a restarted program must not inherit the old lock. In a
    // shared folder (/tmp) another user may have put a link or a file of
    // theirs at the name: the link is not followed, and a lock on their file
    // would let them stop the game, so only our own file counts.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    struct stat file;
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid()) {
        ::close(fd);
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
