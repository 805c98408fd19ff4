#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "shell/FileListBox.h"

namespace tess {

// The page file the main window proposes at start-up: the next free "Image<n>.html" in the data
// folder's "Mosaics" folder (the program folder unless that is read-only), or in the data folder
// itself where there is no such folder. `File1` is left listing the folder whose pages were
// counted. Claims there that converters killed during a run left (see OutputProposal) are removed
// first, so the count does not pass over them.
std::string proposeOutputPath(FileListBox& File1, const std::string& dataFolder);

// The output name a main window proposed, and the page it wrote there. A proposal is only that:
// other windows propose the same next free number, so a run to the proposed name where a file
// stands that this window did not write goes to the next free "Image<n>.html" of the same folder
// instead. A name the user typed or chose, and the window's own page, are written over.
class OutputProposal {
  public:
    OutputProposal() = default;
    OutputProposal(const OutputProposal&) = delete;
    OutputProposal& operator=(const OutputProposal&) = delete;
    ~OutputProposal();

    // The window proposes `path`.
    void propose(std::string path);
    // The user typed or chose a name: from now on nothing is the window's proposal.
    void forget();
    const std::string& proposed() const { return proposed_; }

    // Where a run to `path` writes: `path` itself, unless it is the proposal and a file that is
    // not this window's own page stands there; then the next free number in its folder, which
    // becomes the proposal. A free name taken for a run is claimed at once by an empty file made
    // there by this window alone, so two windows running at the same time never take one name.
    // A name that cannot be claimed for another reason than a file standing there is given
    // unclaimed: the run tells why it cannot write there. An Error when no number is free.
    Result<std::string> target(const std::string& path);
    // At the moment the run's page is to take the place of the file `found` at `path` (the name
    // target() gave): nothing where the run may replace it, which is always so for a name that
    // is not the proposal; the proposal only while that file is still the window's claim as it
    // was made (the same file, still empty and unwritten) or its own page. Otherwise, as target()
    // does, the next free number in its folder, claimed and made the proposal: the file that came
    // meanwhile is kept.
    Result<std::optional<std::string>> replacing(const std::string& path, const struct stat& found);
    // After the run to `path`: the page there is this window's own when the run `wrote` it (also
    // when it was cancelled); a claim the run did not write into is removed, but only while it is
    // still at the name: a file that took its place meanwhile stays.
    void ran(const std::string& path, bool wrote);

    // For tests: runs in ran() between the look that finds the claim at its name and its removal,
    // where another program could put a file at the name.
    void setAfterLook(std::function<void()> hook) { afterLook_ = std::move(hook); }
    // For tests: runs in ran() once the claim has been taken aside, before it is removed.
    void setAfterTake(std::function<void()> hook) { afterTake_ = std::move(hook); }

  private:
    // A file as it stood once written: the same file, unchanged since.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const struct stat& st);
    static std::optional<Identity> identityOf(const std::string& path);
    // Makes the empty file at `path` and holds it; false, with errno, when it cannot be made. The
    // claim may be written by its owner whatever the umask, carries the claim mark and stays
    // locked until ran(), so a converter killed during the run leaves a claim that a later
    // proposal in the folder can tell from an empty page of the user's and remove once it is old.
    bool claim(const std::string& path);
    // Removes the claim from its name, only where the name still holds it.
    void takeBack();
    // Lets the claim go: its lock ends.
    void release();

    std::string proposed_;
    std::optional<Identity> own_;    // the page this window last wrote at the proposed name
    std::optional<Identity> claim_;  // the empty file claimed for the run under way
    std::string claimPath_;
    int claimFd_ = -1;  // open on the claim, locked, while the run goes on
    std::function<void()> afterLook_;
    std::function<void()> afterTake_;
};

}  // namespace tess
