#include "engine/SpeedLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/CommitLock.h"
#include "platform/OwnFiles.h"
#include "platform/Text.h"

namespace tess {

namespace {

// A file below this size is taken as damaged or foreign and replaced.
constexpr off_t kSmallestLog = 66;
// A writer whose open file lost its name before it got the lock opens the name again.
constexpr int kAttempts = 8;

Error writeError(const std::string& path, int err) {
    return Error{AtomicFile::errorCode(err),
                 "Cannot write \"" + path + "\": " + std::generic_category().message(err)};
}

Error refused(const std::string& path, const char* why) {
    return Error{errc::PermissionDenied, "Cannot write \"" + path + "\": " + why};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A folder, pipe or socket at the name, which the open refuses with a reason of its own.
bool notAFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

// A short regular file of another user's, which this user may not open or lock but may replace
// by its name where the folder allows.
bool othersShortFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != ::geteuid() &&
           st.st_size < kSmallestLog;
}

// Writes the log open at `fd` (the file `st` describes, at the name `path`) and closes it.
// `locked`: under the user's lock of the log, so no other writer of the user's judges or writes it
// meanwhile. Without that lock the record is still added, but no file is emptied in place: a writer
// that judged it short just before would have its record dropped.
Status writeOpen(int fd, const struct stat& st, bool locked, const std::string& path,
                 const std::string& record, const std::string& whole) {
    int err = 0;
    if (st.st_size >= kSmallestLog) {
        // At the end in one write, which the writes of other appenders cannot split.
        err = AtomicFile::writeAll(fd, record);
    } else if (st.st_nlink != 1 || (!locked && st.st_size > 0)) {
        // Another name of the file keeps what it has, and an unlocked writer leaves a short file
        // whole to whoever has it open: this name gets a new file.
        Status replaced = writeOwnFile(path, whole);
        ::close(fd);
        return replaced;
    } else {
        // Written from the start in place: the file is the one judged, and no other name shows it.
        // An empty one is only appended to, so a record another writer added first stays.
        err = st.st_size == 0 || ::ftruncate(fd, 0) == 0 ? AtomicFile::writeAll(fd, whole) : errno;
    }
    if (::close(fd) != 0 && err == 0) {
        err = errno;
    }
    return err == 0 ? Status{} : Status{writeError(path, err)};
}

}  // namespace

std::string SpeedLogRecord::line() const {
    std::string text;
    for (const std::string& field :
         {startTime, startDate, endTime, endDate, std::to_string(elapsedMs), std::to_string(width),
          std::to_string(height), mode, priority}) {
        text += field;
        text += ',';
    }
    text += status;
    return text;
}

SpeedLog::SpeedLog(std::string folder, bool enabled)
    : folder_(std::move(folder)), enabled_(enabled) {}

std::string SpeedLog::path() const {
    return joinPath(folder_, kFileName);
}

Status SpeedLog::WriteSpeedFile(const std::string& sLogLine) const {
    if (!enabled_) {
        return {};
    }
    const std::string file = path();
    const std::string record = cp1252::fromUtf8(sLogLine) + "\r\n";
    const std::string whole = std::string(kHeader) + "\r\n" + record;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Made when missing, never truncated by the open and never reached through a link: what
        // the name holds is judged on the open file, under the lock every writer of it takes.
        const int fd = ::open(
            file.c_str(),
            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int err = errno;
            if (err == ELOOP) {
                return refused(file, "a symbolic link stands at its name");
            }
            if (notAFile(file)) {
                return refused(file, "it is not a regular file");
            }
            if ((err == EACCES || err == EPERM) && othersShortFile(file)) {
                return writeOwnFile(file, whole);
            }
            return writeError(file, err);
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return refused(file, "it is not a regular file");
        }
        if (opened.st_uid != ::geteuid()) {
            ::close(fd);
            if (opened.st_size < kSmallestLog) {
                return writeOwnFile(file, whole);
            }
            return refused(file, "it is not a regular file of this user's");
        }
        if (beforeLocking_) {
            beforeLocking_();
        }
        // The user's lock of the log, out of other users' reach and waited on for a moment only:
        // a lock on the log itself could be held by anybody who may read it, for as long as they
        // liked, and the run's window would wait with it.
        const CommitLock lock(fd);
        // Another writer may have put a new file at the name before the lock was ours.
        struct stat named {};
        struct stat held {};
        if (::lstat(file.c_str(), &named) != 0 || !sameFile(named, opened) ||
            ::fstat(fd, &held) != 0) {
            ::close(fd);
            continue;
        }
        return writeOpen(fd, held, lock.held(), file, record, whole);
    }
    return writeError(file, EAGAIN);
}

}  // namespace tess
