/*
 * A test shell that records every open, start and delete request and answers with preset results.
 * Each deletion first runs the onDelete_ hook and picks a result; only when that result is true
 * and removesFiles_ is set are files really removed through FileDeletion, with trash_ when the
 * call asks for the trash and one is set, otherwise noTrash_.
 */
#include "platform/testing/RecordingShell.h"

#include "platform/FileDeletion.h"

namespace tess::testing {

Status RecordingShell::open(const std::string& target) {
    opened_.push_back(target);
    return openResult_;
}

Status RecordingShell::openFile(const std::string& path) {
    // Also goes into opened_, so open and openFile calls both show up there.
    opened_.push_back(path);
    openedFiles_.push_back(path);
    return openResult_;
}

Status RecordingShell::start(const std::string& program, const std::string& argument) {
    started_.push_back({program, argument});
    return startResult_;
}

Status RecordingShell::deleteFile(const std::string& path, bool toTrash) {
    deleted_.push_back({path, toTrash});
    bool go = false;
    if (Status result = prepared(toTrash, go); !go) {
        return result;
    }
    const bool trashed = toTrash && trash_;
    return FileDeletion::byPath(path, trashed, trashed ? *trash_ : noTrash_);
}

Status RecordingShell::deleteMovedFile(int folderFd, const std::string& name,
                                       const std::string& from, bool toTrash) {
    // The original path from is recorded, not the moved name.
    deleted_.push_back({from, toTrash});
    bool go = false;
    if (Status result = prepared(toTrash, go); !go) {
        return result;
    }
    const bool trashed = toTrash && trash_;
    return FileDeletion::at(folderFd, name, from, trashed, trashed ? *trash_ : noTrash_);
}

Status RecordingShell::prepared(bool toTrash, bool& go) {
    if (onDelete_)
        onDelete_();
    // For trash requests trashResult_, when set, overrides deleteResult_.
    const Status& result = toTrash && trashResult_ ? *trashResult_ : deleteResult_;
    go = result && removesFiles_;
    return result;
}

}  // namespace tess::testing
