#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tess::testing {

// A fresh folder of its own under the system's temporary folder (only the owner may enter it),
// removed with everything in it at the end. Before removing, it gives the owner back full rights
// on every entry, so a test that made a file or folder read-only still leaves nothing behind.
class TempFolder {
  public:
    // The folder is named "<prefix>-" and six random characters.
    explicit TempFolder(std::string_view prefix = "tess");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;
    // The names directly inside the folder, sorted.
    std::vector<std::string> names() const;
    bool has(std::string_view name) const;
    // Writes `bytes` as the file `name` inside the folder and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // Makes the folder `name` inside with exactly `mode` (whatever the umask), given as giveTo()
    // gives where `owner` is not -1, and returns its path. Throws std::system_error where the
    // system refuses.
    std::string makeFolder(std::string_view name, mode_t mode,
                           uid_t owner = static_cast<uid_t>(-1)) const;

  private:
    std::string path_;
};

// The whole file, byte for byte; empty when it cannot be read. Plain streams, not the project's
// own file functions, so the tests of those functions don't check them with themselves.
std::string readFileContents(const std::string& path);
// Creates or replaces the file with exactly `bytes`.
void writeFileContents(const std::string& path, std::string_view bytes);

// Gives the file or folder to the user `owner` and the group of the same number, then exactly
// `mode`: after the change of owner, which clears set-id bits. Throws std::system_error where the
// system refuses (only root may give a file away).
void giveTo(const std::string& path, uid_t owner, mode_t mode);

// What another program may do to a file after a reader looked at it; each throws
// std::system_error where the system refuses. Adds `bytes` at its end, in the file itself (the
// same inode).
void appendInPlace(const std::string& path, std::string_view bytes);
// Moves it to `to` and leaves a symbolic link to it at its name.
void moveBehindLink(const std::string& path, const std::string& to);
// Removes it and makes an empty folder under its name.
void replaceWithFolder(const std::string& path);

}  // namespace tess::testing
