#include "shell/OutputProposal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/OutputName.h"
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

}  // namespace

std::string proposeOutputPath(FileListBox& File1, const std::string& dataFolder) {
    const Status listed = File1.setPath(joinPath(dataFolder, "Mosaics"));
    if (!listed && listed.error().code == errc::PathNotFound) {
        (void)File1.setPath(dataFolder);
        File1.setPattern("*.htm");
        return joinPath(dataFolder, "Image" + GetNumber(File1.listing()) + ".html");
    }
    File1.setPattern("*.htm");
    return joinPath(dataFolder, "Mosaics/Image" + GetNumber(File1.listing()) + ".html");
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
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    const bool stamped = ::fstat(fd, &st) == 0;
    ::close(fd);
    claimPath_ = path;
    claim_.reset();
    if (stamped) {
        claim_ = identityOf(st);
    }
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
    // The claim is the window's while it is the same file, whatever was done to it since.
    const bool claimed = claim_ && path == claimPath_ && there.device == claim_->device &&
                         there.inode == claim_->inode;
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
    // A claim the run did not fill is taken back, unless another file stands there by now.
    if (!wrote && claim_ && path == claimPath_ && identityOf(path) == claim_) {
        ::unlink(path.c_str());
    }
    claim_.reset();
    claimPath_.clear();
}

}  // namespace tess
