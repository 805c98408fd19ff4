#include "workspace/UndoSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/Text.h"

namespace tess {

namespace {

// A holder that gives its slot up removes the lock file; one that opened the file just before
// finds it gone and tries again, a few times at most.
constexpr int kAttemptsPerSlot = 8;

std::string numbered(const char* stem, int slot, const char* extension) {
    return slot <= 1 ? std::string(stem) + extension
                     : std::string(stem) + "." + std::to_string(slot) + extension;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock of the slot whose lock file is `path`, held by the descriptor given back; -1 when
// another process holds it or the name holds anything but a private lock file of this user (a
// link, another user's file, a file others may open), which leaves the slot to its owner.
int lockSlot(const std::string& path) {
    for (int attempt = 0; attempt < kAttemptsPerSlot; ++attempt) {
        const int fd =
            ::open(path.c_str(),
                   O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            return -1;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
            opened.st_nlink != 1 || (opened.st_mode & 077) != 0 ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // Held; but only the file still at the name is the slot's lock.
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && sameFile(named, opened)) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

}  // namespace

UndoSlot UndoSlot::take(const std::string& folder) {
    UndoSlot slot;
    if (folder.empty()) {
        return slot;
    }
    for (int number = 1; number <= kMostSlots; ++number) {
        const std::string path = joinPath(folder, lockName(number));
        const int fd = lockSlot(path);
        if (fd >= 0) {
            slot.lockPath_ = path;
            slot.fd_ = fd;
            slot.number_ = number;
            break;
        }
    }
    return slot;
}

UndoSlot::UndoSlot(UndoSlot&& other) noexcept
    : lockPath_(std::move(other.lockPath_)),
      fd_(std::exchange(other.fd_, -1)),
      number_(std::exchange(other.number_, 0)) {}

UndoSlot& UndoSlot::operator=(UndoSlot&& other) noexcept {
    if (this != &other) {
        release();
        lockPath_ = std::move(other.lockPath_);
        fd_ = std::exchange(other.fd_, -1);
        number_ = std::exchange(other.number_, 0);
    }
    return *this;
}

UndoSlot::~UndoSlot() {
    release();
}

void UndoSlot::release() {
    if (fd_ < 0) {
        return;
    }
    // Removed while still locked, so nobody takes a lock on a file about to lose its name; and
    // only while the name still holds this lock file, not one another converter made since.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 &&
        sameFile(held, named)) {
        (void)::unlink(lockPath_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
    number_ = 0;
}

std::string UndoSlot::undoName(int slot) {
    return numbered("~tesundo", slot, ".dat");
}

std::string UndoSlot::swapName(int slot) {
    return numbered("~tesundo2", slot, ".dat");
}

std::string UndoSlot::lockName(int slot) {
    return numbered("~tesundo", slot, ".lck");
}

}  // namespace tess
