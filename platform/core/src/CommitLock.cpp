/*
 * Serialises commits to one file across processes by taking an exclusive flock on a separate lock
 * file, named after the target's device and inode and kept in a folder private to the user.
 * configure stores process-wide settings behind a mutex, and each constructor copies them, so a
 * change affects only locks made after it. The constructor opens or creates the lock file, checks
 * it, and retries a non-blocking flock until the wait runs out. Each failure after the open closes
 * the descriptor and sets fd_ to -1. The destructor closes fd_, which releases the lock.
 */
#include "platform/CommitLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Folders.h"

namespace tess {

namespace {

// How long a commit sleeps between two tries at a held lock.
constexpr std::chrono::milliseconds kRetryEvery{10};

// Function-local statics are built on first use, so no static initialisation order matters.
std::mutex& settingsMutex() {
    static std::mutex mutex;
    return mutex;
}

CommitLock::Settings& processSettings() {
    static CommitLock::Settings settings;
    return settings;
}

// Holds only when the effective user owns the node and group and others have no permission bits:
// mode 0700 passes, 0750 fails.
bool privateToUser(const struct stat& st) {
    return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

void CommitLock::configure(std::string folder, std::chrono::milliseconds wait,
                           std::function<void()> whileHeld) {
    Settings settings;
    settings.folder = std::move(folder);
    settings.wait = wait;
    settings.whileHeld = std::move(whileHeld);
    configure(std::move(settings));
}

void CommitLock::configure(Settings settings) {
    const std::lock_guard<std::mutex> guard(settingsMutex());
    processSettings() = std::move(settings);
}

// Returns a copy taken under the mutex, so the caller gets one consistent snapshot even if
// configure runs meanwhile.
CommitLock::Settings CommitLock::settings() {
    const std::lock_guard<std::mutex> guard(settingsMutex());
    return processSettings();
}

// Names the lock by device and inode in hex: device 0x803 with inode 0x1a2b gives
// "commit-803-1a2b.lock". Every path or hard link to the same file therefore maps to one lock.
std::string CommitLock::fileName(dev_t device, ino_t inode) {
    std::array<char, 64> name{};
    std::snprintf(name.data(), name.size(), "commit-%llx-%llx.lock",
                  static_cast<unsigned long long>(device), static_cast<unsigned long long>(inode));
    return name.data();
}

// Returns a read-only folder descriptor, or -1. An empty name is refused, and a missing folder is
// made once and opened again. O_NOFOLLOW rejects a symlink in the last part, and a folder not
// private to the user is closed.
int CommitLock::openFolder(const std::string& folder) {
    if (folder.empty()) {
        return -1;
    }
    const auto open = [&folder] {
        return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    int fd = open();
    if (fd < 0 && errno == ENOENT && makeFolders(folder)) {
        fd = open();
    }
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || !privateToUser(st))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

CommitLock::CommitLock(int fd) {
    // The settings are copied once, so the wait and the callback stay fixed for this attempt.
    const Settings settings = CommitLock::settings();
    struct stat saved {};
    if (::fstat(fd, &saved) != 0) {
        return;
    }
    const int folder = openFolder(settings.folder);
    if (folder < 0) {
        return;
    }
    // The file is created with 0600 on first use. O_NONBLOCK and O_NOCTTY keep the open from
    // hanging on, or adopting, a device found at the name. Read-only access is enough for flock.
    fd_ = ::openat(folder, fileName(saved.st_dev, saved.st_ino).c_str(),
                   O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    ::close(folder);
    struct stat lock {};
    // A lock file that is not a regular file owned by the effective user is discarded.
    if (fd_ >= 0 &&
        (::fstat(fd_, &lock) != 0 || !S_ISREG(lock.st_mode) || lock.st_uid != ::geteuid())) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        return;
    }
    // The steady clock is used so that wall-clock jumps neither stretch nor cut the wait.
    const auto until = std::chrono::steady_clock::now() + settings.wait;
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        // A flock interrupted by a signal is retried at once, without sleeping or calling
        // whileHeld.
        if (errno == EINTR) {
            continue;
        }
        // Any error other than "held by someone else" gives up at once.
        if (errno != EWOULDBLOCK) {
            break;
        }
        if (settings.whileHeld) {
            settings.whileHeld();
        }
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= decltype(left)::zero()) {
            break;
        }
        // Sleeps 10 ms or whatever is left, whichever is less. With 4 ms left it sleeps 4 ms,
        // tries once more, then breaks.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, kRetryEvery));
    }
    ::close(fd_);
    fd_ = -1;
}

CommitLock::~CommitLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace tess
