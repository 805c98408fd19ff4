/*
 * Keeps the last values known to be stored so a save writes only keys whose shown value differs;
 * take records the shown values first, and each successful save moves the baseline to what it
 * wrote.
 */
#include "platform/SettingsBaseline.h"

namespace tess {

void SettingsBaseline::take(const Values& shown) {
    for (const auto& [key, value] : shown)
        taken_[key] = value;
}

Status SettingsBaseline::save(SettingsStore& store, const std::string& app,
                              const std::string& section, const Values& shown,
                              const std::function<void(SettingsStore::Edit&)>& more) {
    Values changed;
    for (const auto& [key, value] : shown) {
        const auto read = taken_.find(key);
        // A key never taken counts as changed.
        if (read == taken_.end() || read->second != value)
            changed.emplace_back(key, value);
    }
    // Nothing changed and no extra edit: no write at all.
    if (changed.empty() && !more)
        return {};
    Status written = store.update(app, [&](SettingsStore::Edit& now) {
        for (const auto& [key, value] : changed)
            now.save(section, key, value);
        if (more)
            more(now);
    });
    if (written)
        take(changed);
    return written;
}

}  // namespace tess
