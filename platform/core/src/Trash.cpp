#include "platform/Trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/DescriptorPath.h"
#include "platform/MountTable.h"
#include "platform/MoveNoReplace.h"
#include "platform/Text.h"

namespace tess {

namespace {

// The names tried for one file: "<name>", "<name>.2", ... up to this many.
constexpr int kNamesTried = 1000;

Error systemError(int err) {
    return Error{AtomicFile::errorCode(err), std::generic_category().message(err)};
}

// The folders of one trash, open.
struct OpenTrash {
    OpenTrash() = default;
    OpenTrash(const OpenTrash&) = delete;
    OpenTrash& operator=(const OpenTrash&) = delete;
    ~OpenTrash() {
        for (const int fd : {files, info}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    int files = -1;
    int info = -1;
    std::string topFolder;  // empty for the home trash
};

// The folder `name` in the folder open at `parentFd`, made for the user alone where it is missing.
// Where other users may write (the top of a file system), it must be a folder of the user's own,
// never a link; in the user's own data folder a link is followed as the user made it.
Result<int> ownFolder(int parentFd, const std::string& name, bool shared, uid_t uid) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (shared ? O_NOFOLLOW : 0);
    int fd = ::openat(parentFd, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
            return systemError(errno);
        }
        fd = ::openat(parentFd, name.c_str(), flags);
    }
    if (fd < 0) {
        return systemError(errno);
    }
    struct stat st {};
    if (shared && (::fstat(fd, &st) != 0 || st.st_uid != uid)) {
        ::close(fd);
        return Error{errc::PermissionDenied, "its trash folder belongs to another user"};
    }
    return fd;
}

// Opens "files" and "info" of the trash open at `trashFd` (which it closes).
Status openParts(int trashFd, bool shared, uid_t uid, OpenTrash& trash) {
    Result<int> files = ownFolder(trashFd, "files", shared, uid);
    Result<int> info = files ? ownFolder(trashFd, "info", shared, uid) : Result<int>(-1);
    ::close(trashFd);
    if (files) {
        trash.files = *files;
    }
    if (!files || !info) {
        return files ? info.error() : files.error();
    }
    trash.info = *info;
    return {};
}

// The file system of `path`, or of the nearest folder above it where it is not there yet.
bool deviceOf(std::string path, dev_t& device) {
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/" || path == ".") {
            return false;
        }
        path = parentFolder(path);
    }
}

// Opens the absolute folder `path` one name at a time, making what is missing (for the user alone,
// as a data folder is made).
Result<int> madeFolder(const std::string& path) {
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 0;
    while (fd >= 0 && at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        int next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && errno == ENOENT &&
            (::mkdirat(fd, part.c_str(), 0700) == 0 || errno == EEXIST)) {
            next = ::openat(fd, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
    }
    if (fd < 0) {
        return systemError(errno);
    }
    return fd;
}

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::array<char, PATH_MAX> working{};
    if (::getcwd(working.data(), working.size()) == nullptr) {
        return path;
    }
    return joinPath(working.data(), path);
}

// `path` relative to the folder `top`; empty where it does not lie below it.
std::string below(const std::string& top, const std::string& path) {
    if (top == "/") {
        return path.size() > 1 && path[0] == '/' ? path.substr(1) : std::string();
    }
    if (path.size() > top.size() + 1 && path.compare(0, top.size(), top) == 0 &&
        path[top.size()] == '/') {
        return path.substr(top.size() + 1);
    }
    return {};
}

// Every byte but letters, digits, "-._~" and "/" as "%XX", as addresses write them.
std::string escaped(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
            c == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string record(const std::string& place, const DateTime& t) {
    std::array<char, 32> date{};
    std::snprintf(date.data(), date.size(), "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return "[Trash Info]\nPath=" + escaped(place) + "\nDeletionDate=" + date.data() + "\n";
}

}  // namespace

Trash::Environment Trash::ofThisProcess() {
    Environment env;
    env.uid = ::geteuid();
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        env.home = home;
    } else {
        std::array<char, 4096> buffer{};
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(env.uid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr) {
            env.home = found->pw_dir;
        }
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr) {
        env.dataHome = data;
    }
    env.now = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
    };
    env.mountInfo = [] {
        Result<std::string> table = readFileBytes("/proc/self/mountinfo");
        return table ? *table : std::string();
    };
    return env;
}

