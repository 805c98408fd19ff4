#include "platform/PathWalk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/DescriptorPath.h"
#include "platform/Text.h"

namespace tess {

namespace {

// The name the system gives the folder open at `dirFd`; `walked` (the way it was reached) where
// the system tells none.
std::string folderName(int dirFd, const std::string& walked) {
    std::string name = whereNow(dirFd);
    if (name.empty()) {
        return walked.empty() ? "/" : walked;
    }
    return name;
}

// Puts the parts of `path` in front of `rest`; a path that ends in "/" ends in "." so that it
// must name a folder.
void prependParts(std::deque<std::string>& rest, const std::string& path) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        if (slash > at) {
            parts.emplace_back(path, at, slash - at);
        }
        at = slash + 1;
    }
    if (!path.empty() && path.back() == '/') {
        parts.emplace_back(".");
    }
    rest.insert(rest.begin(), parts.begin(), parts.end());
}

// As many links as the system follows for one name.
constexpr int kMaxLinks = 40;

}  // namespace

PathWalk::~PathWalk() {
    if (dirFd_ >= 0) {
        ::close(dirFd_);
    }
}

bool PathWalk::mayFollow(uid_t linkOwner, uid_t user) {
    return linkOwner == user || linkOwner == 0;
}

bool PathWalk::mayWriteInto(uid_t nodeOwner, uid_t folderOwner, mode_t folderMode, uid_t user) {
    return mayFollow(nodeOwner, user) ||
           (folderOwner == 0 && (folderMode & (S_IWGRP | S_IWOTH)) == 0);
}

