#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Result.h"

namespace tess {

// A file taken from its name so that what is judged is what is acted on: it is moved, under its
// own name, into a private folder made beside it (".tessaryn-aside-<hex>"), where no other
// program's rename reaches it. A file that turns out not to be the one meant is put back.
// Whatever is still aside when the object goes is put back, and the folder is removed once empty.
//
// From the move on, the file is reached only through descriptors held open (of the private folder
// and of the file's own folder), never through a name: in a folder where others may rename
// entries, the private folder's name may come to mean something else. The private folder is held
// locked (flock) while the object lives, which tells a running delete's folder from one that a
// killed program left.
class SetAside {
  public:
    // What a private folder's name begins with; 16 lower-case hex digits follow.
    static constexpr std::string_view kFolderPrefix = ".tessaryn-aside-";

    SetAside() = default;
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    ~SetAside();

    // Moves what stands at `path` (a link as itself) aside. Errors name the path; failedErrno()
    // tells why (ENOENT: nothing is there).
    Status take(const std::string& path);
    int failedErrno() const { return failedErrno_; }
    // Whether take() failed before the move, since no private folder could be made beside the
    // file (a full disk, say): the file is still at its name.
    bool noFolder() const { return noFolder_; }

    // Where the file is while it is aside, for messages; empty before take(). Never used to reach
    // the file.
    std::string path() const;
    // The private folder, open and locked, and the file's name in it; -1 before take().
    int folderFd() const { return folderFd_; }
    const std::string& name() const { return name_; }
    // The folder the file was taken from, open; -1 before take().
    int fromFd() const { return fromFd_; }

    // Whether something is still aside, and its status (a link as itself).
    bool holds() const;
    bool status(struct stat& st) const;
    // Opens what is aside, never following a link; -1 with errno on failure.
    int open(int flags) const;
    // Deletes what is aside for good.
    Status remove();
    // Moves the file back to its name; a file that took the name meanwhile stays, and this one
    // then stays aside, which the error tells.
    Status putBack();

    // For tests: runs in take() just before the file is moved, where another program could put a
    // file at the name.
    void setBeforeTake(std::function<void()> hook) { beforeTake_ = std::move(hook); }
    // For tests: runs in take() just after the file is moved, as another user may swap the private
    // folder's name the moment the file is in.
    void setAfterTake(std::function<void()> hook) { afterTake_ = std::move(hook); }

    // Removes the empty folder `name` of the folder open at `parentFd` only while that name still
    // means the folder open at `folderFd`: a folder cannot be removed through its descriptor, and
    // another may have been put at the name. Whether it went.
    static bool removeFolder(int parentFd, const std::string& name, int folderFd);

  private:
    Status makeFolder();

    std::string original_;
    std::string from_;        // the file's folder
    std::string folderName_;  // the private folder's name in it
    std::string name_;
    int fromFd_ = -1;
    int folderFd_ = -1;
    bool taken_ = false;
    int failedErrno_ = 0;
    bool noFolder_ = false;
    std::function<void()> beforeTake_;
    std::function<void()> afterTake_;
};

}  // namespace tess
