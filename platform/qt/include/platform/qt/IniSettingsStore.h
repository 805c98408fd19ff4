#pragma once

#include <QString>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>

#include "platform/SettingsStore.h"
#include "platform/qt/IniFile.h"

namespace tess::qt {

// The per-user settings store as INI files under one root folder (the program passes the user's
// configuration folder, tests a temporary one). Each application name is one file, its "\" parts
// becoming folders: "Tessaryn32" is root/Tessaryn32.ini, "Tessaryn32\Explorer" is
// root/Tessaryn32/Explorer.ini. Sections are INI sections.
//
// Values are read raw: a hand-written `key=a,b` is the text "a,b" (no list), a ";" inside a value
// is part of it; only a ";" at the start of a line marks a comment. Written values are escaped as
// Qt writes INI strings (quotes around values with blanks at the ends, ",", ";" or "="; backslash
// escapes), so every text comes back exactly. Section and key names ignore the case of ASCII
// letters, as the original store did.
//
// A file is parsed once and kept; it is read again only when it has changed on disk since (its
// inode, size or times differ), so what another instance or program wrote is seen. Every save()
// and remove() goes to the file at once, written whole under the lock file Qt's settings use
// ("<file>.lock"), over what is on disk at that moment; update() holds that lock from its read to
// its write. A lock still taken after a few seconds, wanted in a folder that may not be written, or
// whose name holds something other than a regular file lets nothing be written. A file that is
// there but cannot be read gives the fallbacks and is never written; it is tried again at every
// look.
class IniSettingsStore : public SettingsStore {
  public:
    // `lockWait`: how long a write waits for the lock beside a file. Each program holds it only
    // while it reads and writes the small file; one still taken after this stays taken (a lock
    // file another machine left), and a window must not wait on it for good.
    explicit IniSettingsStore(QString rootFolder,
                              std::chrono::milliseconds lockWait = std::chrono::seconds(5));

    std::string get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback = {}) const override;
    void save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;
    void remove(const std::string& app, const std::string& section,
                const std::string& key = {}) override;
    // The file is read and written under the same lock as save(), once for all of `change`'s
    // saves.
    Status update(const std::string& app, const std::function<void(Edit&)>& change) override;

    // The file that holds an application's settings; empty for a name that holds no part.
    QString fileFor(const std::string& app) const;

  private:
    // What tells one state of a file on disk from another.
    struct Stamp {
        bool exists = false;
        bool regular = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp& other) const;
    };
    struct Cached {
        Stamp stamp;
        IniFile values;
        // The error number of a read that failed, 0 when the file was read or is not there: a
        // file whose values are unknown is never written over, and such an entry is never taken
        // as the file's current state.
        int unreadable = 0;
    };

    static Stamp stampOf(const QString& file);
    // The file's values as they are on disk now, read again only when it has changed.
    const IniFile& current(const QString& file) const;
    // Writes the cached values of `file` whole, replacing the file; on failure the cache is
    // dropped, so the next read takes what the disk holds.
    Status write(const QString& file);

    QString root_;
    std::chrono::milliseconds lockWait_;
    mutable std::map<QString, Cached> files_;
};

}  // namespace tess::qt
