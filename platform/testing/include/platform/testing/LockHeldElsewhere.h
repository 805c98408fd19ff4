#pragma once

#include <string>

#include "platform/testing/HeldLock.h"
#include "platform/testing/ScopedCommitLock.h"
#include "platform/testing/TempFolder.h"

namespace tess::testing {

// Another process holding, as `c` says, an flock on `path` itself or the user's lock of it, in a
// lock folder of its own that this process's locks use while this lives: with `c`'s wait, each
// try that finds the lock held counted.
class LockHeldElsewhere {
  public:
    LockHeldElsewhere(const std::string& path, const HeldLockCase& c);
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

    bool held() const { return held_.held(); }
    int tries() const { return tries_; }

  private:
    std::string lockToHold(const std::string& path, const HeldLockCase& c) const;

    int tries_ = 0;
    TempFolder locks_{"tess-locks"};
    ScopedCommitLock lockIn_;
    HeldLock held_;
};

}  // namespace tess::testing
