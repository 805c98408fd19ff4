#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

namespace tess::testing {

// An flock on `path` (a folder or a file, opened for reading) held by another process for as long
// as this lives, as any process that may read it could hold it: another user's, or a stalled
// program of the user's own.
class HeldLock {
  public:
    explicit HeldLock(const std::string& path);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // False where the path could not be opened or was locked already.
    bool held() const { return held_; }
    // Lets go at once (from any thread): a watchdog's way to end a wait on the lock.
    void release();

  private:
    std::atomic<pid_t> child_ = -1;
    bool held_ = false;
};

}  // namespace tess::testing
