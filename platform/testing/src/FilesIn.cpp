#include "platform/testing/FilesIn.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/testing/TempFolder.h"

namespace tess::testing {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    constexpr std::string_view kAside = ".tessaryn-aside-";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (fs::is_directory(entry.symlink_status())) {
            continue;
        }
        std::string name = entry.path().lexically_relative(folder).string();
        const std::size_t slash = name.find('/');
        if (name.starts_with(kAside) && slash != std::string::npos) {
            name = std::string(kAside) + "*" + name.substr(slash);
        }
        found.push_back(name + "=" + readFileContents(entry.path().string()));
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace tess::testing
