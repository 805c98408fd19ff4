#pragma once

#include <string>

namespace tess {

// Where the file or folder open at `fd` is now, whatever it was renamed to, as the system tells
// it; empty where that is unknown. For messages and records only, never to reach the file again.
std::string whereNow(int fd);

// What the symbolic link `name` in the folder open at `dirFd` (or, for an empty name, the link
// open at `dirFd` itself) holds; empty where it is no link or cannot be read whole.
std::string readLinkAt(int dirFd, const std::string& name);

}  // namespace tess
