#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/AbandonedFiles.h"
#include "platform/PathWalk.h"
#include "platform/Result.h"

namespace tess {

// A file written so that a failure never destroys what was there: the bytes go to a new file
// beside the target, which takes the target's place only in commit(). Where the file system has
// anonymous files the new file has no name until commit() gives it one
// ("~<name>.tessaryn-<16 hex digits>") and at once renames it over the target, so a writer that is
// killed leaves nothing behind. Elsewhere the new file has that name from the start, made for its
// owner alone, and each open removes what killed writers of the same target left, which the
// writer's mark proves its own (see AbandonedFiles).
// The new file keeps the replaced one's permissions and owner where it can keep the owner (see
// newFileMode()). A symbolic link is followed where PathWalk::mayFollow() lets it, each link of a
// chain and each link on the way to a folder: the file it points at is replaced and the link
// stays. A link that may not be followed, or that cannot be (no right to enter a folder on the
// way, a missing folder, a loop), refuses the open before anything is made and stays. A link that
// leads nowhere (its target is missing in a folder that is there) is replaced itself. Another
// user's file or link in a folder with the sticky bit, which the system would not let the new
// file replace, is refused at the open. A pipe, device or socket at the path is written into
// instead, since replacing it would destroy the node, where PathWalk::mayWriteInto() lets it; it
// is opened without being cut and must then be the very node the walk judged. A pipe that nobody
// reads fails the open at once instead of waiting for a reader.
//
// Errors carry the code for the system's reason and read `Cannot write "<path>": <reason>`; a
// refused link's reason names the link and its owner, and a link that cannot be followed or
// replaced is named beside the system's reason. Callers read failedStep() and failedErrno() to
// tell failures apart; the reason of a failure at a link (Step::Link), a refused replacement in a
// sticky folder or a node that changed is told by no errno.
class AtomicFile {
  public:
    // What the last failure was doing.
    enum class Step {
        None,
        Name,      // the path is empty
        Folder,    // a directory is at the path
        Open,      // the pipe or device at the path would not open
        ReadOnly,  // the file at the path may not be written
        Create,    // the new file beside the target could not be made
        Write,     // writing or closing failed, or nothing was open
        Rename,    // the new file could not take the target's place
        Link,      // a symbolic link on the way may not or cannot be followed, or one that
                   // leads nowhere could not be replaced, or another user's pipe, socket or
                   // device may not be written into: the reason names it
        Changed,   // the pipe, socket or device the walk judged was no longer at the name when
                   // it was opened
    };

    // Named: the new file always has its name from the start, as where the file system has no
    // anonymous files.
    enum class NewFile { AnonymousWherePossible, Named };

    explicit AtomicFile(NewFile newFile = NewFile::AnonymousWherePossible);
    // `user` is whom the links are judged for (the effective user by default), so a test can make
    // a link of its own stand for another user's.
    AtomicFile(NewFile newFile, uid_t user) : newFile_(newFile), user_(user) {}
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();  // discards what was not committed

    // Refuses an empty path, a directory, a file that may not be written and a symbolic link that
    // may not be followed before anything is made. Discards whatever was open before.
    Status open(const std::string& path);
    // A failed write discards the file at once, so nothing half-written can be committed.
    Status write(std::string_view bytes);
    // Both pieces in order, in one system call where the system takes them whole.
    Status write(std::string_view first, std::string_view second);
    // Flushes the file to the disk, closes it and puts it in place of the target, then flushes the
    // folder, so after a crash the path holds the old file or the new one (a pipe or device is
    // only closed).
    Status commit();
    // Closes and removes the new file; the target keeps what it had.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    // The new file (or the node written into) while open, for a caller that gives it attributes
    // before commit(); -1 when nothing is open. It stays the writer's.
    int descriptor() const { return fd_; }
    // The mode of the file the open found at the path (links followed), 0 where there was none.
    mode_t replacedMode() const { return replacedMode_; }

