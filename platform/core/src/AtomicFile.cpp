#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/CommitLock.h"
#include "platform/Text.h"

namespace tess {

namespace {

// The process's file mode mask, read without changing it where the system tells it.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Makes the folder's new entry durable. The new file is in place already, whatever this gives:
// a file system that cannot sync a folder (or refuses to open it) only loses the guarantee.
void syncFolder(int dirFd) {
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// What stands at a name when a commit comes to replace it.
struct Standing {
    Standing() = default;
    Standing(const Standing&) = delete;
    Standing& operator=(const Standing&) = delete;
    ~Standing() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool exists = false;
    struct stat entry {};
    int fd = -1;  // a regular file there, open for reading
};

bool sameNode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Finds what stands at `name` and opens a regular file there. False where the name no longer
// leads to what was found, so the caller looks again. A file that cannot be opened for another
// reason (it may not be read, no descriptor is free) is told by its status alone.
bool findStanding(int dirFd, const std::string& name, Standing& standing) {
    if (::fstatat(dirFd, name.c_str(), &standing.entry, AT_SYMLINK_NOFOLLOW) != 0) {
        standing.exists = false;
        return true;
    }
    standing.exists = true;
    if (!S_ISREG(standing.entry.st_mode)) {
        return true;
    }
    standing.fd =
        ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (standing.fd < 0) {
        // Gone from the name, or a link put there, since it was looked at.
        return errno != ENOENT && errno != ELOOP;
    }
    struct stat opened {};
    return ::fstat(standing.fd, &opened) == 0 && sameNode(opened, standing.entry);
}

// How often a commit looks again at a name that other writers keep changing.
constexpr int kCommitTries = 100;

}  // namespace

int AtomicFile::errorCode(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return errc::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return errc::PermissionDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return errc::DiskFull;
        case ENOMEM:
            return errc::OutOfMemory;
        default:
            return errc::Generic;
    }
}

int AtomicFile::writeAll(int fd, std::string_view first, std::string_view second) {
    std::array<iovec, 2> parts{iovec{const_cast<char*>(first.data()), first.size()},
                               iovec{const_cast<char*>(second.data()), second.size()}};
    iovec* next = parts.data();
    int count = 2;
    while (count > 0) {
        if (next->iov_len == 0) {
            ++next;
            --count;
            continue;
        }
        const ssize_t written = ::writev(fd, next, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        auto left = static_cast<std::size_t>(written);
        while (count > 0 && left >= next->iov_len) {
            left -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + left;
            next->iov_len -= left;
        }
    }
    return 0;
}

mode_t AtomicFile::newFileMode(mode_t replaced, bool ownerKept, bool groupKept, mode_t umask) {
    if (!ownerKept) {
        return 0666 & ~umask;
    }
    if (groupKept) {
        return replaced & 07777;
    }
    // The group's bits were meant for another group: the new one gets no more than anyone.
    return (replaced & 07707 & ~S_ISGID) | (replaced & 070 & ((replaced & 07) << 3));
}

AtomicFile::AtomicFile(NewFile newFile) : AtomicFile(newFile, ::geteuid()) {}

AtomicFile::~AtomicFile() {
    discard();
}

Error AtomicFile::fail(Step step, int err) {
    failedStep_ = step;
    failedErrno_ = err;
    return Error{errorCode(err),
                 "Cannot write \"" + path_ + "\": " + std::generic_category().message(err)};
}

// Sets dirFd_, folder_ and target_ to the folder and name of the file to replace (see PathWalk);
// `exists` tells whether it is there (`entry` its status).
Status AtomicFile::resolve(const std::string& path, struct stat& entry, bool& exists) {
    PathWalk walk(user_);
    if (!walk.walk(path)) {
        switch (walk.stopped()) {
            case PathWalk::Stop::Link:
                failedStep_ = Step::Link;
                failedErrno_ = walk.failedErrno();
                return Error{errorCode(failedErrno_),
                             "Cannot write \"" + path_ + "\": " + walk.reason()};
            case PathWalk::Stop::Folder:
                return fail(Step::Folder, EISDIR);
            case PathWalk::Stop::None:
            case PathWalk::Stop::System:
                break;
        }
        return fail(Step::Create, walk.failedErrno());
    }
    dirFd_ = walk.takeFolder();
    folder_ = walk.folder();
    target_ = walk.name();
    exists = walk.exists();
    entry = walk.entry();
    followNamed_ = walk.systemFollows();
    danglingLink_ = walk.danglingLink();
    return {};
}

// The system refused to put the new file in the place of a link that leads nowhere; the link is
// what the user must be told of, not only the system's reason.
Error AtomicFile::failAtLink(Step step, int err) {
    if (danglingLink_.empty()) {
        return fail(step, err);
    }
    failedStep_ = Step::Link;
    failedErrno_ = err;
    return Error{
        errorCode(err),
        "Cannot write \"" + path_ + "\": the symbolic link \"" + danglingLink_ +
            "\" leads nowhere and could not be replaced: " + std::generic_category().message(err)};
}

Status AtomicFile::open(const std::string& path) {
    discard();
    path_ = path;
    target_.clear();
    folder_.clear();
    danglingLink_.clear();
    followNamed_ = false;
    failedStep_ = Step::None;
    failedErrno_ = 0;
    replacedMode_ = 0;
    if (path.empty()) {
        failedStep_ = Step::Name;
        failedErrno_ = ENOENT;
        return Error{errorCode(ENOENT), "Cannot write a file without a name"};
    }
    struct stat existing {};
    bool exists = false;
    if (Status resolved = resolve(path, existing, exists); !resolved) {
        return resolved;
    }
    if (afterWalk_) {
        afterWalk_();
    }
    if (exists) {
        replacedMode_ = existing.st_mode;
        if (S_ISDIR(existing.st_mode)) {
            discard();
            return fail(Step::Folder, EISDIR);
        }
        if (!S_ISREG(existing.st_mode)) {
            return openSpecial(existing);
        }
        if (Status replaceable = checkReplaceable(existing); !replaceable) {
            return replaceable;
        }
        // Refused as an ordinary write into the file would be.
        if (::faccessat(dirFd_, target_.c_str(), W_OK, 0) != 0) {
            const int err = errno;
            discard();
            return fail(Step::ReadOnly, err);
        }
    } else if (struct stat link{};
               !danglingLink_.empty() &&
               ::fstatat(dirFd_, target_.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Status replaceable = checkReplaceable(link); !replaceable) {
            return replaceable;
        }
    }
    if (newFile_ == NewFile::AnonymousWherePossible) {
        // Without a name nobody else can reach the file, so it may get its final mode at once.
        fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // commit() names the file through its entry in /proc, or through the descriptor itself
        // where the process may; a file that could get neither is made with a name instead.
        if (fd_ >= 0 && ::access(("/proc/self/fd/" + std::to_string(fd_)).c_str(), F_OK) != 0 &&
            ::geteuid() != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0) {
            kind_ = Kind::Anonymous;
            // Only a writer killed between naming and renaming, or an older program, leaves a
            // named file here: once per folder and run is enough.
            AbandonedFiles::removeBesideTargetsOnce(dirFd_, folder_);
        }
    }
    if (fd_ < 0) {
        // Any failure of the anonymous file (a file system without them, a folder we may not
        // write) is met again, with the same reason, by the named one.
        AbandonedFiles::removeFor(dirFd_, target_);
        fd_ = createNamed();
        if (fd_ < 0) {
            const int err = errno;
            temp_.clear();
            discard();
            return failAtLink(Step::Create, err);
        }
        kind_ = Kind::Named;
    }
    // The mark, set before the anonymous file has a name, proves the file the writer's own to a
    // later clean-up where this writer is killed before the rename; a lock held for as long as the
    // file is written tells that clean-up that a writer lives.
    marked_ = AbandonedFiles::mark(fd_);
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    if (exists) {
        // The owner first (where the system lets us): a change of owner can clear the set-id bits.
        struct stat made {};
        bool known = ::fstat(fd_, &made) == 0;
        if (known && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid)) {
            (void)::fchown(fd_, existing.st_uid, existing.st_gid);
            known = ::fstat(fd_, &made) == 0;
        }
        (void)::fchmod(fd_, newFileMode(existing.st_mode, known && made.st_uid == existing.st_uid,
                                        known && made.st_gid == existing.st_gid, currentUmask()));
    } else if (kind_ == Kind::Named) {
        (void)::fchmod(fd_, 0666 & ~currentUmask());
    }
    return {};
}

// Made for its owner alone, so that nobody else can open it (and read on as the bytes arrive)
// before it takes the mode of the file it replaces.
int AtomicFile::createNamed() {
    int fd = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = AbandonedFiles::newName(target_);
        fd = ::openat(dirFd_, temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd >= 0 || errno != EEXIST) {
            break;
        }
    }
    return fd;
}

