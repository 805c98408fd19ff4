#include "shell/OutputProposal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "engine/OutputName.h"
#include "platform/AbandonedFiles.h"
#include "platform/SetAside.h"
#include "platform/Text.h"

namespace tess {

namespace {

// How many numbers past the next free one a run tries before it gives up: names that the count
// does not see (folders, hidden files) or that other windows take meanwhile.
constexpr std::int64_t kNumbersTried = 10000;

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A name a run claims: "Image<n>.html", or the name an earlier version moved such a claim to while
// it took it back, where a converter killed then left it.
bool isClaimName(std::string_view name) {
    const std::string_view target = AbandonedFiles::targetOf(name);
    if (!target.empty()) {
        name = target;
    }
    constexpr std::string_view kStart = "Image";
    constexpr std::string_view kEnd = ".html";
    if (name.size() <= kStart.size() + kEnd.size() || !name.starts_with(kStart) ||
        !name.ends_with(kEnd)) {
        return false;
    }
    for (const char ch : name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size())) {
        if (ch < '0' || ch > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string proposeOutputPath(FileListBox& File1, const std::string& dataFolder) {
    const std::string mosaics = joinPath(dataFolder, "Mosaics");
    AbandonedFiles::removeClaims(mosaics, isClaimName);
    const Status listed = File1.setPath(mosaics);
    if (!listed && listed.error().code == errc::PathNotFound) {
        AbandonedFiles::removeClaims(dataFolder, isClaimName);
        (void)File1.setPath(dataFolder);
        File1.setPattern("*.htm");
        return joinPath(dataFolder, "Image" + GetNumber(File1.listing()) + ".html");
    }
    File1.setPattern("*.htm");
    return joinPath(dataFolder, "Mosaics/Image" + GetNumber(File1.listing()) + ".html");
}

OutputProposal::~OutputProposal() {
    release();
}

void OutputProposal::propose(std::string path) {
    proposed_ = std::move(path);
    own_.reset();
}

void OutputProposal::forget() {
    proposed_.clear();
    own_.reset();
}

OutputProposal::Identity OutputProposal::identityOf(const struct stat& st) {
    return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::int64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtim.tv_sec),
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

std::optional<OutputProposal::Identity> OutputProposal::identityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return identityOf(st);
}

bool OutputProposal::claim(const std::string& path) {
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return false;
    }
    release();
    claimFd_ = fd;
    claimPath_ = path;
    // Held before it is marked, so no sweep takes a marked claim while its run lives.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return true;
    }
    // The page replaces the claim with the claim's mode: a umask that takes the owner's write
    // bit would otherwise make the run refuse its own claim. Marking takes that right too.
    if ((st.st_mode & S_IWUSR) == 0 && ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0) {
        (void)::fstat(fd, &st);
    }
    (void)AbandonedFiles::markClaim(fd);
    claim_ = identityOf(st);
    return true;
}

Result<std::string> OutputProposal::target(const std::string& path) {
    if (proposed_.empty() || path != proposed_) {
        return path;
    }
    if (!exists(path)) {
        if (claim(path) || errno != EEXIST) {
            return path;
        }
    } else if (own_ && identityOf(path) == own_) {
        return path;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    FileListBox pages;
    (void)pages.setPath(folder);
    pages.setPattern("*.htm");
    std::int64_t number = std::stoll(GetNumber(pages.listing()));
    for (std::int64_t tried = 0; tried < kNumbersTried; ++tried, ++number) {
        const std::string name = joinPath(folder, "Image" + std::to_string(number) + ".html");
        if (exists(name))
            continue;
        if (claim(name) || errno != EEXIST) {
            propose(name);
            return name;
        }
    }
    return Error{errc::Generic, "No free page name \"Image<n>.html\" was found in " + folder};
}

Result<std::optional<std::string>> OutputProposal::replacing(const std::string& path,
                                                             const struct stat& found) {
    if (proposed_.empty() || path != proposed_) {
        return std::optional<std::string>();
    }
    const Identity there = identityOf(found);
    // The claim is the window's while it is the file made empty for the run and left as it was:
    // another program that wrote into it (a copy onto the name) made it its page.
    const bool claimed = claim_ && path == claimPath_ && there == *claim_;
    if (claimed || (own_ && there == *own_)) {
        return std::optional<std::string>();
    }
    Result<std::string> next = target(path);
    if (!next) {
        return next.error();
    }
    return std::optional<std::string>(*next);
}

void OutputProposal::ran(const std::string& path, bool wrote) {
    if (wrote && !proposed_.empty() && path == proposed_) {
        own_ = identityOf(path);
    }
    if (!wrote && path == claimPath_) {
        takeBack();
    }
    release();
}

// The name is taken aside in one step, and what was taken is removed only when it is the claim;
// a file that another program put at the name meanwhile goes back. A look and then a removal of
// the name would remove such a file. What is aside is reached through descriptors alone, never by
// a name another user could swap.
void OutputProposal::takeBack() {
    struct stat named {};
    if (!claim_ || ::lstat(claimPath_.c_str(), &named) != 0 || identityOf(named) != claim_) {
        return;
    }
    if (afterLook_) {
        afterLook_();
    }
    SetAside aside;
    if (!aside.take(claimPath_)) {
        return;
    }
    if (afterTake_) {
        afterTake_();
    }
    struct stat st {};
    if (aside.status(st) && identityOf(st) == claim_ && aside.remove()) {
        return;
    }
    // Where yet another file has taken the name by now, that one stays and this one stays aside.
    (void)aside.putBack();
}

void OutputProposal::release() {
    if (claimFd_ >= 0) {
        ::close(claimFd_);
        claimFd_ = -1;
    }
    claim_.reset();
    claimPath_.clear();
}

}  // namespace tess