Status Trash::moveIn(int folderFd, const std::string& name, const std::string& shown) const {
    const auto failed = [&](const Error& why) {
        return Error{why.code, "Cannot move \"" + shown + "\" to the trash: " + why.reason};
    };
    struct stat file {};
    if (::fstatat(folderFd, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
        const int err = errno;
        if (err == ENOENT) {
            return Error{errc::FileNotFound, "Cannot find \"" + shown + "\""};
        }
        return failed(systemError(err));
    }

    // The home trash where the file is on its file system, else the one at the top of its own.
    OpenTrash trash;
    std::string dataHome = env_.dataHome;
    if (dataHome.empty() || dataHome[0] != '/') {
        dataHome = !env_.home.empty() && env_.home[0] == '/' ? joinPath(env_.home, ".local/share")
                                                             : std::string();
    }
    const std::string homeTrash = dataHome.empty() ? std::string() : joinPath(dataHome, "Trash");
    if (dev_t homeDevice = 0;
        !homeTrash.empty() && deviceOf(homeTrash, homeDevice) && homeDevice == file.st_dev) {
        Result<int> opened = madeFolder(homeTrash);
        if (!opened) {
            return failed(opened.error());
        }
        if (Status parts = openParts(*opened, false, env_.uid, trash); !parts) {
            return failed(parts.error());
        }
    }
    if (trash.files < 0) {
        const Error none{errc::Generic, "its file system has no trash"};
        const std::vector<mounts::MountEntry> table =
            mounts::parseMountInfo(env_.mountInfo ? env_.mountInfo() : std::string());
        const mounts::MountEntry* mount = mounts::findMount(table, whereNow(folderFd));
        if (mount == nullptr) {
            return failed(none);
        }
        trash.topFolder = mount->mountPoint;
        const int top = ::open(trash.topFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat topStat {};
        if (top < 0 || ::fstat(top, &topStat) != 0 || topStat.st_dev != file.st_dev) {
            if (top >= 0) {
                ::close(top);
            }
            return failed(none);
        }
        // A trash folder for all users is used only as an administrator makes it: a sticky
        // folder, no link.
        Result<int> own = Error{};
        const int shared = ::openat(top, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat sharedStat {};
        if (shared >= 0 && ::fstat(shared, &sharedStat) == 0 && (sharedStat.st_mode & S_ISVTX)) {
            own = ownFolder(shared, std::to_string(env_.uid), true, env_.uid);
        }
        if (shared >= 0) {
            ::close(shared);
        }
        if (!own) {
            own = ownFolder(top, ".Trash-" + std::to_string(env_.uid), true, env_.uid);
        }
        ::close(top);
        if (!own) {
            return failed(own.error());
        }
        if (Status parts = openParts(*own, true, env_.uid, trash); !parts) {
            return failed(parts.error());
        }
    }

    // Where the trash brings the file back to: its own place, relative to the top of its file
    // system in a trash there.
    std::string place = absolute(shown);
    if (!trash.topFolder.empty()) {
        std::string relative = below(trash.topFolder, place);
        if (relative.empty()) {
            // Reached through a link to another file system: its folder as the system resolves it.
            std::array<char, PATH_MAX> resolved{};
            if (::realpath(parentFolder(place).c_str(), resolved.data()) != nullptr) {
                relative = below(trash.topFolder, joinPath(resolved.data(), baseName(place)));
            }
        }
        if (!relative.empty()) {
            place = relative;
        }
    }
    const std::string info = record(place, env_.now ? env_.now() : DateTime{});

    // The record is made under a name no other record has before the file moves, and the file
    // takes the same name in "files" or the next name is tried.
    for (int attempt = 1; attempt <= kNamesTried; ++attempt) {
        const std::string trashName = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string infoName = trashName + ".trashinfo";
        const int fd = ::openat(trash.info, infoName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return failed(systemError(errno));
        }
        int err = AtomicFile::writeAll(fd, info);
        if (::close(fd) != 0 && err == 0) {
            err = errno;
        }
        if (err == 0) {
            if (beforeMove_) {
                beforeMove_();
            }
            err = moveNoReplace(folderFd, name, trash.files, trashName);
            if (err == 0) {
                return {};
            }
        }
        ::unlinkat(trash.info, infoName.c_str(), 0);
        if (err != EEXIST) {
            return failed(systemError(err));
        }
    }
    return failed(systemError(EEXIST));
}

}  // namespace tess
