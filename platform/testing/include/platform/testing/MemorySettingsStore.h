#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"

namespace tess::testing {

// The settings store in memory, with the matching rules of the real one: application names are
// exact, section and key names ignore the case of ASCII letters (a value keeps the spelling of its
// first write). writeCount() lets a test check that something was, or was not, written.
class MemorySettingsStore : public SettingsStore {
  public:
    struct Entry {
        std::string app;
        std::string section;
        std::string key;
        std::string value;
    };

    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback = {}) const override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void remove(const std::string& app, const std::string& section,
                const std::string& key = {}) override;
    // Runs `change` on the values as they are; each of its saves counts as one save().
    Status update(const std::string& app, const std::function<void(Edit&)>& change) override;

    // A store that can no longer be written, as a read-only settings file: from now on nothing
    // changes, and an update() whose saves would change a value fails with `reason`. An empty
    // reason makes the store writable again.
    void refuseWrites(std::string reason) { refusal_ = std::move(reason); }

    // Whether a value is stored; get() cannot tell a stored "" from a missing key.
    bool contains(const std::string& app, const std::string& section, const std::string& key) const;
    // Every stored value, in the order of first writing.
    const std::vector<Entry>& entries() const { return entries_; }
    // The number of save() and remove() calls so far.
    int writeCount() const { return writes_; }

  private:
    const Entry* find(const std::string& app, const std::string& section,
                      const std::string& key) const;

    std::vector<Entry> entries_;
    int writes_ = 0;
    std::string refusal_;
};

}  // namespace tess::testing
