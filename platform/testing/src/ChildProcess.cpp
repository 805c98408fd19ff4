/*
 * Runs a body in a forked child and gathers the text it writes back through a pipe, reading until
 * the child's end of the pipe closes. A limit, where given, turns the read into polls against a
 * deadline, after which the child is killed. inChild and inChildWithin share runChild, and asUser
 * drops root's groups, group and user in the child before its body runs.
 */
#include "platform/testing/ChildProcess.h"

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/AtomicFile.h"

namespace tess::testing {

namespace {

constexpr const char* kNotRun = "the child could not run";

// Runs `body` in a child; waits for it without a limit where `limit` is zero.
std::string runChild(std::chrono::seconds limit, const std::function<std::string()>& body) {
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) != 0) {
        return kNotRun;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string told = body();
        // _Exit skips the forked copy's destructors and exit handlers; a failed write exits with
        // 1, which the parent reports as kNotRun.
        std::_Exit(AtomicFile::writeAll(ends[1], told) == 0 ? 0 : 1);
    }
    ::close(ends[1]);
    const auto until = std::chrono::steady_clock::now() + limit;
    bool late = false;
    std::string told;
    std::array<char, 512> buffer{};
    for (;;) {
        if (limit.count() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd readable{ends[0], POLLIN, 0};
            // With no time left, poll is not called and ready stays 0, so the child counts as
            // late.
            const int ready =
                left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready == 0) {
                late = true;
                break;
            }
        }
        const ssize_t n = ::read(ends[0], buffer.data(), buffer.size());
        // End of file (the child exited, closing its end) or a read error ends the loop.
        if (n <= 0) {
            break;
        }
        told.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    // Killed first, so the waitpid below cannot block on a hung child.
    if (late && child > 0) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return kNotRun;
    }
    if (late) {
        return "the child did not end within " + std::to_string(limit.count()) + " s";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return kNotRun;
    }
    return told;
}

}  // namespace

std::string inChild(const std::function<std::string()>& body) {
    return runChild(std::chrono::seconds{0}, body);
}

std::string inChildWithin(std::chrono::seconds limit, const std::function<std::string()>& body) {
    return runChild(limit, body);
}

std::string asUser(uid_t uid, const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        // Groups and group change first: once setresuid leaves root they could no longer be
        // changed.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                                 ::setresuid(uid, uid, uid) != 0)) {
            std::_Exit(1);
        }
        return body();
    });
}

}  // namespace tess::testing
