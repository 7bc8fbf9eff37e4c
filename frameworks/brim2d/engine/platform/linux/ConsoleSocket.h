#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace brim {
namespace platform {

// The POSIX socket calls the debug console needs. Sends never raise SIGPIPE,
// so a client that vanished cannot end the process.

// A TCP socket listening on the numeric or named address and port (backlog
// 50, SO_REUSEADDR), or -1 with a log line naming the address and the
// problem. *boundAddress gets the address as text and *boundPort the port
// actually bound (the system picks one for port 0).
int listenOnAddress(const std::string& address, int port, std::string* boundAddress, int* boundPort);

// True when fd is an open socket in the listening state.
bool isListeningSocket(int fd);

// Accepts one pending connection; -1 when none could be taken.
int acceptClient(int listenFd);

// Sends all bytes, retrying short sends; false when the peer is gone.
bool sendAll(int fd, const void* bytes, std::size_t length);

// Sends all bytes without ever waiting more than timeoutMs in all for the
// peer to make room; false when the peer is gone or did not read in time.
bool sendWithin(int fd, const void* bytes, std::size_t length, int timeoutMs);
// Reads what is waiting, up to max bytes, without blocking: the count, 0 when
// the peer closed its end, -1 on failure; nothing waiting counts as -1 with
// errno EAGAIN.
ssize_t receiveWaiting(int fd, char* buffer, std::size_t max);

// Waits at most timeoutMs for input on the descriptors; readable[i] tells
// whether fds[i] can be read. Returns the number of ready descriptors, 0 on
// time-out and -1 on a failure other than an interruption.
int waitForInput(const std::vector<int>& fds, int timeoutMs, std::vector<bool>* readable);

// Ends both directions of a connection without closing the descriptor.
void shutdownConnection(int fd);
void closeSocket(int fd);

}  // namespace platform
}  // namespace brim
