#pragma once

#include <string>

namespace tess {

// Moves the entry `from` of the folder open at `fromFd` to `to` in the folder open at `toFd`,
// never over an entry already there (EEXIST then), a link as itself. 0 when moved, else the
// system's error. Where the file system has no exclusive rename, a new link is made and the old
// one removed, which fails as well where the name is taken.
int moveNoReplace(int fromFd, const std::string& from, int toFd, const std::string& to);

}  // namespace tess
