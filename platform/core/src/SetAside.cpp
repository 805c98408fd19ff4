#include "platform/SetAside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "platform/Text.h"

namespace tess {

namespace {

Error failure(const char* what, const std::string& path, int err) {
    return Error{err == ENOENT                                   ? errc::FileNotFound
                 : err == EACCES || err == EPERM || err == EROFS ? errc::PermissionDenied
                                                                 : errc::Generic,
                 std::string(what) + " \"" + path + "\": " + std::generic_category().message(err)};
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SetAside::~SetAside() {
    if (holds()) {
        (void)putBack();
    }
    if (!folder_.empty()) {
        ::rmdir(folder_.c_str());
    }
}

Status SetAside::take(const std::string& path) {
    original_ = path;
    failedErrno_ = 0;
    noFolder_ = false;
    struct stat there {};
    if (::lstat(path.c_str(), &there) != 0) {
        failedErrno_ = errno;
        return failure("Cannot find", path, failedErrno_);
    }
    // The folder is made for this one move, by this user alone, beside the file: a rename that
    // stays on its file system.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        std::array<char, 17> hex{};
        std::snprintf(hex.data(), hex.size(), "%08x%08x", entropy(), entropy());
        const std::string folder =
            joinPath(folderOf(path), std::string(".tessaryn-aside-") + hex.data());
        if (::mkdir(folder.c_str(), 0700) == 0) {
            folder_ = folder;
        } else if (errno != EEXIST) {
            failedErrno_ = errno;
            noFolder_ = true;
            return failure("Cannot move", path, failedErrno_);
        }
    }
    if (folder_.empty()) {
        failedErrno_ = EEXIST;
        noFolder_ = true;
        return failure("Cannot move", path, failedErrno_);
    }
    const std::string aside = joinPath(folder_, nameOf(path));
    if (beforeTake_) {
        beforeTake_();
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        failedErrno_ = errno;
        return failure("Cannot move", path, failedErrno_);
    }
    aside_ = aside;
    return {};
}

bool SetAside::holds() const {
    struct stat there {};
    return !aside_.empty() && ::lstat(aside_.c_str(), &there) == 0;
}

Status SetAside::putBack() {
    // The folder goes with the file, so nothing is left beside it while the caller tells why.
    const auto back = [this] {
        ::rmdir(folder_.c_str());
        folder_.clear();
        return Status{};
    };
    if (::renameat2(AT_FDCWD, aside_.c_str(), AT_FDCWD, original_.c_str(), RENAME_NOREPLACE) == 0) {
        return back();
    }
    int err = errno;
    // Without an exclusive rename a new link is made instead, which fails as well where the name
    // is taken.
    if ((err == EINVAL || err == ENOSYS) && ::link(aside_.c_str(), original_.c_str()) == 0) {
        ::unlink(aside_.c_str());
        return back();
    }
    if (err == EINVAL || err == ENOSYS) {
        err = errno;
    }
    return Error{errc::Generic, "Cannot put \"" + original_ +
                                    "\" back: " + std::generic_category().message(err) +
                                    "; it is kept as \"" + aside_ + "\""};
}

}  // namespace tess
