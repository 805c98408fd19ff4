/*
 * Creates a uniquely named folder under the system temporary directory and removes it with all its
 * contents when destroyed, along with small file helpers for tests. Setup failures throw
 * std::system_error carrying errno. Cleanup first gives the owner full rights down the tree, so
 * folders a test made unreadable or unwritable can still be emptied, and ignores any errors.
 */
#include "platform/testing/TempFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tess::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
    // mkdtemp replaces the six X characters in place, so pattern must be writable and then holds
    // the name.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The top folder needs its rights first, or the walk could not list it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // Each entry gets its rights back before the walk steps into it.
    std::error_code walk;
    // The walk stops at its first error; remove_all then removes what it can.
    for (auto it = fs::recursive_directory_iterator(path_, walk); !walk && it != fs::end(it);
         it.increment(walk)) {
        // A link is not followed: its target may lie outside the folder.
        if (!it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const {
    return (fs::path(path_) / name).string();
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> found;
    // Lists only the top level, sorted by name.
    for (const auto& entry : fs::directory_iterator(path_)) {
        found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool TempFolder::has(std::string_view name) const {
    return fs::exists(fs::path(path_) / name);
}

std::string TempFolder::write(std::string_view name, std::string_view bytes) const {
    const std::string full = file(name);
    writeFileContents(full, bytes);
    return full;
}

std::string TempFolder::makeFolder(std::string_view name, mode_t mode, uid_t owner) const {
    const std::string full = file(name);
    // Made with 0700 and then chmod'ed, so the final mode is exactly mode and not reduced by the
    // umask.
    if (::mkdir(full.c_str(), 0700) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkdir " + full);
    }
    // An owner of (uid_t)-1 keeps the current owner.
    if (owner == static_cast<uid_t>(-1)) {
        if (::chmod(full.c_str(), mode) != 0) {
            throw std::system_error(errno, std::generic_category(), "chmod " + full);
        }
    } else {
        giveTo(full, owner, mode);
    }
    return full;
}

std::string readFileContents(const std::string& path) {
    // A missing or unreadable file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFileContents(const std::string& path, std::string_view bytes) {
    // An existing file is truncated first.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void giveTo(const std::string& path, uid_t owner, mode_t mode) {
    // The group is set to the same number as the user.
    if (::chown(path.c_str(), owner, owner) != 0) {
        throw std::system_error(errno, std::generic_category(), "chown " + path);
    }
    if (::chmod(path.c_str(), mode) != 0) {
        throw std::system_error(errno, std::generic_category(), "chmod " + path);
    }
}

void appendInPlace(const std::string& path, std::string_view bytes) {
    // Unlike writeFileContents, this keeps the file's inode and its existing bytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "open " + path);
    }
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // errno is saved before close can change it.
    const int err = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(bytes.size())) {
        // A short write leaves errno without meaning, so EIO is reported instead.
        throw std::system_error(written < 0 ? err : EIO, std::generic_category(), "write " + path);
    }
}

void moveBehindLink(const std::string& path, const std::string& to) {
    fs::rename(path, to);
    // Afterwards path is a link to the moved file at to.
    fs::create_symlink(to, path);
}

void replaceWithFolder(const std::string& path) {
    // fs::remove throws when path is a non-empty folder.
    fs::remove(path);
    fs::create_directory(path);
}

}  // namespace tess::testing
