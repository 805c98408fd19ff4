#include "platform/AbandonedFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <ctime>
#include <mutex>
#include <random>
#include <set>

#include "platform/FolderListing.h"
#include "platform/SetAside.h"
#include "platform/Text.h"

namespace tess {

namespace {

// What follows the target's name and "." in a new file's name: a word no person or other program
// puts there and random lower-case hex digits.
constexpr std::string_view kSuffixWord = "tessaryn-";
constexpr std::size_t kSuffixDigits = 16;
constexpr std::size_t kSuffixSize = kSuffixWord.size() + kSuffixDigits;
constexpr std::string_view kMarkValue = "1";
constexpr std::string_view kClaimValue = "claim";

// What every new file's name for the target `name` starts with: "~", the name and ".", with the
// name cut (on a character boundary) so that the suffix still fits the folder's longest name.
std::string tempPrefix(std::string name) {
    constexpr std::size_t kRoom = NAME_MAX - 2 - kSuffixSize;
    if (name.size() > kRoom) {
        std::size_t cut = kRoom;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return "~" + name + ".";
}

// What proves an entry a leftover of one kind: the value of the mark it carries, whether its name
// alone does where the file system refuses every user attribute, whether it must be empty, and
// whether it is taken aside before it is judged.
struct LeftoverKind {
    std::string_view mark;
    bool nameProves;
    bool empty;
    bool takenAside;
};
// A save's new file: its name is one no person or other program gives.
constexpr LeftoverKind kNewFile{kMarkValue, true, false, false};
// A claim: an empty page name may be the user's own empty page, so only the mark proves it. Its
// name is one a page may be renamed onto at any moment, so what is removed is judged once taken
// from the name.
constexpr LeftoverKind kClaim{kClaimValue, false, true, true};

// Whether the file open at `fd` is the writer's: it carries the writer's mark of that kind, or,
// where the kind's name proves it, it stands where the file system refuses every user attribute,
// so that no file there can carry the mark and the name has to do.
bool provenTheWriters(int fd, const LeftoverKind& kind) {
    std::array<char, 8> mark{};
    const ssize_t size = ::fgetxattr(fd, AbandonedFiles::kMark, mark.data(), mark.size());
    if (size < 0) {
        return errno == ENOTSUP && kind.nameProves;
    }
    return size == static_cast<ssize_t>(kind.mark.size()) &&
           std::string_view(mark.data(), kind.mark.size()) == kind.mark;
}

// A plain file of this user with no other link (and empty, for a claim), not written since
// `before`.
bool looksLeft(const struct stat& st, std::time_t before, const LeftoverKind& kind) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
           st.st_mtime <= before && (!kind.empty || st.st_size == 0);
}

bool sameNode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file open at `fd` is a leftover a killed writer left: it looks left, is proven the
// writer's and is not locked (a live writer holds its lock, however it ends). The lock is then
// held through `fd`, and the file looked at again under it.
bool leftAndLocked(int fd, std::time_t before, const LeftoverKind& kind) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && looksLeft(st, before, kind) && provenTheWriters(fd, kind) &&
           ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 &&
           looksLeft(st, before, kind);
}

// Removes what stands at `path` when a killed writer left it, judged once it is taken from the
// name: what a rename put there after the look stays, at its name where that is still free.
void removeTakenAside(const std::string& path, std::time_t before, const LeftoverKind& kind,
                      const AbandonedFiles::SweepHooks& hooks) {
    SetAside aside;
    if (!aside.take(path)) {
        return;
    }
    if (hooks.afterTake) {
        hooks.afterTake(path);
    }
    const int fd = aside.open(O_RDONLY | O_NONBLOCK);
    const bool left = fd >= 0 && leftAndLocked(fd, before, kind) && aside.remove();
    if (fd >= 0) {
        ::close(fd);
    }
    if (!left) {
        // A file that took the name meanwhile keeps it; this one then stays aside, found there.
        (void)aside.putBack();
    }
}

// Removes the entry when a killed writer left it (see leftAndLocked()); a kind taken aside is
// judged again once taken.
void removeIfAbandoned(int dirFd, const std::string& folder, const char* entry, std::time_t before,
                       const LeftoverKind& kind, const AbandonedFiles::SweepHooks& hooks = {}) {
    // Most entries are pages with something in them: a look by name rules them out.
    struct stat named {};
    if (::fstatat(dirFd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !looksLeft(named, before, kind)) {
        return;
    }
    const int fd =
        ::openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    const bool left =
        ::fstat(fd, &opened) == 0 && sameNode(opened, named) && leftAndLocked(fd, before, kind);
    if (left && !kind.takenAside) {
        struct stat still {};
        if (::fstatat(dirFd, entry, &still, AT_SYMLINK_NOFOLLOW) == 0 && sameNode(still, named)) {
            (void)::unlinkat(dirFd, entry, 0);
        }
    }
    // The lock goes with the descriptor, before the file's own judgement takes it again.
    ::close(fd);
    if (left && kind.takenAside) {
        if (hooks.afterLook) {
            hooks.afterLook(joinPath(folder, entry));
        }
        removeTakenAside(joinPath(folder, entry), before, kind, hooks);
    }
}

}  // namespace

// The prefix, the word and the random digits.
std::string AbandonedFiles::newName(const std::string& target) {
    thread_local std::mt19937 generator{std::random_device{}()};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string suffix(kSuffixDigits, '0');
    for (char& ch : suffix) {
        ch = kDigits[generator() & 15];
    }
    return tempPrefix(target) + std::string(kSuffixWord) + suffix;
}

std::string_view AbandonedFiles::targetOf(std::string_view entry) {
    if (entry.size() < 3 + kSuffixSize || entry.front() != '~') {
        return {};
    }
    const std::size_t dot = entry.size() - kSuffixSize - 1;
    if (entry[dot] != '.' || entry.substr(dot + 1, kSuffixWord.size()) != kSuffixWord) {
        return {};
    }
    for (char ch : entry.substr(dot + 1 + kSuffixWord.size())) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) {
            return {};
        }
    }
    return entry.substr(1, dot - 1);
}

