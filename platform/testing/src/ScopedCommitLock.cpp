#include "platform/testing/ScopedCommitLock.h"

#include <utility>

namespace tess::testing {

ScopedCommitLock::ScopedCommitLock(std::string folder, std::chrono::milliseconds wait,
                                   std::function<void()> whileHeld)
    : saved_(CommitLock::settings()) {
    CommitLock::configure(std::move(folder), wait, std::move(whileHeld));
}

ScopedCommitLock::~ScopedCommitLock() {
    CommitLock::configure(std::move(saved_));
}

}  // namespace tess::testing
