/*
 * Configures the commit lock to a private lock folder with the given wait, counting each callback
 * call in tries_, and creates the lock file for a folder. held_ gets either that lock file or the
 * folder path itself, as the case chooses.
 */
#include "platform/testing/LockHeldElsewhere.h"

namespace tess::testing {

LockHeldElsewhere::LockHeldElsewhere(const std::string& path, const HeldLockCase& c)
    : lockIn_(locks_.path(), c.wait, [this] { ++tries_; }), held_(lockToHold(path, c)) {}

std::string LockHeldElsewhere::lockToHold(const std::string& path, const HeldLockCase& c) const {
    // The lock file's name comes from the folder's device and inode.
    const std::string lockFile = commitLockFile(locks_.path(), path);
    writeFileContents(lockFile, "");
    return c.usersLock ? lockFile : path;
}

}  // namespace tess::testing
