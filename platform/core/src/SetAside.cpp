#include "platform/SetAside.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/DescriptorPath.h"
#include "platform/MoveNoReplace.h"
#include "platform/Text.h"

namespace tess {

namespace {

Error failure(const char* what, const std::string& path, int err) {
    return Error{err == ENOENT                                   ? errc::FileNotFound
                 : err == EACCES || err == EPERM || err == EROFS ? errc::PermissionDenied
                                                                 : errc::Generic,
                 std::string(what) + " \"" + path + "\": " + std::generic_category().message(err)};
}

}  // namespace

SetAside::~SetAside() {
    if (holds()) {
        (void)putBack();
    }
    if (folderFd_ >= 0) {
        removeFolder(fromFd_, folderName_, folderFd_);
        ::close(folderFd_);
    }
    if (fromFd_ >= 0) {
        ::close(fromFd_);
    }
}

bool SetAside::removeFolder(int parentFd, const std::string& name, int folderFd) {
    struct stat named {};
    struct stat held {};
    return ::fstatat(parentFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(folderFd, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino && ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// Makes the private folder beside the file and opens it; a folder that is not the one just made
// (another user's put at the name at once) is left alone and another name tried.
Status SetAside::makeFolder() {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<char, 17> hex{};
        std::snprintf(hex.data(), hex.size(), "%08x%08x", entropy(), entropy());
        const std::string name = std::string(kFolderPrefix) + hex.data();
        if (::mkdirat(fromFd_, name.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            failedErrno_ = errno;
            noFolder_ = true;
            return failure("Cannot move", original_, failedErrno_);
        }
        const int fd =
            ::openat(fromFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Locked before it is judged: another explorer's scan removes an empty folder of this
        // kind that nobody holds, which it may have done the moment it was made.
        struct stat made {};
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &made) == 0 &&
            made.st_uid == ::geteuid() && made.st_nlink == 2 && ::fchmod(fd, 0700) == 0) {
            folderFd_ = fd;
            folderName_ = name;
            return {};
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    failedErrno_ = EEXIST;
    noFolder_ = true;
    return failure("Cannot move", original_, failedErrno_);
}

Status SetAside::take(const std::string& path) {
    original_ = path;
    from_ = parentFolder(path);
    name_ = baseName(path);
    failedErrno_ = 0;
    noFolder_ = false;
    fromFd_ = ::open(from_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat there {};
    if (fromFd_ < 0 || ::fstatat(fromFd_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        failedErrno_ = errno;
        return failure("Cannot find", path, failedErrno_);
    }
    // The folder is made for this one move, by this user alone, beside the file: a rename that
    // stays on its file system.
    if (Status made = makeFolder(); !made) {
        return made;
    }
    if (beforeTake_) {
        beforeTake_();
    }
    if (::renameat(fromFd_, name_.c_str(), folderFd_, name_.c_str()) != 0) {
        failedErrno_ = errno;
        return failure("Cannot move", path, failedErrno_);
    }
    taken_ = true;
    if (afterTake_) {
        afterTake_();
    }
    return {};
}

std::string SetAside::path() const {
    if (!taken_) {
        return {};
    }
    const std::string folder = whereNow(folderFd_);
    return joinPath(folder.empty() ? joinPath(from_, folderName_) : folder, name_);
}

bool SetAside::status(struct stat& st) const {
    return taken_ && ::fstatat(folderFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SetAside::holds() const {
    struct stat there {};
    return status(there);
}

int SetAside::open(int flags) const {
    if (!taken_) {
        errno = ENOENT;
        return -1;
    }
    return ::openat(folderFd_, name_.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
}

Status SetAside::remove() {
    if (!taken_ || ::unlinkat(folderFd_, name_.c_str(), 0) != 0) {
        return failure("Cannot delete", original_, taken_ ? errno : ENOENT);
    }
    return {};
}

Status SetAside::putBack() {
    // The folder goes with the file, so nothing is left beside it while the caller tells why.
    if (const int err = moveNoReplace(folderFd_, name_, fromFd_, name_); err != 0) {
        return Error{errc::Generic, "Cannot put \"" + original_ +
                                        "\" back: " + std::generic_category().message(err) +
                                        "; it is kept as \"" + path() + "\""};
    }
    removeFolder(fromFd_, folderName_, folderFd_);
    return {};
}

}  // namespace tess
