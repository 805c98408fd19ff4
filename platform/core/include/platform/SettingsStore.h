#pragma once

#include <functional>
#include <string>

#include "platform/Result.h"

namespace tess {

// Per-user string values addressed by application, section and key. An application name may hold
// "\" sub-keys ("Tessaryn32\TGLBuilder"). Values are always strings, stored exactly as given.
class SettingsStore {
  public:
    // One application's values inside update(): what the store holds at that moment, and the
    // changes to write.
    class Edit {
      public:
        virtual std::string get(const std::string& section, const std::string& key,
                                const std::string& fallback = {}) const = 0;
        virtual void save(const std::string& section, const std::string& key,
                          const std::string& value) = 0;

      protected:
        ~Edit() = default;
    };

    virtual ~SettingsStore() = default;
    virtual std::string get(const std::string& app, const std::string& section,
                            const std::string& key, const std::string& fallback = {}) const = 0;
    // A value that cannot be written is dropped without a word (see update()).
    virtual void save(const std::string& app, const std::string& section, const std::string& key,
                      const std::string& value) = 0;
    // Deletes one key, or the whole section when `key` is empty.
    virtual void remove(const std::string& app, const std::string& section,
                        const std::string& key = {}) = 0;
    // Reads and writes one application's values as one step, for a value made from what is
    // stored (a list another program may have grown): nothing another program or instance writes
    // between `change`'s reads and its saves is lost or overwritten. `change` must not use the
    // store itself. An application the store cannot write runs `change` on what it can read, and
    // its saves are dropped as save() drops them; the result then tells why, in the form
    // `Cannot write "<settings file>": <reason>`. Saves that change nothing need no write and
    // cannot fail. A caller that must know whether its values were kept writes through here.
    virtual Status update(const std::string& app, const std::function<void(Edit&)>& change) = 0;
};

}  // namespace tess
