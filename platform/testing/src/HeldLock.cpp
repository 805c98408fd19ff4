/*
 * Holds an exclusive flock on a path from a forked child, so the lock belongs to a process other
 * than the test. The child reports over a pipe whether it got the lock and then sleeps; held_
 * records that report. release, or the destructor, kills the child and reaps it.
 */
#include "platform/testing/HeldLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>

namespace tess::testing {

HeldLock::HeldLock(const std::string& path) {
    std::array<int, 2> ready{};
    // Without a pipe no child is forked.
    if (::pipe(ready.data()) != 0) {
        return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // The flock does not block; '0' is sent if either the open or the flock fails.
        const char told = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
        (void)::write(ready[1], &told, 1);
        ::close(ready[1]);
        // Held until the test kills it.
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    child_ = child;
    char told = '0';
    // A failed fork (-1), or a child that ends before writing (read then sees end of file), leaves
    // held_ false.
    held_ = child > 0 && ::read(ready[0], &told, 1) == 1 && told == '1';
    ::close(ready[0]);
}

HeldLock::~HeldLock() {
    release();
}

void HeldLock::release() {
    // exchange makes a second call, such as the destructor after an explicit release, do nothing.
    const pid_t child = child_.exchange(-1);
    if (child > 0) {
        ::kill(child, SIGKILL);
        int status = 0;
        (void)::waitpid(child, &status, 0);
    }
}

}  // namespace tess::testing
