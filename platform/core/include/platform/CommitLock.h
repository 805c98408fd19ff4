#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace tess {

// The lock a checking commit holds around its check and its rename, so that two saves of one
// folder by the user's own programs are one step each against the other. It is a file in a private
// folder of the user (see Folders::locks), named for the saved folder's device and inode, so the
// converter and the explorer of one user reach the same file and no other user reaches it at all:
// a lock on the saved folder itself could be held by anybody who may read that folder, for as long
// as they liked. It is the folder's, not the page's: the file at the name may be held by its
// writer for its own ends (a claim, a writer's mark), and a file that took the name while a commit
// waited would not be the one locked. It is taken without blocking and retried for a moment only; a
// commit that does not get it (held that long, no usable lock folder) goes on without it and its
// check still judges what stands at the name. A file its writers judge and write in place (the
// speed log) is locked the same way, by its own device and inode.
class CommitLock {
  public:
    static constexpr std::chrono::milliseconds kWait{2000};

    // How a process takes its commit locks. An empty folder takes none.
    struct Settings {
        std::string folder;
        std::chrono::milliseconds wait = kWait;
        // For tests: runs each time the lock is found held by another commit.
        std::function<void()> whileHeld;
    };
    // Process-wide: the programs set the folder at their start, before any window saves.
    static void configure(std::string folder, std::chrono::milliseconds wait = kWait,
                          std::function<void()> whileHeld = {});
    static void configure(Settings settings);
    static Settings settings();

    // Takes the lock of the folder (or file) open at `fd` or, after the wait, gives up.
    explicit CommitLock(int fd);
    CommitLock(const CommitLock&) = delete;
    CommitLock& operator=(const CommitLock&) = delete;
    ~CommitLock();

    bool held() const { return fd_ >= 0; }

    // The name of the lock file, in the lock folder, of the folder or file with this device and
    // inode.
    static std::string fileName(dev_t device, ino_t inode);

  private:
    // The lock folder opened, or -1 where it cannot be made or is not a private folder of the
    // user (a link, another owner, open to the group or others): no lock is better than one
    // another user could hold or swap.
    static int openFolder(const std::string& folder);

    int fd_ = -1;  // the lock file, kept open only once its lock is held
};

}  // namespace tess
