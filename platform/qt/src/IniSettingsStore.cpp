#include "platform/qt/IniSettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <cerrno>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

namespace {

// A part of an application name as one file or folder name: "/" and "%" encoded, and a leading
// "." too, so no part can leave the root folder or hide itself.
QString fileNamePart(const QString& part) {
    QString out;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == u'/') {
            out += u"%2F";
        } else if (c == u'%') {
            out += u"%25";
        } else if (c == u'\0') {
            out += u"%00";
        } else if (c == u'.' && i == 0) {
            out += u"%2E";
        } else {
            out += c;
        }
    }
    return out;
}

Error cannotWrite(const QString& file, int code, const std::string& why) {
    return Error{code, "Cannot write \"" + QFile::encodeName(file).toStdString() + "\": " + why};
}

// The name of what stands in the way of the lock beside `file`, empty when nothing does. Qt reads
// a lock file it finds, and the one it clears a stale lock under ("<lock>.rmlock"), to learn
// whether the lock is stale: on a FIFO or a terminal that read waits for good, whatever the wait
// the lock was given. Qt only ever makes regular files there.
QByteArray lockNameInTheWay(const QString& file) {
    for (const char* suffix : {".lock", ".lock.rmlock"}) {
        const QByteArray name = QFile::encodeName(file) + suffix;
        struct stat info {};
        if (::lstat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return name;
        }
    }
    return {};
}

// Takes the lock beside `file`, waiting at most `wait`. In a folder that may not be written no
// lock can be made, and none is waited for: a lock file left there could never be cleared away.
bool takeLock(QLockFile& lock, const QString& file, std::chrono::milliseconds wait) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    return ::access(folder.constData(), W_OK) == 0 && lockNameInTheWay(file).isEmpty() &&
           lock.tryLock(wait);
}

// Why a lock file could not be made in `folder` where Qt tells no reason (a full disk, a quota):
// a file of the same size is made there again, without a name where the file system allows, to
// hear the system's reason. 0 where that file could be made after all.
int whyNoLockFile(const QByteArray& folder) {
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        const QByteArray probe = folder + "/.tessaryn-lock-probe-" + QByteArray::number(::getpid());
        fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlink(probe.constData());
        }
    }
    if (fd < 0) {
        return errno;
    }
    // About what a lock file holds: the process number, the program's and the host's names.
    const int err = AtomicFile::writeAll(fd, std::string(128, 'x'));
    ::close(fd);
    return err;
}

// Why nothing can be written to `file` when the lock beside it cannot be taken: a folder that may
// not be written (read-only, another user's, missing) is the usual reason.
Error lockFailure(const QString& file, const QLockFile& lock) {
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    int err = 0;
    if (::access(folder.constData(), W_OK) != 0) {
        err = errno;
    } else if (lock.error() == QLockFile::PermissionError) {
        err = EACCES;
    }
    if (err != 0) {
        return cannotWrite(file, AtomicFile::errorCode(err), std::generic_category().message(err));
    }
    const QByteArray inTheWay = lockNameInTheWay(file);
    if (!inTheWay.isEmpty()) {
        return cannotWrite(
            file, errc::Generic,
            "its lock file \"" + inTheWay.toStdString() + "\" is not a regular file");
    }
    const std::string lockName = QFile::encodeName(file).toStdString() + ".lock";
    if (lock.error() == QLockFile::LockFailedError) {
        return cannotWrite(file, errc::Generic,
                           "its lock file \"" + lockName + "\" stays taken by another program");
    }
    if (const int why = whyNoLockFile(folder); why != 0) {
        return cannotWrite(file, AtomicFile::errorCode(why), std::generic_category().message(why));
    }
    return cannotWrite(file, errc::Generic, "its lock file \"" + lockName + "\" cannot be made");
}

}  // namespace

bool IniSettingsStore::Stamp::operator==(const Stamp& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return exists == other.exists && regular == other.regular && device == other.device &&
           inode == other.inode && size == other.size && same(modified, other.modified) &&
           same(changed, other.changed);
}

namespace {

template <class Stamp>
Stamp stampFrom(const struct stat& info) {
    Stamp stamp;
    stamp.exists = true;
    stamp.regular = S_ISREG(info.st_mode);
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    return stamp;
}

}  // namespace

IniSettingsStore::Stamp IniSettingsStore::stampOf(const QString& file) {
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
        return {};
    }
    return stampFrom<Stamp>(info);
}

const IniFile& IniSettingsStore::current(const QString& file) const {
    const Stamp now = stampOf(file);
    const auto known = files_.find(file);
    // A read that failed is tried again at every look: what kept the file from being read (a
    // lease another program is giving up, a mode taken away and given back within one tick of
    // the file system's clock) may be gone without a trace in its stamp.
    if (known != files_.end() && known->second.stamp == now && known->second.unreadable == 0) {
        return known->second.values;
    }
    Cached fresh;
    fresh.stamp = now;
    // Only a regular file is read: a FIFO or a device at the name would never end. Opened without
    // waiting, should one take the file's place after the look.
    int fd = -1;
    if (now.regular) {
        const QByteArray name = QFile::encodeName(file);
        do {
            fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != ENOENT) {
            fresh.unreadable = errno;
        }
    }
    QFile in;
    if (fd >= 0 && in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // The stamp of what is read, should the file be replaced between the look and the open.
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            fresh.stamp = stampFrom<Stamp>(info);
            try {
                const QByteArray text = in.readAll();
                if (in.error() == QFileDevice::NoError) {
                    fresh.values = IniFile(text);
                } else {
                    fresh.unreadable = EIO;
                }
            } catch (const std::bad_alloc&) {
                fresh.unreadable = ENOMEM;
            }
        }
    } else if (fd >= 0) {
        ::close(fd);
        fresh.unreadable = EIO;
    }
    Cached& cached = files_[file];
    cached = std::move(fresh);
    return cached.values;
}

