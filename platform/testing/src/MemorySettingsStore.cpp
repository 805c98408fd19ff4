/*
 * Keeps settings in memory as a flat list of app, section, key and value entries, matching apps
 * exactly and sections and keys without regard to ASCII case. Every save and remove counts in
 * writes_ even when refused, and a non-empty refusal_ makes both leave the entries unchanged.
 * update hands a callback an Edit bound to one app, and reports PermissionDenied with the refusal
 * text if any save through it would have changed something.
 */
#include "platform/testing/MemorySettingsStore.h"

#include <algorithm>

namespace tess::testing {

namespace {

// Only A-Z are folded (adding 32 gives the lower-case letter), so "Main" matches "MAIN" but other
// bytes must be equal.
bool sameName(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

// Returns the first match; save never adds a second entry matching an existing one, so there is at
// most one.
const MemorySettingsStore::Entry* MemorySettingsStore::find(const std::string& app,
                                                            const std::string& section,
                                                            const std::string& key) const {
    for (const Entry& e : entries_) {
        if (e.app == app && sameName(e.section, section) && sameName(e.key, key)) {
            return &e;
        }
    }
    return nullptr;
}

std::string MemorySettingsStore::get(const std::string& app, const std::string& section,
                                     const std::string& key, const std::string& fallback) const {
    const Entry* e = find(app, section, key);
    return e ? e->value : fallback;
}

void MemorySettingsStore::save(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& value) {
    ++writes_;
    // Empty names are ignored, like a refused write, but still count in writes_.
    if (app.empty() || section.empty() || key.empty() || !refusal_.empty()) {
        return;
    }
    for (Entry& e : entries_) {
        if (e.app == app && sameName(e.section, section) && sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    // A new key joins an existing section under that section's spelling.
    std::string sectionName = section;
    // Example: with section "General" stored, saving key "x" in "general" stores it under
    // "General".
    for (const Entry& e : entries_) {
        if (e.app == app && sameName(e.section, section)) {
            sectionName = e.section;
            break;
        }
    }
    entries_.push_back(Entry{app, sectionName, key, value});
}

void MemorySettingsStore::remove(const std::string& app, const std::string& section,
                                 const std::string& key) {
    ++writes_;
    if (!refusal_.empty()) {
        return;
    }
    // An empty key removes the whole section for this app.
    std::erase_if(entries_, [&](const Entry& e) {
        return e.app == app && sameName(e.section, section) &&
               (key.empty() || sameName(e.key, key));
    });
}

Status MemorySettingsStore::update(const std::string& app,
                                   const std::function<void(Edit&)>& change) {
    class InMemory final : public Edit {
      public:
        InMemory(MemorySettingsStore& store, const std::string& app) : store_(store), app_(app) {}
        std::string get(const std::string& section, const std::string& key,
                        const std::string& fallback) const override {
            return store_.get(app_, section, key, fallback);
        }
        void save(const std::string& section, const std::string& key,
                  const std::string& value) override {
            // A save counts as dropped only while a refusal is set and it would add a key or
            // change its value; writing the same value again is not reported.
            if (!store_.refusal_.empty() &&
                (!store_.contains(app_, section, key) || store_.get(app_, section, key) != value))
                dropped = true;
            store_.save(app_, section, key, value);
        }

        bool dropped = false;

      private:
        MemorySettingsStore& store_;
        // A reference to update's argument, valid as long as edit, which lives only inside update.
        const std::string& app_;
    };
    InMemory edit(*this, app);
    change(edit);
    // The callback runs to its end even after a dropped save; the error is reported once
    // afterwards.
    if (edit.dropped)
        return Error{errc::PermissionDenied, refusal_};
    return {};
}

bool MemorySettingsStore::contains(const std::string& app, const std::string& section,
                                   const std::string& key) const {
    return find(app, section, key) != nullptr;
}

}  // namespace tess::testing
