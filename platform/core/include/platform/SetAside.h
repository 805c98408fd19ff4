#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/Result.h"

namespace tess {

// A file taken from its name so that what is judged is what is acted on: it is moved, under its
// own name, into a private folder made beside it (".tessaryn-aside-<hex>"), where no other
// program's rename reaches it. A file that turns out not to be the one meant is put back.
// Whatever is still aside when the object goes is put back, and the folder is removed once empty.
class SetAside {
  public:
    SetAside() = default;
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    ~SetAside();

    // Moves what stands at `path` (a link as itself) aside. Errors name the path; failedErrno()
    // tells why (ENOENT: nothing is there).
    Status take(const std::string& path);
    int failedErrno() const { return failedErrno_; }
    // Whether take() failed before the move, since no private folder could be made beside the
    // file (a full disk, a folder name too long for one more): the file is still at its name.
    bool noFolder() const { return noFolder_; }

    // Where the file is while it is aside; empty before take().
    const std::string& path() const { return aside_; }
    // Whether something still stands there.
    bool holds() const;
    // Moves the file back to its name; a file that took the name meanwhile stays, and this one
    // then stays aside, which the error tells.
    Status putBack();

    // For tests: runs in take() just before the file is moved, where another program could put a
    // file at the name.
    void setBeforeTake(std::function<void()> hook) { beforeTake_ = std::move(hook); }

  private:
    std::string original_;
    std::string folder_;  // the private folder
    std::string aside_;
    int failedErrno_ = 0;
    bool noFolder_ = false;
    std::function<void()> beforeTake_;
};

}  // namespace tess
