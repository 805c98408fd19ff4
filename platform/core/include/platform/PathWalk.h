#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>

namespace tess {

// Where a path leads for a writer that replaces the file at it: the folder (open, every symbolic
// link on the way followed) and the name in it. The walk goes a part at a time from folder
// descriptor to folder descriptor and never lets the system follow a link: each link met is judged
// by mayFollow() and its target walked in its place. A link on the way to the named file's folder
// must pass. A chain of links at the named file itself must pass only where it leads to
// something; one whose target is missing in a folder that is there leads nowhere and is not
// followed: the place is its first link's, which the writer then replaces. Any other failure to
// follow that chain (no right to enter a folder on the way, a missing folder, a file used as a
// folder, a loop) stops the walk for the system's reason and names the link, which is kept, as the
// system would keep it. A pipe, socket or device at the end is judged by mayWriteInto().
class PathWalk {
  public:
    // Whether a symbolic link may be followed: the user's own or root's. Anyone else's could have
    // been put where the user's save passes (in a folder that user may write, or a folder of
    // theirs moved into the user's way) to turn a write at its name into one of the user's own
    // files.
    static bool mayFollow(uid_t linkOwner, uid_t user);

    // Whether a pipe, socket or device at the path may be written into: the user's own or root's;
    // another user's only where it stands in a folder of root's that nobody else may write (its
    // mode gives no write to group or others; ACLs are not read), since root put it there (another
    // user's terminal that /dev/stdout leads to after a change of user is one). Anywhere else it
    // could be anyone's trap for the bytes.
    static bool mayWriteInto(uid_t nodeOwner, uid_t folderOwner, mode_t folderMode, uid_t user);

    // The user's name where the system knows one, else "uid <number>", for messages.
    static std::string userName(uid_t user);
    // How a message names the owner of what it refuses where that is not the user:
    // "another user (<userName>)".
    static std::string anotherUser(uid_t user);

    // Why a walk found no place to write.
    enum class Stop {
        None,
        Folder,  // the path names a folder
        System,  // a part could not be reached, for the system's reason failedErrno()
        Link,    // a symbolic link may not or cannot be followed (one that took a folder's place
                 // on the way after the look included), or a pipe, socket or device may not be
                 // written into: reason() names it and tells why
    };

    // `user` is whom the links are judged for.
    explicit PathWalk(uid_t user) : user_(user) {}
    PathWalk(const PathWalk&) = delete;
    PathWalk& operator=(const PathWalk&) = delete;
    ~PathWalk();

    // For tests: runs after each part of the path is looked at (whether something was there or
    // not) and before it is used, where another process could change the folders.
    void setAfterLook(std::function<void(const std::string& part)> hook) {
        afterLook_ = std::move(hook);
    }

    // Walks `path`, which is not empty. False where it stops short of a place.
    bool walk(const std::string& path);

    Stop stopped() const { return stopped_; }
    int failedErrno() const { return failedErrno_; }
    // Where the walk stopped at a link, why, without the path that was walked.
    const std::string& reason() const { return reason_; }

    // The place: the folder's descriptor (the walk's until taken), its name as the system tells it,
    // and the name in it, which is the named file's own link where only the system can follow it
    // (systemFollows(): through a descriptor's entry in /proc, as /dev/stdout leads to a pipe).
    int takeFolder();
    const std::string& folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // Whether something is at the name, and its status.
    bool exists() const { return exists_; }
    const struct stat& entry() const { return entry_; }
    bool systemFollows() const { return systemFollows_; }
    // The named file's own link, as the system names it, where it leads nowhere and the place is
    // its own; empty otherwise.
    const std::string& danglingLink() const { return danglingLink_; }

  private:
    bool fail(Stop stop, int err);
    void refuse(const std::string& link, const struct stat& linkInfo);
    void refuseSwapped(const std::string& link, const struct stat& linkInfo);
    void refuseNode(const std::string& folder, const std::string& node, const struct stat& nodeInfo,
                    const struct stat& folderInfo);

    uid_t user_;
    Stop stopped_ = Stop::None;
    int failedErrno_ = 0;
    std::string reason_;
    int dirFd_ = -1;
    std::string folder_;
    std::string name_;
    bool exists_ = false;
    struct stat entry_ {};
    bool systemFollows_ = false;
    std::string danglingLink_;
    std::function<void(const std::string&)> afterLook_;
};

}  // namespace tess
