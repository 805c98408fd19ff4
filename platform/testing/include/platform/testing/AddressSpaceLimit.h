#pragma once

#include <sys/resource.h>
#include <cstddef>

namespace tess::testing {

// While it lives, the process may map at most `headroom` bytes beyond what it has mapped now, so
// an allocation larger than that fails as it would on a machine without the memory. What ran
// before in the process still counts: the allocator may serve a large block from memory it kept
// mapped (freed blocks, thresholds it raised as large blocks came and went), so a verdict that
// hangs on a few megabytes belongs in a fresh run of the test (FreshRun.h). The earlier limit
// comes back at the end of the scope.
class AddressSpaceLimit {
  public:
    explicit AddressSpaceLimit(std::size_t headroom);
    ~AddressSpaceLimit();
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    // False under the address sanitizer, which reserves its memory up front and ends the process
    // on a refused allocation; and where the limit could not be set.
    bool active() const { return active_; }

  private:
    rlimit saved_{};
    bool active_ = false;
};

}  // namespace tess::testing