    // What commit() does with the file it finds at the name it is about to replace.
    struct Verdict {
        enum class Kind {
            Replace,    // the new file takes its place
            Refuse,     // nothing is written: commit() fails (Step::Changed) with `reason`
            Elsewhere,  // the new file takes the name `path` instead, which must be in the same
                        // folder; what stands there is checked in the same way
        };
        Kind kind = Kind::Replace;
        std::string reason;
        std::string path;
    };
    // Runs in commit() with the file at the name at that moment: `found` its status (null where
    // nothing is there), `fd` that file open for reading (-1 where it could not be opened, as a
    // symbolic link). Commits with a check hold the user's commit lock of the target's folder
    // (see CommitLock) from the check until their rename is done, so a check and the rename it
    // allows are one step against every other such commit of the user's programs in the folder,
    // and a writer that waited checks the file that then stands at the name. Only the check and
    // the rename are done under the lock, never the writing of the file. The lock is nothing
    // another user can hold, and a commit waits for it only a moment: one that does not get it
    // (a stalled program of the user's holds it, or there is no private folder for it) makes its
    // check all the same, only not as one step with the rename.
    using CommitCheck = std::function<Verdict(int fd, const struct stat* found)>;
    void setCommitCheck(CommitCheck check) { commitCheck_ = std::move(check); }

    // For tests: runs in open() between the walk and the use of what it found, where another
    // process could change the folders.
    void setAfterWalk(std::function<void()> hook) { afterWalk_ = std::move(hook); }
    // For tests: runs in commit() between a check that lets the new file take the name and the
    // rename, under the commit lock.
    void setAfterCheck(std::function<void()> hook) { afterCheck_ = std::move(hook); }
    Step failedStep() const { return failedStep_; }
    int failedErrno() const { return failedErrno_; }

    // The error code for a create, write or rename that failed with `err`; the other writers of
    // files use it too, so one failure gets one code everywhere.
    static int errorCode(int err);
    // The mode of a new file that replaces one of mode `replaced`: that mode where the new file
    // kept the replaced one's owner and group (the user's own file, or any for root), since the
    // owner chose it; where the owner is kept but not the group, that mode without set-group-ID
    // and with the group's rights cut to others'; else, where another user's file is replaced
    // and that user could have chosen the mode to reach the new file, the usual mode of the
    // user's new files.
    static mode_t newFileMode(mode_t replaced, bool ownerKept, bool groupKept, mode_t umask);
    // Writes every byte of `first`, then of `second`, retrying short and interrupted writes.
    // Returns 0 or the errno of the failure.
    static int writeAll(int fd, std::string_view first, std::string_view second = {});

    // Removes from `folder` the new files that writers of the target `name` left when they were
    // killed (see AbandonedFiles). A writer without anonymous files calls it at each open.
    static void removeAbandoned(const std::string& folder, const std::string& name) {
        AbandonedFiles::removeFor(folder, name);
    }
    // The same for every target that is in the folder; a writer with anonymous files calls it at
    // its first open in a folder.
    static void removeAbandonedBesideTargets(const std::string& folder) {
        AbandonedFiles::removeBesideTargets(folder);
    }
    static constexpr long kAbandonedAfterSeconds = AbandonedFiles::kAfterSeconds;

  private:
    // What fd_ is.
    enum class Kind { None, Special, Anonymous, Named };

    Error fail(Step step, int err);
    Error failAtLink(Step step, int err);
    Error changed();
    Status resolve(const std::string& path, struct stat& entry, bool& exists);
    Status openSpecial(const struct stat& judged);
    Status checkReplaceable(const struct stat& entry);
    int createNamed();
    int giveName();
    Status putInPlace();

    NewFile newFile_;
    uid_t user_;
    std::string path_;    // as the caller gave it, for messages
    int dirFd_ = -1;      // the folder of the file commit() replaces (symbolic links followed)
    std::string folder_;  // that folder's name
    std::string target_;  // the name of that file in its folder
    std::string temp_;    // the new file's name in that folder while it has one
    std::string danglingLink_;  // target_ as a link that leads nowhere, for messages
    int fd_ = -1;
    // target_ is the named file's own link, which only the system can follow (see PathWalk).
    bool followNamed_ = false;
    Kind kind_ = Kind::None;
    bool marked_ = false;  // fd_ carries AbandonedFiles::kMark
    Step failedStep_ = Step::None;
    int failedErrno_ = 0;
    mode_t replacedMode_ = 0;
    std::function<void()> afterWalk_;
    std::function<void()> afterCheck_;
    CommitCheck commitCheck_;
};

}  // namespace tess
