/*
 * Deletes one file or symlink, named either as a folder descriptor plus a name or as a path whose
 * parent folder is opened first. It either unlinks the entry or hands it to Trash::moveIn.
 * Failures become Error values with a code and a message built from the shown name.
 */
#include "platform/FileDeletion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/Text.h"

namespace tess {

Status FileDeletion::at(int folderFd, const std::string& name, const std::string& shown,
                        bool toTrash, const Trash& trash) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW judges a symlink itself, so a link is removed rather than its target.
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Error{errc::FileNotFound, "Cannot find \"" + shown + "\""};
        }
        return Error{errc::Generic,
                     "Cannot delete \"" + shown + "\": " + std::generic_category().message(errno)};
    }
    // Folders and special nodes are refused before anything is unlinked or trashed.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        return Error{errc::Generic, "\"" + shown + "\" is not a file"};
    }
    if (toTrash) {
        return trash.moveIn(folderFd, name, shown);
    }
    if (::unlinkat(folderFd, name.c_str(), 0) != 0) {
        const int err = errno;
        // A read-only file system is reported as denied, the same as missing permission.
        const bool denied = err == EACCES || err == EPERM || err == EROFS;
        return Error{denied          ? errc::PermissionDenied
                     : err == ENOENT ? errc::FileNotFound
                                     : errc::Generic,
                     "Cannot delete \"" + shown + "\": " + std::generic_category().message(err)};
    }
    return {};
}

Status FileDeletion::byPath(const std::string& path, bool toTrash, const Trash& trash) {
    // O_PATH is enough, since the descriptor only anchors fstatat and unlinkat. Symlinks on the
    // way to the parent are followed.
    const int folder = ::open(parentFolder(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            return Error{errc::FileNotFound, "Cannot find \"" + path + "\""};
        }
        return Error{err == EACCES ? errc::PermissionDenied : errc::Generic,
                     "Cannot delete \"" + path + "\": " + std::generic_category().message(err)};
    }
    // The folder is closed whatever status at returns.
    Status deleted = at(folder, baseName(path), path, toTrash, trash);
    ::close(folder);
    return deleted;
}

}  // namespace tess
