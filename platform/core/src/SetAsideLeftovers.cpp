#include "platform/SetAsideLeftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/FolderListing.h"
#include "platform/MoveNoReplace.h"
#include "platform/SetAside.h"
#include "platform/Text.h"

namespace tess {

namespace {

constexpr std::size_t kDigits = 16;

// A descriptor closed with its owner.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

  private:
    int fd_;
};

// The names inside the folder open at `dirFd`.
std::vector<std::string> namesIn(int dirFd) {
    std::vector<std::string> names;
    forEachEntry(dirFd, [&names](int, const char* name) { names.emplace_back(name); });
    return names;
}

// The leftover folder `name` of the folder open at `folderFd` (whose status is `folder`), opened
// without following a link; nothing where it is not a folder of this user's on that file system.
Fd openLeftover(int folderFd, const struct stat& folder, const std::string& name,
                struct stat& opened) {
    if (!SetAsideLeftovers::isFolderName(name)) {
        return Fd(-1);
    }
    Fd fd(::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok() || ::fstat(fd.get(), &opened) != 0 || !S_ISDIR(opened.st_mode) ||
        opened.st_uid != ::geteuid() || opened.st_dev != folder.st_dev) {
        return Fd(-1);
    }
    return fd;
}

}  // namespace

bool SetAsideLeftovers::isFolderName(std::string_view name) {
    if (name.size() != SetAside::kFolderPrefix.size() + kDigits ||
        !name.starts_with(SetAside::kFolderPrefix)) {
        return false;
    }
    for (const char ch : name.substr(SetAside::kFolderPrefix.size())) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) {
            return false;
        }
    }
    return true;
}

bool SetAsideLeftovers::holdsAny(const std::string& folder) {
    const Fd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat {};
    if (!folderFd.ok() || ::fstat(folderFd.get(), &folderStat) != 0) {
        return false;
    }
    for (const std::string& name : namesIn(folderFd.get())) {
        struct stat opened {};
        const Fd aside = openLeftover(folderFd.get(), folderStat, name, opened);
        if (aside.ok() && !namesIn(aside.get()).empty()) {
            return true;
        }
    }
    return false;
}

Result<std::vector<SetAsideLeftovers::Outcome>> SetAsideLeftovers::resolve(
    const std::string& folder) {
    const Fd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat folderStat {};
    if (!folderFd.ok() || ::fstat(folderFd.get(), &folderStat) != 0) {
        const int err = errno;
        return Error{err == ENOENT || err == ENOTDIR ? errc::PathNotFound : errc::Generic,
                     "Cannot open \"" + folder + "\": " + std::generic_category().message(err)};
    }
    std::vector<Outcome> done;
    for (const std::string& name : namesIn(folderFd.get())) {
        struct stat opened {};
        const Fd aside = openLeftover(folderFd.get(), folderStat, name, opened);
        // A running delete holds its folder's lock; one that cannot be locked (a file system
        // without locks) is not proven left either.
        if (!aside.ok() || ::flock(aside.get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        const std::string asidePath = joinPath(folder, name);
        for (const std::string& entry : namesIn(aside.get())) {
            const std::string place = joinPath(folder, entry);
            if (const int err = moveNoReplace(aside.get(), entry, folderFd.get(), entry);
                err == 0) {
                done.push_back({Outcome::Kind::MovedBack, place, {}, {}});
            } else if (told_.emplace(opened.st_dev, opened.st_ino, entry).second) {
                done.push_back({Outcome::Kind::Kept, joinPath(asidePath, entry), place,
                                err == EEXIST ? "another file has its name"
                                              : std::generic_category().message(err)});
            }
        }
        // One that still holds a kept page is refused by the system.
        if (SetAside::removeFolder(folderFd.get(), name, aside.get())) {
            done.push_back({Outcome::Kind::Removed, asidePath, {}, {}});
        }
    }
    return done;
}

}  // namespace tess
