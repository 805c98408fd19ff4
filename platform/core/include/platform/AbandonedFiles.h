#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tess {

// The names the atomic writer gives its new files ("~<name>.tessaryn-<16 hex digits>" beside the
// target <name>), their mark, and the clean-up of those that writers left when they were killed:
// only a plain file with a name the writer gives that target and the writer's mark, of this user,
// with no other link, that no writer holds (a writer locks its new file while it lives) and that
// nobody has written for kAfterSeconds. Anything else is never touched: where the file system
// keeps the mark, a name alone proves nothing, since a person or another program may choose any
// name. Only where the file system refuses user extended attributes altogether (exFAT, FAT, many
// network shares), so that no file there can carry the mark, does the name stand for it: the
// program's word and 16 random digits are not a name anyone else gives. The same holds for the
// empty files that hold a name until what is written takes their place (claims), under another
// value of the mark, except that no name stands for the mark: they have names a user gives too.
class AbandonedFiles {
  public:
    static constexpr long kAfterSeconds = 5 * 60;
    // The extended attribute that marks a new file as the writer's.
    static constexpr const char* kMark = "user.tessaryn.unfinished";

    // A fresh name for a new file that is to replace `target`.
    static std::string newName(const std::string& target);
    // The target name that a name newName() gives stands for, "page.html" for
    // "~page.html.tessaryn-0123456789abcdef" (cut as a long target's name is cut); empty for any
    // other name.
    static std::string_view targetOf(std::string_view entry);

    // Sets the mark on the new file open at `fd`, before it has a name where it can. False where
    // the file system keeps no user extended attributes.
    static bool mark(int fd);
    // Takes the mark off the file, once it has its final name.
    static void unmark(int fd);

    // Marks the file open at `fd` as a claim: an empty file that holds a name for a file still to
    // be written, and that its holder locks for as long as it may write there. False where the
    // file system keeps no user extended attributes.
    static bool markClaim(int fd);
    // For tests: where another program could put a file at a claim's name while the sweep acts
    // on it, each given the claim's path: after the look that finds an abandoned claim there, and
    // after what is there has been taken aside, before it is judged.
    struct SweepHooks {
        std::function<void(const std::string& path)> afterLook;
        std::function<void(const std::string& path)> afterTake;
    };
    // Removes from the folder the claims that holders left when they were killed: an empty plain
    // file of this user with a name `claimName` takes, the claim mark and no other link, that no
    // holder locks and that nobody has written for kAfterSeconds. A page may be renamed onto such
    // a name at any moment, so a claim is judged once it is taken aside from its name (see
    // SetAside), and anything else there goes back. Where the file system keeps no user
    // attributes nothing is removed: an empty file under a name the user may give as well is
    // proven nobody's by no name.
    static void removeClaims(const std::string& folder,
                             const std::function<bool(std::string_view)>& claimName,
                             const SweepHooks& hooks = {});

    // Removes from the folder what killed writers of the target `name` left; a writer without
    // anonymous files calls it at each open.
    static void removeFor(const std::string& folder, const std::string& name);
    static void removeFor(int folderFd, const std::string& name);
    // The same for every target that is in the folder.
    static void removeBesideTargets(const std::string& folder);
    static void removeBesideTargets(int folderFd);
    // removeBesideTargets() at the first call for the folder in this run: a writer with anonymous
    // files leaves a named file only where it was killed between naming and renaming.
    static void removeBesideTargetsOnce(int folderFd, const std::string& folder);
};

}  // namespace tess