// Links the anonymous file into the folder under a fresh name. Returns 0 or the errno.
int AtomicFile::giveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    int err = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = AbandonedFiles::newName(target_);
        if (::linkat(AT_FDCWD, self.c_str(), dirFd_, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(fd_, "", dirFd_, temp_.c_str(), AT_EMPTY_PATH) == 0)) {
            return 0;
        }
        err = errno;
        if (err != EEXIST) {
            break;
        }
    }
    temp_.clear();
    return err;
}

// In a folder with the sticky bit the system lets only the owner of an entry, the folder's owner
// or root replace it: another user's file or link there is refused before a byte is written, not
// at the rename once the whole file is.
Status AtomicFile::checkReplaceable(const struct stat& entry) {
    struct stat folder {};
    if (user_ == 0 || entry.st_uid == user_ || ::fstat(dirFd_, &folder) != 0 ||
        (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == user_) {
        return {};
    }
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%04o", folder.st_mode & 07777);
    const std::string name = joinPath(folder_, target_);
    discard();
    failedStep_ = S_ISLNK(entry.st_mode) ? Step::Link : Step::ReadOnly;
    failedErrno_ = EPERM;
    return Error{errorCode(EPERM), "Cannot write \"" + path_ + "\": the " +
                                       (S_ISLNK(entry.st_mode) ? "symbolic link" : "file") + " \"" +
                                       name + "\" belongs to " +
                                       PathWalk::anotherUser(entry.st_uid) + " and stands in \"" +
                                       folder_ + "\", a folder with the sticky bit (mode " +
                                       mode.data() + "), where only its owner may replace it"};
}

Error AtomicFile::changed() {
    failedStep_ = Step::Changed;
    failedErrno_ = EAGAIN;
    return Error{errc::Generic, "Cannot write \"" + path_ +
                                    "\": it changed while it was being saved, so nothing was "
                                    "written into it"};
}

// The node is opened again by its name, so it must prove to be the one the walk judged: another
// user who may change the folder could have put something else there since, one of the user's
// own files too. Nothing is cut at the open, so a file put there keeps its bytes.
Status AtomicFile::openSpecial(const struct stat& judged) {
    // Without O_NONBLOCK a pipe nobody reads would hold the open here for good; with it the open
    // fails at once. Writes then block again as usual.
    fd_ = ::openat(dirFd_, target_.c_str(),
                   O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followNamed_ ? 0 : O_NOFOLLOW));
    if (fd_ < 0) {
        const int err = errno;
        discard();
        // A link, refused by O_NOFOLLOW, has taken the name of the node the walk judged.
        if (err == ELOOP && !followNamed_) {
            return changed();
        }
        if (err == ENXIO && S_ISFIFO(judged.st_mode)) {
            failedStep_ = Step::Open;
            failedErrno_ = err;
            return Error{errorCode(err),
                         "Cannot write \"" + path_ + "\": nothing is reading from the pipe"};
        }
        return fail(Step::Open, err);
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) != 0 || opened.st_dev != judged.st_dev ||
        opened.st_ino != judged.st_ino || (opened.st_mode & S_IFMT) != (judged.st_mode & S_IFMT)) {
        discard();
        return changed();
    }
    kind_ = Kind::Special;
    (void)::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return {};
}

