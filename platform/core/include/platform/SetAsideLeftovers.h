#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/Result.h"

namespace tess {

// What a delete that was killed leaves beside the page it took: its private folder
// (".tessaryn-aside-<16 lower-case hex digits>", see SetAside), empty or holding the page under its
// own name, which no listing shows. A running delete holds an flock on that folder for as long as
// the folder exists, so one whose lock can be taken is nobody's any more. Only such a folder of
// this user's, a real folder (no link) on the folder's own file system, is touched; everything in
// it is reached through descriptors held open, never through a name another user could swap.
class SetAsideLeftovers {
  public:
    struct Outcome {
        enum class Kind {
            MovedBack,  // the page is at its name again: `path`
            Kept,       // its name is taken (or the move failed): it stays at `path`
            Removed,    // the leftover folder `path`, once empty, is gone
        };
        Kind kind;
        std::string path;
        // Kept: the page's own place, and why it is not there.
        std::string place;
        std::string reason;
    };

    // Whether `name` is exactly a set-aside folder's name.
    static bool isFolderName(std::string_view name);

    // Whether the folder holds a leftover folder of this user's with something in it: a page a
    // resolve() may bring back.
    static bool holdsAny(const std::string& folder);

    // Resolves the leftovers of the folder: each one's entries go back to their names where those
    // are free, and the folder goes once empty. What stays is reported the first time this object
    // meets it only, so a window that keeps the object tells the user once. An error only where
    // the folder itself cannot be opened.
    Result<std::vector<Outcome>> resolve(const std::string& folder);

  private:
    // The kept entries reported already: the leftover folder's device and inode, and the name.
    std::set<std::tuple<dev_t, ino_t, std::string>> told_;
};

}  // namespace tess
