#pragma once

#include <string>

namespace tess::testing {

// While it lives, the C library's locale is `name` for every category, as a desktop's locale is
// once Qt has started (QCoreApplication sets it from the environment); the earlier one comes back
// at the end of the scope. The suite runs under any locale, so a test that needs one sets it here.
class ScopedLocale {
  public:
    explicit ScopedLocale(const std::string& name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False where the locale is not installed; missing() then says how to install it.
    bool active() const { return active_; }
    std::string missing() const;

  private:
    std::string name_;
    std::string saved_;
    bool active_ = false;
};

}  // namespace tess::testing
