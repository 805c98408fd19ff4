#include "platform/testing/ChildProcess.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/AtomicFile.h"

namespace tess::testing {

std::string inChild(const std::function<std::string()>& body) {
    constexpr const char* kNotRun = "the child could not run";
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) != 0) {
        return kNotRun;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        const std::string told = body();
        std::_Exit(AtomicFile::writeAll(ends[1], told) == 0 ? 0 : 1);
    }
    ::close(ends[1]);
    std::string told;
    std::array<char, 512> buffer{};
    for (ssize_t n; (n = ::read(ends[0], buffer.data(), buffer.size())) > 0;) {
        told.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return kNotRun;
    }
    return told;
}

std::string asUser(uid_t uid, const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
                                 ::setresuid(uid, uid, uid) != 0)) {
            std::_Exit(1);
        }
        return body();
    });
}

}  // namespace tess::testing
