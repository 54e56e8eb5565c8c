/*
 * Turns an asynchronous signal into a byte that ordinary code can read later: the installer and
 * the handler share the two descriptors, and the reader drains whatever has queued up.
 */
#include "ExitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int writeEnd = -1;
int readEnd = -1;

void OnExitSignal(int sig) {
    // write() may change errno, which the interrupted code may be about to check.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a request: dropping this one loses nothing.
    if (write(writeEnd, &byte, 1) < 0) {
    }
    errno = saved;
}

}  // namespace

int InstallExitSignalPipe() {
    if (readEnd >= 0) return readEnd;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    readEnd = fds[0];
    // Stored before sigaction, as a signal can arrive once the handler is set.
    writeEnd = fds[1];
    struct sigaction sa {};
    sa.sa_handler = OnExitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    return readEnd;
}

int TakeExitSignal(int fd) {
    int last = 0;
    unsigned char buf[64];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            last = buf[n - 1];
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return last;
    }
}