Status IniSettingsStore::write(const QString& file) {
    const QByteArray text = files_[file].values.text();
    const Status written = writeFileAtomic(QFile::encodeName(file).toStdString(),
                                           std::string_view(text.constData(), text.size()));
    if (!written) {
        files_.erase(file);
        return written;
    }
    files_[file].stamp = stampOf(file);
    return {};
}

IniSettingsStore::IniSettingsStore(QString rootFolder, std::chrono::milliseconds lockWait)
    : root_(std::move(rootFolder)), lockWait_(lockWait) {
    while (root_.size() > 1 && root_.endsWith(u'/')) {
        root_.chop(1);
    }
}

QString IniSettingsStore::fileFor(const std::string& app) const {
    QStringList parts;
    for (const QString& part : toQ(app).split(u'\\', Qt::SkipEmptyParts)) {
        parts += fileNamePart(part);
    }
    if (parts.isEmpty()) {
        return {};
    }
    return root_ + u'/' + parts.join(u'/') + QStringLiteral(".ini");
}

std::string IniSettingsStore::get(const std::string& app, const std::string& section,
                                  const std::string& key, const std::string& fallback) const {
    const QString file = fileFor(app);
    if (file.isEmpty() || section.empty() || key.empty()) {
        return fallback;
    }
    const std::optional<QString> value = current(file).value(toQ(section), toQ(key));
    return value ? fromQ(*value) : fallback;
}

void IniSettingsStore::save(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& value) {
    if (fileFor(app).isEmpty() || section.empty() || key.empty()) {
        return;
    }
    (void)update(app, [&](Edit& now) { now.save(section, key, value); });
}

void IniSettingsStore::remove(const std::string& app, const std::string& section,
                              const std::string& key) {
    const QString file = fileFor(app);
    if (file.isEmpty() || section.empty() || !stampOf(file).regular) {
        return;
    }
    QLockFile lock(file + QStringLiteral(".lock"));
    if (!takeLock(lock, file, lockWait_)) {
        return;
    }
    current(file);
    if (files_[file].unreadable != 0) {
        return;
    }
    IniFile& values = files_[file].values;
    if (key.empty() ? values.removeSection(toQ(section)) : values.remove(toQ(section), toQ(key))) {
        (void)write(file);
    }
}

Status IniSettingsStore::update(const std::string& app, const std::function<void(Edit&)>& change) {
    class InFile final : public Edit {
      public:
        explicit InFile(IniFile* values) : values_(values) {}
        std::string get(const std::string& section, const std::string& key,
                        const std::string& fallback) const override {
            if (values_ == nullptr || section.empty() || key.empty())
                return fallback;
            const std::optional<QString> value = values_->value(toQ(section), toQ(key));
            return value ? fromQ(*value) : fallback;
        }
        void save(const std::string& section, const std::string& key,
                  const std::string& value) override {
            if (section.empty() || key.empty())
                return;
            if (!writable_) {
                // Dropped; the caller learns of it only where the value would have changed.
                if (values_ == nullptr || values_->value(toQ(section), toQ(key)) != toQ(value))
                    dropped_ = true;
                return;
            }
            if (values_->set(toQ(section), toQ(key), toQ(value)))
                changed_ = true;
        }

        bool writable_ = false;
        bool changed_ = false;
        bool dropped_ = false;

      private:
        IniFile* values_;
    };

    const QString file = fileFor(app);
    if (file.isEmpty()) {
        InFile nothing(nullptr);
        change(nothing);
        if (nothing.dropped_)
            return Error{errc::Generic, "Cannot write settings without an application name"};
        return {};
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QLockFile lock(file + QStringLiteral(".lock"));
    const bool locked = takeLock(lock, file, lockWait_);
    current(file);
    Cached& cached = files_[file];
    InFile edit(&cached.values);
    // Not a settings file, one whose values could not be read, or the lock cannot be made: read
    // what can be, but nothing is written.
    const bool regular = !(cached.stamp.exists && !cached.stamp.regular);
    const int unreadable = cached.unreadable;
    edit.writable_ = locked && regular && unreadable == 0;
    change(edit);
    if (edit.dropped_) {
        if (!regular)
            return cannotWrite(file, errc::PermissionDenied, "it is not a regular file");
        if (unreadable != 0)
            return cannotWrite(file, AtomicFile::errorCode(unreadable),
                               "it cannot be read: " + std::generic_category().message(unreadable));
        return lockFailure(file, lock);
    }
    if (edit.changed_)
        return write(file);
    return {};
}

}  // namespace tess::qt
