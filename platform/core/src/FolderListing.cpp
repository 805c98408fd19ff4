/*
 * Lists folders. listFolder collects the visible regular files that match a simple "*.ext" pattern
 * and sorts them without regard to case. forEachEntry walks the raw entries of an open folder
 * descriptor and hands each name to a callback.
 */
#include "platform/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Runtime.h"

namespace tess {

namespace fs = std::filesystem;

// Only "*", "*.*" and "*.ext" forms ever match, and case is ignored. The extension is the text
// after the last dot. "*.ext*" matches any extension that starts with ext. A three-letter pattern
// also matches longer extensions that start with it: "*.htm" matches "page.HTML", but "*.ht" does
// not match "a.htm".
bool matchesListPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (pattern.size() < 3 || pattern.substr(0, 2) != "*.")
        return false;
    std::string wanted = rt::toLower(pattern.substr(2));
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string extension = rt::toLower(name.substr(dot + 1));
    if (wanted.size() > 1 && wanted.back() == '*') {
        wanted.pop_back();
        return extension.compare(0, wanted.size(), wanted) == 0;
    }
    if (extension == wanted)
        return true;
    return wanted.size() == 3 && extension.size() > 3 && extension.compare(0, 3, wanted) == 0;
}

bool listOrderLess(std::string_view a, std::string_view b) {
    const std::string la = rt::toLower(a);
    const std::string lb = rt::toLower(b);
    // Compares case-insensitively first, then by exact bytes, so names differing only in case
    // still get a fixed order.
    return la != lb ? la < lb : a < b;
}

Result<std::vector<std::string>> listFolder(const std::string& folder, std::string_view pattern) {
    std::error_code error;
    // An empty folder name lists the current folder.
    fs::directory_iterator it(fs::path(folder.empty() ? "." : folder), error);
    if (error) {
        const bool missing =
            error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
        return Error{missing ? errc::PathNotFound : errc::Generic,
                     "Cannot list " + folder + ": " + error.message()};
    }
    std::vector<std::string> names;
    // An error while advancing ends the loop, and the whole listing fails with no partial result.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // is_regular_file follows symlinks, so a link to a regular file is listed. A type error
        // counts as "not regular" and is skipped.
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.' || !matchesListPattern(name, pattern))
            continue;
        names.push_back(std::move(name));
    }
    if (error)
        return Error{errc::Generic, "Cannot list " + folder + ": " + error.message()};
    std::sort(names.begin(), names.end(), listOrderLess);
    return names;
}

void forEachEntry(int dirFd, const std::function<void(int entriesFd, const char* name)>& visit) {
    // Reopening "." gives fdopendir a descriptor of its own, so the caller's dirFd stays open and
    // its read position untouched. The fd passed to visit is closed by closedir once the walk
    // ends.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            visit(fd, entry->d_name);
        }
    }
    ::closedir(dir);
}

}  // namespace tess
