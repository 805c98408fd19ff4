#pragma once

#include <string>

#include "platform/Result.h"
#include "platform/Trash.h"

namespace tess {

// Deleting one file (a link as itself, never what it leads to), for good or to the trash, reached
// through the descriptor of the folder it is in: nothing at a name another program may swap is
// deleted or moved instead. Anything but a file (a folder) is refused. Errors name `shown`, the
// file's own place as the user knows it: "Cannot find "<shown>"", ""<shown>" is not a file",
// "Cannot delete "<shown>": <reason>" or the trash's "Cannot move "<shown>" to the trash: ...".
class FileDeletion {
  public:
    static Status at(int folderFd, const std::string& name, const std::string& shown, bool toTrash,
                     const Trash& trash);
    // The same for a file named by its path: its folder is opened, and the file reached from there.
    static Status byPath(const std::string& path, bool toTrash, const Trash& trash);
};

}  // namespace tess