std::string PathWalk::userName(uid_t user) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    int err = 0;
    while ((err = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (err == 0 && found != nullptr && found->pw_name != nullptr && *found->pw_name != '\0') {
        return found->pw_name;
    }
    return "uid " + std::to_string(user);
}

std::string PathWalk::anotherUser(uid_t user) {
    return "another user (" + userName(user) + ")";
}

int PathWalk::takeFolder() {
    return std::exchange(dirFd_, -1);
}

bool PathWalk::fail(Stop stop, int err) {
    stopped_ = stop;
    failedErrno_ = err;
    return false;
}

void PathWalk::refuse(const std::string& link, const struct stat& linkInfo) {
    reason_ = "the symbolic link \"" + link + "\" belongs to " + anotherUser(linkInfo.st_uid) +
              ", so it was not followed";
}

void PathWalk::refuseSwapped(const std::string& link, const struct stat& linkInfo) {
    reason_ =
        "the symbolic link \"" + link + "\"" +
        (linkInfo.st_uid == user_
             ? std::string()
             : ", which belongs to " +
                   (linkInfo.st_uid == 0 ? std::string("root") : anotherUser(linkInfo.st_uid)) +
                   ",") +
        " took the place of a folder on the way while the path was walked, so it was not "
        "followed";
}

void PathWalk::refuseNode(const std::string& folder, const std::string& node,
                          const struct stat& nodeInfo, const struct stat& folderInfo) {
    const char* kind = S_ISFIFO(nodeInfo.st_mode)   ? "pipe"
                       : S_ISSOCK(nodeInfo.st_mode) ? "socket"
                                                    : "device";
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%04o", folderInfo.st_mode & 07777);
    // Said as the rule goes: only a folder that root alone may write vouches for the node.
    const std::string whose = folderInfo.st_uid == 0
                                  ? std::string("belongs to root but other users may write it too")
                                  : "belongs to " + userName(folderInfo.st_uid) + ", not to root";
    reason_ = std::string("the ") + kind + " \"" + node + "\" belongs to " +
              anotherUser(nodeInfo.st_uid) + " and stands in the folder \"" + folder +
              "\", which " + whose + " (mode " + mode.data() + "); another user's " + kind +
              " is written into only in a folder that root alone may write, so nothing was "
              "written into it";
}

bool PathWalk::walk(const std::string& path) {
    std::deque<std::string> rest;
    prependParts(rest, path);
    const bool absolute = path.front() == '/';
    int dir = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return fail(Stop::System, errno);
    }
    std::string walked = absolute ? "" : ".";  // for messages where the system names no folder
    int links = 0;
    // Where the named file's own name stands, once it is found to be a link.
    int namedDir = -1;
    std::string namedName;
    std::string namedWalked;
    bool refused = false;  // the first link of that chain that may not be followed
    std::string lastLink;  // the link whose target is being walked, as the system names it
    const auto finish = [&](int folder, const std::string& walkedTo, std::string name) {
        dirFd_ = folder;
        folder_ = folderName(folder, walkedTo);
        name_ = std::move(name);
        return true;
    };
    // A part that cannot be walked. In the named file's own chain a target that is missing in a
    // folder that is there (`missing`) leaves the chain's first link to be replaced; any other
    // failure there keeps the link and refuses for the system's reason. Off that chain it is the
    // failure the new file would have met.
    const auto stop = [&](int err, bool missing = false) -> bool {
        if (namedDir >= 0) {
            // A descriptor's entry in /proc (/dev/stdout, /dev/fd/N) reads as "pipe:[N]", no
            // path, yet the system reaches the pipe, socket or device behind it: that is written
            // into as any such node is, never replaced by a file. Only there: anywhere else
            // whatever the system reaches now was put there since the look and is not judged.
            struct statfs where {};
            const bool inProc = ::fstatfs(dir, &where) == 0 && where.f_type == PROC_SUPER_MAGIC;
            ::close(dir);
            struct stat reached {};
            if (inProc && ::fstatat(namedDir, namedName.c_str(), &reached, 0) == 0 &&
                !S_ISREG(reached.st_mode)) {
                if (refused) {
                    ::close(namedDir);
                    return fail(Stop::Link, EACCES);
                }
                exists_ = true;
                entry_ = reached;
                systemFollows_ = true;
            } else if (missing) {
                exists_ = false;
                danglingLink_ = joinPath(folderName(namedDir, namedWalked), namedName);
            } else {
                ::close(namedDir);
                if (refused) {
                    return fail(Stop::Link, EACCES);
                }
                reason_ = "the symbolic link \"" + lastLink +
                          "\" cannot be followed: " + std::generic_category().message(err);
                return fail(Stop::Link, err);
            }
            return finish(namedDir, namedWalked, namedName);
        }
        ::close(dir);
        return fail(Stop::System, err);
    };
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            const int up = ::openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (up < 0) {
                return stop(errno);
            }
            ::close(dir);
            dir = up;
            walked = joinPath(walked, "..");
            continue;
        }
        struct stat info {};
        if (::fstatat(dir, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            const int err = errno;
            if (afterLook_) {
                afterLook_(part);
            }
            if (last && err == ENOENT && namedDir < 0) {
                exists_ = false;
                return finish(dir, walked, part);
            }
            return stop(err, last && err == ENOENT);
        }
        if (afterLook_) {
            afterLook_(part);
        }
        if (S_ISLNK(info.st_mode)) {
            // The link is judged and read through one descriptor, so that the target walked is
            // the judged link's, whatever took its name since the look. Something else there
            // is looked at again.
            const int linkFd = ::openat(dir, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (linkFd < 0) {
                rest.push_front(part);
                if (++links > kMaxLinks) {
                    return stop(ELOOP);
                }
                continue;
            }
            const bool held = ::fstat(linkFd, &info) == 0;
            const std::string target = held && S_ISLNK(info.st_mode) ? readLinkAt(linkFd, "") : "";
            const int readErr = errno;
            ::close(linkFd);
            if (held && !S_ISLNK(info.st_mode)) {
                rest.push_front(part);
                if (++links > kMaxLinks) {
                    return stop(ELOOP);
                }
                continue;
            }
            if (last && namedDir < 0) {
                namedDir = ::dup(dir);
                if (namedDir < 0) {
                    return stop(errno);
                }
                namedName = part;
                namedWalked = walked;
            }
            if (++links > kMaxLinks) {
                return stop(ELOOP);
            }
            lastLink = joinPath(folderName(dir, walked), part);
            if (!mayFollow(info.st_uid, user_) && !refused) {
                refuse(lastLink, info);
                refused = true;
                if (namedDir < 0) {
                    ::close(dir);
                    return fail(Stop::Link, EACCES);
                }
            }
            if (target.empty()) {
                return stop(readErr != 0 ? readErr : ENOENT);
            }
            prependParts(rest, target);
            if (target.front() == '/') {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) {
                    return stop(errno);
                }
                ::close(dir);
                dir = root;
                walked.clear();
            }
            continue;
        }
        if (!last) {
            if (!S_ISDIR(info.st_mode)) {
                return stop(ENOTDIR);
            }
            const int next =
                ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) {
                const int err = errno;
                // A link put in the folder's place since the look is named, as a link met
                // anywhere on the way is; it is not followed unjudged.
                if (struct stat now{};
                    !refused && ::fstatat(dir, part.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(now.st_mode)) {
                    refuseSwapped(joinPath(folderName(dir, walked), part), now);
                    ::close(dir);
                    if (namedDir >= 0) {
                        ::close(namedDir);
                    }
                    return fail(Stop::Link, err);
                }
                return stop(err);
            }
            ::close(dir);
            dir = next;
            walked = joinPath(walked, part);
            continue;
        }
        if (namedDir >= 0) {
            ::close(namedDir);
        }
        if (refused) {
            ::close(dir);
            return fail(Stop::Link, EACCES);
        }
        if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode) ||
            S_ISBLK(info.st_mode)) {
            struct stat folderInfo {};
            if (::fstat(dir, &folderInfo) != 0) {
                const int err = errno;
                ::close(dir);
                return fail(Stop::System, err);
            }
            if (!mayWriteInto(info.st_uid, folderInfo.st_uid, folderInfo.st_mode, user_)) {
                const std::string folder = folderName(dir, walked);
                ::close(dir);
                refuseNode(folder, joinPath(folder, part), info, folderInfo);
                return fail(Stop::Link, EACCES);
            }
        }
        exists_ = true;
        entry_ = info;
        return finish(dir, walked, part);
    }
    // The path ends in ".", ".." or "/": it names a folder.
    if (namedDir >= 0) {
        ::close(namedDir);
    }
    ::close(dir);
    if (refused) {
        return fail(Stop::Link, EACCES);
    }
    return fail(Stop::Folder, EISDIR);
}

}  // namespace tess
