/*
 * Tells whether a page the list holds can still be used, as a reason text: an empty text means
 * yes, and a failure that is not about the page itself is an Error. openAt opens the page through
 * PageFile and turns the open's errno into one of the fixed reasons. whyNot compares the opened
 * file's stamp with the listed one. The check functions chain the two. checkTaken applies the same
 * test to a name that was set aside, following its link target where the page was listed through a
 * link.
 */
#include "explorer/ListedPage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/DescriptorPath.h"
#include "platform/PathWalk.h"
#include "platform/Text.h"

namespace tess::explorer::listed {

namespace {

// `why`, and who owns the file or link it speaks of where that is another user: the user's own
// doing needs no name, anyone else's does.
std::string owned(const char* why, const char* what, std::optional<uid_t> owner) {
    // With no owner known, or the file owned by the effective user, the reason stays bare. Anyone
    // else's file gets the reason plus "; <what> belongs to <user>".
    if (!owner || *owner == ::geteuid()) {
        return why;
    }
    return std::string(why) + "; " + what + " belongs to " + PathWalk::anotherUser(*owner);
}

}  // namespace

Result<std::string> open(PageFile& page, const std::string& path,
                         const std::optional<PageStamp>& listed) {
    return openAt(page, AT_FDCWD, path, path, listed);
}

Result<std::string> openAt(PageFile& page, int folderFd, const std::string& name,
                           const std::string& shown, const std::optional<PageStamp>& listed) {
    // A link is followed only when the page was listed through one. Otherwise a link now standing
    // at the name ends in ELOOP and is reported as a link.
    const bool viaLink = listed && listed->link;
    if (Status opened = page.openAt(folderFd, name, viaLink, shown); !opened) {
        switch (page.failedErrno()) {
            case ENOENT:
            case ENOTDIR:
                return std::string(kGone);
            case ELOOP: {
                // AT_SYMLINK_NOFOLLOW stats the link itself, so the owner named is the link's
                // owner, not its target's. If that stat fails, the bare reason is given.
                struct stat link {};
                return owned(kLink, "the link",
                             ::fstatat(folderFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0
                                 ? std::optional(link.st_uid)
                                 : std::nullopt);
            }
            case EISDIR:
            case ENODEV:
                return std::string(kNotAFile);
            default:
                // Any other errno is a real failure, returned as the open's Error, which names
                // `shown`.
                return opened.error();
        }
    }
    return std::string();
}

std::string whyNot(const PageFile& page, const PageStamp& listed) {
    if (!page.stamp().sameFile(listed)) {
        // Only a creation time a save kept tells it: one the file system gave could be another
        // file's of the same moment.
        const std::optional<PageStamp::Time> kept = page.keptCreated();
        if (listed.created && kept && *kept == *listed.created) {
            // The same page saved anew through a new file counts as changed. That covers a save of
            // this program or of the converter.
            return kChanged;
        }
        return owned(kReplaced, "that file", page.owner());
    }
    // The same file whose size or modification time moved is changed.
    return page.stamp().unchanged(listed) ? std::string() : std::string(kChanged);
}

bool listedAnew(const std::string& why) {
    // The replaced reason is matched as a prefix because owned() may append an owner.
    return why == kChanged || why.rfind(kReplaced, 0) == 0;
}

Result<std::string> check(const std::string& path, const std::optional<PageStamp>& listed) {
    return checkAt(AT_FDCWD, path, path, listed);
}

Result<std::string> checkAt(int folderFd, const std::string& name, const std::string& shown,
                            const std::optional<PageStamp>& listed) {
    PageFile page;
    Result<std::string> opened = openAt(page, folderFd, name, shown, listed);
    // The open's own result passes through when it failed, when it gave a reason, or when there is
    // no listed stamp to compare. In that last case any regular file that opens passes.
    if (!opened || !opened->empty() || !listed) {
        return opened;
    }
    return whyNot(page, *listed);
}

Result<std::string> checkTaken(const SetAside& aside, const std::string& path,
                               const std::optional<PageStamp>& listed) {
    // The link target is read only when the page was listed through a link. An empty target checks
    // the set-aside name itself.
    const std::string target =
        listed && listed->link ? readLinkAt(aside.folderFd(), aside.name()) : std::string();
    if (target.empty()) {
        return checkAt(aside.folderFd(), aside.name(), path, listed);
    }
    if (target[0] == '/') {
        return check(target, listed);
    }
    // A relative target is reached from aside.fromFd(). It is shown as the target joined to the
    // folder of `path`.
    return checkAt(aside.fromFd(), target, joinPath(parentFolder(path), target), listed);
}

}  // namespace tess::explorer::listed