bool AbandonedFiles::mark(int fd) {
    return ::fsetxattr(fd, kMark, kMarkValue.data(), kMarkValue.size(), 0) == 0;
}

void AbandonedFiles::unmark(int fd) {
    (void)::fremovexattr(fd, kMark);
}

bool AbandonedFiles::markClaim(int fd) {
    return ::fsetxattr(fd, kMark, kClaimValue.data(), kClaimValue.size(), 0) == 0;
}

void AbandonedFiles::removeClaims(const std::string& folder,
                                  const std::function<bool(std::string_view)>& claimName,
                                  const SweepHooks& hooks) {
    const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return;
    }
    const std::time_t before = std::time(nullptr) - kAfterSeconds;
    forEachEntry(dirFd, [&](int entriesFd, const char* entry) {
        if (claimName(entry)) {
            removeIfAbandoned(entriesFd, folder, entry, before, kClaim, hooks);
        }
    });
    ::close(dirFd);
}

void AbandonedFiles::removeFor(const std::string& folder, const std::string& name) {
    const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        removeFor(dirFd, name);
        ::close(dirFd);
    }
}

void AbandonedFiles::removeFor(int folderFd, const std::string& name) {
    const std::string prefix = tempPrefix(name);
    const std::string_view target = std::string_view(prefix).substr(1, prefix.size() - 2);
    const std::time_t before = std::time(nullptr) - kAfterSeconds;
    forEachEntry(folderFd, [&](int dirFd, const char* entry) {
        if (!target.empty() && targetOf(entry) == target) {
            removeIfAbandoned(dirFd, {}, entry, before, kNewFile);
        }
    });
}

void AbandonedFiles::removeBesideTargets(const std::string& folder) {
    const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        removeBesideTargets(dirFd);
        ::close(dirFd);
    }
}

void AbandonedFiles::removeBesideTargets(int folderFd) {
    const std::time_t before = std::time(nullptr) - kAfterSeconds;
    forEachEntry(folderFd, [&](int dirFd, const char* entry) {
        const std::string target(targetOf(entry));
        struct stat info {};
        if (!target.empty() && ::fstatat(dirFd, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            removeIfAbandoned(dirFd, {}, entry, before, kNewFile);
        }
    });
}

void AbandonedFiles::removeBesideTargetsOnce(int folderFd, const std::string& folder) {
    static std::mutex guard;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (!swept.insert(folder).second) {
            return;
        }
    }
    removeBesideTargets(folderFd);
}

}  // namespace tess
