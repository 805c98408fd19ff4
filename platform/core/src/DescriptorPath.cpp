/*
 * Recovers paths on Linux. whereNow asks /proc which path a descriptor points to now, and
 * readLinkAt reads a symlink's target relative to a folder descriptor. Both return an empty string
 * on failure.
 */
#include "platform/DescriptorPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace tess {

std::string whereNow(int fd) {
    std::array<char, PATH_MAX> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(link.c_str(), target.data(), target.size());
    // A truncated answer, or one not starting with "/" (such as "pipe:[N]"), gives an empty
    // string.
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size() || target[0] != '/') {
        return {};
    }
    return std::string(target.data(), static_cast<std::size_t>(size));
}

std::string readLinkAt(int dirFd, const std::string& name) {
    // One byte beyond PATH_MAX, so a target that fills the buffer is recognised as truncated.
    std::string target(PATH_MAX + 1, '\0');
    const ssize_t length = ::readlinkat(dirFd, name.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
        return {};
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

}  // namespace tess
