#include "engine/PageFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace tess {

namespace {

// Small pieces (row ends, short rows) are gathered so that a page costs few system calls; larger
// ones go out directly behind what is gathered.
constexpr std::size_t kGatherLimit = 128 * 1024;

}  // namespace

PageFile::~PageFile() {
    discard();
}

Error PageFile::failure(int err) const {
    return Error{AtomicFile::errorCode(err),
                 "Cannot write \"" + path_ + "\": " + std::generic_category().message(err)};
}

Status PageFile::open(const std::string& path) {
    discard();
    path_ = path;
    pending_.reserve(kGatherLimit);
    // The writer judges any link on the way first, so a link that may not be followed is refused
    // with its own reason before the file it leads to is looked at.
    if (Status opened = file_.open(path); !opened) {
        return opened;
    }
    // A page without write permission counts as read-only, also for a user whom the system would
    // let write anyway.
    if (const mode_t existing = file_.replacedMode(); S_ISREG(existing) && (existing & 0222) == 0) {
        file_.discard();
        return failure(EACCES);
    }
    return {};
}

Status PageFile::write(std::string_view piece) {
    if (!file_.isOpen()) {
        return failure(EBADF);
    }
    if (pending_.size() + piece.size() <= kGatherLimit) {
        pending_.append(piece);
        return {};
    }
    Status written = file_.write(pending_, piece);
    pending_.clear();
    return written;
}

Status PageFile::commit() {
    if (!file_.isOpen()) {
        return failure(EBADF);
    }
    Status saved = file_.write(pending_);
    if (saved) {
        saved = file_.commit();
    }
    pending_.clear();
    return saved;
}

void PageFile::discard() {
    file_.discard();
    pending_.clear();
}

}  // namespace tess
