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

}  // namespace tess::testing
