#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"
#include "platform/SettingsStore.h"

namespace tess {

// What a window showed of some stored settings when it read them. Writing through it stores only
// the values the window's user changed since: another instance of the program may have stored
// choices of its own in the meantime, and those stay as the settings file has them.
class SettingsBaseline {
  public:
    // Key and stored form, as the window's controls show it.
    using Values = std::vector<std::pair<std::string, std::string>>;

    // Takes `shown` as what was read; keys taken before and not named again keep their value.
    void take(const Values& shown);

    // Writes to `section` of `app`, in one step over what the store holds now, each of `shown`
    // that differs from what was taken (a key never taken counts as changed), then runs `more` in
    // the same step. Once written, the values count as read; after a failure nothing does, so the
    // next write tries them again.
    Status save(SettingsStore& store, const std::string& app, const std::string& section,
                const Values& shown, const std::function<void(SettingsStore::Edit&)>& more = {});

  private:
    std::map<std::string, std::string> taken_;
};

}  // namespace tess
