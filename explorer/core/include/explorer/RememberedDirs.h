#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tess::explorer {

// The entry the directory list holds when no directory is remembered; never a usable directory.
inline constexpr const char* kNoDirectoryEntry = "Please select a mosaic directory...";

// The directory list's entries, most recent first, from its stored text: the placeholder alone
// for an empty text, the text itself when it holds no ",", else every part between the ","s that
// is not the placeholder (an empty part stays an empty entry). A list read is never cut.
std::vector<std::string> readRememberedDirs(const std::string& stored);

// The stored text of the entries: joined by ",".
std::string storedRememberedDirs(const std::vector<std::string>& entries);

// Adds `dir` as the most recent entry and returns the index of the entry that becomes current.
// The placeholder gives its place; a directory already listed (the same text, or one differing
// only in letter case that names the same directory) is not added again and its entry becomes
// current; otherwise the new entry comes first, before the 20 most recent earlier ones. Where
// letter case counts, "Mosaics/" and "mosaics/" are two directories and both are kept. An entry
// equal to `keep` (the directory the list shows) stays, the oldest other one giving way for it.
std::size_t addRememberedDir(std::vector<std::string>& entries, const std::string& dir,
                             const std::string& keep = {});

}  // namespace tess::explorer