Status AtomicFile::write(std::string_view bytes) {
    return write(bytes, {});
}

Status AtomicFile::write(std::string_view first, std::string_view second) {
    if (fd_ < 0) {
        return fail(Step::Write, EBADF);
    }
    if (const int err = writeAll(fd_, first, second); err != 0) {
        discard();
        return fail(Step::Write, err);
    }
    return {};
}

Status AtomicFile::commit() {
    if (fd_ < 0) {
        return fail(Step::Write, EBADF);
    }
    // The bytes reach the disk before the name does, so a crash or a power loss after the rename
    // leaves the new file whole, never an empty one in the old one's place.
    const bool replacing = kind_ != Kind::Special;
    Status status;
    if (replacing && ::fsync(fd_) != 0) {
        status = fail(Step::Write, errno);
    } else if (kind_ == Kind::Anonymous) {
        if (const int err = giveName(); err != 0) {
            status = failAtLink(Step::Rename, err);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    // The mark stays until the file has the target's name, through a descriptor of its own.
    const int marked = marked_ ? ::dup(fd) : -1;
    if (marked_ && marked < 0) {
        AbandonedFiles::unmark(fd);
    }
    if (::close(fd) != 0 && status.ok()) {
        status = fail(Step::Write, errno);
    }
    if (status.ok() && replacing) {
        status = putInPlace();
        if (status.ok()) {
            temp_.clear();
            if (marked >= 0) {
                AbandonedFiles::unmark(marked);
            }
            syncFolder(dirFd_);
        }
    }
    if (marked >= 0) {
        ::close(marked);
    }
    discard();
    return status;
}

// Renames the new file over the target; with a commit check, under the commit lock of its folder
// where that is had within its wait.
Status AtomicFile::putInPlace() {
    if (!commitCheck_) {
        if (::renameat(dirFd_, temp_.c_str(), dirFd_, target_.c_str()) != 0) {
            return failAtLink(Step::Rename, errno);
        }
        return {};
    }
    const CommitLock lock(dirFd_);
    for (int tries = 0; tries < kCommitTries; ++tries) {
        Standing standing;
        if (!findStanding(dirFd_, target_, standing)) {
            continue;
        }
        const Verdict verdict =
            commitCheck_(standing.fd, standing.exists ? &standing.entry : nullptr);
        if (verdict.kind == Verdict::Kind::Refuse) {
            failedStep_ = Step::Changed;
            failedErrno_ = EAGAIN;
            return Error{errc::Generic, "Cannot write \"" + path_ + "\": " + verdict.reason};
        }
        if (verdict.kind == Verdict::Kind::Elsewhere) {
            path_ = verdict.path;
            target_ = baseName(verdict.path);
            danglingLink_.clear();
            continue;
        }
        if (afterCheck_) {
            afterCheck_();
        }
        // A name found free must still be free: a file put there meanwhile is checked first.
        if (!standing.exists) {
            if (::renameat2(dirFd_, temp_.c_str(), dirFd_, target_.c_str(), RENAME_NOREPLACE) ==
                0) {
                return {};
            }
            if (errno == EEXIST) {
                continue;
            }
            if (errno != EINVAL && errno != ENOSYS) {
                return failAtLink(Step::Rename, errno);
            }
        }
        if (::renameat(dirFd_, temp_.c_str(), dirFd_, target_.c_str()) != 0) {
            return failAtLink(Step::Rename, errno);
        }
        return {};
    }
    return changed();
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlinkat(dirFd_, temp_.c_str(), 0);
        temp_.clear();
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    kind_ = Kind::None;
    marked_ = false;
}

}  // namespace tess
