#pragma once

#include <string>

namespace tess {

// Where the file or folder open at `fd` is now, whatever it was renamed to, as the system tells
// it; empty where that is unknown. For messages and records only, never to reach the file again.
std::string whereNow(int fd);

}  // namespace tess
