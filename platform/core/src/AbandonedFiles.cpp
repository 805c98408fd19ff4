#include "platform/AbandonedFiles.h"

#include <dirent.h>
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
// alone does where the file system refuses every user attribute, and whether it must be empty.
struct LeftoverKind {
    std::string_view mark;
    bool nameProves;
    bool empty;
};
// A save's new file: its name is one no person or other program gives.
constexpr LeftoverKind kNewFile{kMarkValue, true, false};
// A claim: an empty page name may be the user's own empty page, so only the mark proves it.
constexpr LeftoverKind kClaim{kClaimValue, false, true};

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

// Removes the entry when a killed writer left it: a plain file of this user, proven the writer's,
// with no other link (and empty, for a claim), not written since `before`, and not locked (a live
// writer holds its lock, however it ends).
void removeIfAbandoned(int dirFd, const char* entry, std::time_t before, const LeftoverKind& kind) {
    struct stat named {};
    if (::fstatat(dirFd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid() || named.st_nlink != 1 || named.st_mtime > before ||
        (kind.empty && named.st_size != 0)) {
        return;
    }
    const int fd =
        ::openat(dirFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino && provenTheWriters(fd, kind) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat still {};
        struct stat locked {};
        if (::fstatat(dirFd, entry, &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            still.st_dev == named.st_dev && still.st_ino == named.st_ino &&
            ::fstat(fd, &locked) == 0 && locked.st_nlink == 1 &&
            (!kind.empty || locked.st_size == 0)) {
            (void)::unlinkat(dirFd, entry, 0);
        }
    }
    ::close(fd);
}

// Calls `visit` with every entry of the folder open at `dirFd` and a descriptor of the folder.
template <class Visit>
void forEachEntry(int dirFd, Visit visit) {
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        visit(fd, entry->d_name);
    }
    ::closedir(dir);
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
                                  const std::function<bool(std::string_view)>& claimName) {
    const int dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return;
    }
    const std::time_t before = std::time(nullptr) - kAfterSeconds;
    forEachEntry(dirFd, [&](int entriesFd, const char* entry) {
        if (claimName(entry)) {
            removeIfAbandoned(entriesFd, entry, before, kClaim);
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
            removeIfAbandoned(dirFd, entry, before, kNewFile);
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
            removeIfAbandoned(dirFd, entry, before, kNewFile);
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
