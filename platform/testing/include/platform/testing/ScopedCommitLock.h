#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/CommitLock.h"

namespace tess::testing {

// While it lives, the process's commits lock as CommitLock::configure() with these says; the
// settings before come back at the end of the scope.
class ScopedCommitLock {
  public:
    explicit ScopedCommitLock(std::string folder,
                              std::chrono::milliseconds wait = CommitLock::kWait,
                              std::function<void()> whileHeld = {});
    ~ScopedCommitLock();
    ScopedCommitLock(const ScopedCommitLock&) = delete;
    ScopedCommitLock& operator=(const ScopedCommitLock&) = delete;

  private:
    CommitLock::Settings saved_;
};

// The user's lock file of `folder` in the lock folder `locks` (see CommitLock::fileName).
std::string commitLockFile(const std::string& locks, const std::string& folder);

// The two locks another process may hold while a save runs, for tests that each save ends all
// the same: the folder's own, which any reader of the folder may take and which a save never waits
// on (`wait` so long that a save waiting on it would be caught by the test's watchdog); and the
// user's, which a stalled program of the user's may hold (`wait` none: one try).
struct HeldLockCase {
    const char* what;
    bool usersLock;
    std::chrono::milliseconds wait;
};
inline constexpr HeldLockCase kHeldLockCases[] = {
    {"the folder locked", false, std::chrono::hours{1}},
    {"the user's lock held", true, std::chrono::milliseconds{0}},
};

}  // namespace tess::testing
