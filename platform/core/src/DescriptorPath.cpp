#include "platform/DescriptorPath.h"

#include <unistd.h>

#include <array>
#include <climits>

namespace tess {

std::string whereNow(int fd) {
    std::array<char, PATH_MAX> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(link.c_str(), target.data(), target.size() - 1);
    if (size <= 0 || target[0] != '/') {
        return {};
    }
    return std::string(target.data(), static_cast<std::size_t>(size));
}

}  // namespace tess
