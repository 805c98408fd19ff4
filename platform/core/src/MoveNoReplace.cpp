/*
 * Moves a name between folder descriptors without replacing an existing target and returns 0 or an
 * errno. Where renameat2 reports EINVAL or ENOSYS, a hard link followed by an unlink is used
 * instead. linkat refuses an existing target, and a failed unlink removes the new link.
 */
#include "platform/MoveNoReplace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace tess {

int moveNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to) {
    if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    const int err = errno;
    if (err != EINVAL && err != ENOSYS) {
        return err;
    }
    if (::linkat(fromFd, from.c_str(), toFd, to.c_str(), 0) != 0) {
        return errno;
    }
    if (::unlinkat(fromFd, from.c_str(), 0) != 0) {
        const int unlinked = errno;
        ::unlinkat(toFd, to.c_str(), 0);
        return unlinked;
    }
    return 0;
}

}  // namespace tess
