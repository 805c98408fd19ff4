#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/Result.h"

namespace tess {

// The user's trash, as the desktops share it (the freedesktop.org layout): the file goes into the
// trash's "files" folder under a free name, and "info/<that name>.trashinfo" records where it came
// from and when, which the desktop's trash brings it back by. The record is made first, under a
// name no other record has, and taken away again where the move fails. The file is reached through
// the descriptor of the folder it is in and moved by one rename, so nothing at a name another
// program may swap is moved instead.
class Trash {
  public:
    // Where the trash is found, and the time recorded; tests give their own, so nothing they do
    // reaches the real home.
    struct Environment {
        std::string home;      // $HOME
        std::string dataHome;  // $XDG_DATA_HOME; where empty or relative: "<home>/.local/share"
        uid_t uid = 0;
        std::function<DateTime()> now;           // the local time
        std::function<std::string()> mountInfo;  // the mounts, as /proc/self/mountinfo reads
    };
    // This process's: its environment, its user, the system's clock and mounts.
    static Environment ofThisProcess();

    explicit Trash(Environment environment) : env_(std::move(environment)) {}

    // Moves the file `name` (a link as itself) of the folder open at `folderFd` to the trash: the
    // home trash ("<data home>/Trash") where the file is on its file system, else the trash at the
    // top of the file's own file system ("$topdir/.Trash/$uid" where "$topdir/.Trash" is a folder
    // made for all users, sticky and no link; else "$topdir/.Trash-$uid"). Missing trash folders
    // are made, for the user alone. `shown` is the file's own place as the user knows it: the
    // record names it (made absolute in the home trash, relative to $topdir in a top-folder trash)
    // and so do errors ("Cannot move "<shown>" to the trash: <reason>").
    Status moveIn(int folderFd, const std::string& name, const std::string& shown) const;

    // For tests: runs once the record is made, just before the file is moved.
    void setBeforeMove(std::function<void()> hook) { beforeMove_ = std::move(hook); }

  private:
    Environment env_;
    std::function<void()> beforeMove_;
};

}  // namespace tess
