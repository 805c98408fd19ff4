#include "explorer/RememberedDirs.h"

#include <utility>

#include "platform/Runtime.h"

namespace tess::explorer {

namespace {

constexpr std::size_t kRememberedBeforeNew = 20;

}  // namespace

std::vector<std::string> readRememberedDirs(const std::string& stored) {
    if (stored.empty())
        return {kNoDirectoryEntry};
    if (stored.find(',') == std::string::npos)
        return {stored};
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = stored.find(',', start);
        std::string part = stored.substr(start, comma - start);
        if (part != kNoDirectoryEntry)
            entries.push_back(std::move(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return entries;
}

std::string storedRememberedDirs(const std::vector<std::string>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        text += entries[i];
    }
    return text;
}

std::size_t addRememberedDir(std::vector<std::string>& entries, const std::string& dir) {
    if (entries.empty()) {
        entries.push_back(dir);
        return 0;
    }
    if (entries.front() == kNoDirectoryEntry) {
        entries.front() = dir;
        return 0;
    }
    const std::string wanted = rt::toLower(dir);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (rt::toLower(entries[i]) == wanted)
            return i;
    }
    if (entries.size() > kRememberedBeforeNew)
        entries.resize(kRememberedBeforeNew);
    entries.insert(entries.begin(), dir);
    return 0;
}

}  // namespace tess::explorer
