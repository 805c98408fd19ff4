#pragma once

#include <functional>
#include <string>

namespace tess::testing {

// File systems that refuse every user extended attribute, as a test can mount them.
enum class AttributelessFileSystem {
    // A ramfs: needs nothing but a mount namespace.
    Ram,
    // A real exFAT image on a loop device through exfat-fuse, as a USB stick is: needs root,
    // /dev/fuse, a free loop device, mkfs.exfat (exfatprogs) and mount.exfat-fuse (exfat-fuse).
    ExFat,
};

// Runs `body` in a child process that sees at `folder` (an existing empty folder) a new, empty
// file system of that kind, mounted in a mount namespace of its own and taken down afterwards.
// Returns what `body` returned, or "skip: " and what the machine lacks. The body runs in the
// child, so it must report through its return value.
std::string onAttributelessFileSystem(AttributelessFileSystem kind, const std::string& folder,
                                      const std::function<std::string()>& body);

}  // namespace tess::testing
