/*
 * Replaces CommitLock's global settings for the life of a scope and restores the saved ones in the
 * destructor; commitLockFile gives the lock file path CommitLock uses for a folder.
 */
#include "platform/testing/ScopedCommitLock.h"

#include <sys/stat.h>

#include <utility>

#include "platform/Text.h"

namespace tess::testing {

ScopedCommitLock::ScopedCommitLock(std::string folder, std::chrono::milliseconds wait,
                                   std::function<void()> whileHeld)
    : saved_(CommitLock::settings()) {
    CommitLock::configure(std::move(folder), wait, std::move(whileHeld));
}

ScopedCommitLock::~ScopedCommitLock() {
    CommitLock::configure(std::move(saved_));
}

std::string commitLockFile(const std::string& locks, const std::string& folder) {
    struct stat info {};
    // A folder that cannot be stat'ed gives an empty string; the name follows the folder's device
    // and inode, not its path.
    if (::stat(folder.c_str(), &info) != 0) {
        return {};
    }
    return joinPath(locks, CommitLock::fileName(info.st_dev, info.st_ino));
}

}  // namespace tess::testing
