/*
 * Lists every entry below a folder as sorted strings so tests can compare whole trees: folders end
 * in "/", other entries become "name=contents", and a set-aside folder has the part between its
 * prefix and the first slash replaced by "*".
 */
#include "platform/testing/FilesIn.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/SetAside.h"
#include "platform/testing/TempFolder.h"

namespace tess::testing {

namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    constexpr std::string_view kAside = SetAside::kFolderPrefix;
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().lexically_relative(folder).string();
        if (name.starts_with(kAside)) {
            name.replace(kAside.size(), name.find('/') - kAside.size(), "*");
        }
        // symlink_status judges a link by itself and not by its target, so a link to a folder gets
        // no "/".
        found.push_back(fs::is_directory(entry.symlink_status())
                            ? name + "/"
                            : name + "=" + readFileContents(entry.path().string()));
    }
    // Sorting makes the result independent of the order the directory walk returns.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace tess::testing
