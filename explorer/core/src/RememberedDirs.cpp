/*
 * Keeps the remembered directories as one comma-separated text, newest first. readRememberedDirs
 * splits the stored text into entries and storedRememberedDirs joins them back the same way.
 * addRememberedDir returns the index of the directory once it is in the list. A directory already
 * there keeps its place; a new one goes to the front after the list is trimmed. kNoDirectoryEntry
 * stands for a list with no directory yet.
 */
#include "explorer/RememberedDirs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/Runtime.h"

namespace tess::explorer {

namespace {

// A list longer than this is cut back to it before a new entry goes in front, so the list never
// grows past this count plus one.
constexpr std::size_t kRememberedBeforeNew = 20;

// Whether two entries that differ only in letter case name one directory, as they do on a file
// system that ignores case; where case counts they are two directories, or one that is gone.
bool sameDirectoryInOtherCase(const std::string& entry, const std::string& dir) {
    if (rt::toLower(entry) != rt::toLower(dir))
        return false;
    std::error_code ec;
    // Both paths must exist and be one file; the error_code form reports a failure as false
    // instead of throwing.
    return std::filesystem::equivalent(entry, dir, ec) && !ec;
}

}  // namespace

std::vector<std::string> readRememberedDirs(const std::string& stored) {
    if (stored.empty())
        return {kNoDirectoryEntry};
    // A single entry is returned as it stands, even when it is the placeholder; only the parts of
    // a longer list drop it.
    if (stored.find(',') == std::string::npos)
        return {stored};
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = stored.find(',', start);
        // On the last part comma is npos, so the length is huge and substr takes the rest of the
        // text.
        std::string part = stored.substr(start, comma - start);
        if (part != kNoDirectoryEntry)
            entries.push_back(std::move(part));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return entries;
}

std::string storedRememberedDirs(const std::vector<std::string>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        text += entries[i];
    }
    return text;
}

std::size_t addRememberedDir(std::vector<std::string>& entries, const std::string& dir,
                             const std::string& keep) {
    if (entries.empty()) {
        entries.push_back(dir);
        return 0;
    }
    if (entries.front() == kNoDirectoryEntry) {
        entries.front() = dir;
        return 0;
    }
    // An exact match is preferred over a case-only match further up the list.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == dir)
            return i;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (sameDirectoryInOtherCase(entries[i], dir))
            return i;
    }
    // If keep lies past the cut, it survives as the last entry: 25 entries with keep at index 22
    // become 19 plus keep, then 21 after the insert.
    if (entries.size() > kRememberedBeforeNew) {
        const auto cut = entries.begin() + kRememberedBeforeNew;
        const bool keepIsCut =
            !keep.empty() && std::find(cut, entries.end(), keep) != entries.end();
        entries.resize(keepIsCut ? kRememberedBeforeNew - 1 : kRememberedBeforeNew);
        if (keepIsCut)
            entries.push_back(keep);
    }
    entries.insert(entries.begin(), dir);
    return 0;
}

}  // namespace tess::explorer
