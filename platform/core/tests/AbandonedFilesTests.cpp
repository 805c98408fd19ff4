/*
 * Tests how AbandonedFiles names a writer's new files, recognises them again and sweeps away the
 * ones a killed writer or run left behind, using real files in temporary folders. Each test builds
 * one situation per case in a fresh folder, runs a sweep (removeFor, removeBesideTargets or
 * removeClaims), and compares the folder's names before and after. Files are aged with makeOld,
 * marked with the writer's extended attribute or the claim mark, held with flock, or given second
 * names to cover each rule that keeps a file. Cases that need a mark are skipped where the
 * folder's file system refuses user attributes, and separate tests mount ramfs and exFAT to check
 * the rules that hold without any mark.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/AbandonedFiles.h"
#include "platform/AtomicFile.h"
#include "platform/testing/AttributelessMount.h"
#include "platform/testing/FilesIn.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::AttributelessFileSystem;
using testing::filesIn;
using testing::onAttributelessFileSystem;
using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

// One minute past AbandonedFiles::kAfterSeconds, so a file aged by kOld is past that age even
// after the test has run for some seconds.
constexpr long kOld = AbandonedFiles::kAfterSeconds + 60;
constexpr const char* kNoAttributes =
    "the file system of the temporary folder keeps no user extended attributes, so no leftover "
    "can carry the writer's mark";

// Sets the file's times (not following a link) to `seconds` ago.
void makeOld(const std::string& path, long seconds) {
    // Both the access and modification times get the same moment; AT_SYMLINK_NOFOLLOW ages a link
    // itself, which the link cases need so that only the link, not its target, looks old.
    const timespec then{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Gives the file or folder the mark the writer gives its new files.
void markAsTheWriters(const std::string& path) {
    // Every marked case relies on this assertion, so on a file system without user attributes the
    // callers check keepsUserAttributes first instead of failing here.
    ASSERT_EQ(::setxattr(path.c_str(), AbandonedFiles::kMark, "1", 1, 0), 0) << path;
}

// Probes the folder's file system by setting a user attribute on an empty scratch file and
// removing the file again; false means no file there can carry the writer's or the claim mark.
bool keepsUserAttributes(const TempFolder& dir) {
    const std::string probe = dir.write(".probe", "");
    const bool kept = ::setxattr(probe.c_str(), "user.tessaryn.probe", "1", 1, 0) == 0;
    fs::remove(probe);
    return kept;
}

// Checks that newName and targetOf are inverse within the NAME_MAX limit and that targetOf rejects
// every name not in the writer's exact form.
TEST(AbandonedFiles, ANewFilesNameStandsForItsTargetAndFitsTheFolder) {
    // The longest target name that is not cut.
    constexpr std::size_t kRoom = NAME_MAX - 2 - 25;
    // kRoom - 1 letters followed by two escaped bytes, so cutting at kRoom bytes would fall
    // between those two bytes; the expected result keeps kRoom - 1 letters, dropping both.
    const std::string accented = std::string(kRoom - 1, 'a') + "\xc3\xa9.html";
    struct Case {
        std::string target;
        std::string stands;  // what targetOf() gives for the new name
    };
    // With NAME_MAX at 255 on Linux, kRoom is 228: a target of 228 letters comes back whole, and
    // one of 229 comes back cut to 228.
    const Case cases[] = {
        {"page.html", "page.html"},
        {"~page.html.tessaryn-0123456789abcdef", "~page.html.tessaryn-0123456789abcdef"},
        {std::string(kRoom, 'a'), std::string(kRoom, 'a')},
        {std::string(kRoom + 1, 'a'), std::string(kRoom, 'a')},
        // Cut so the name fits, never inside a character.
        {accented, std::string(kRoom - 1, 'a')},
    };
    // A name made for a target that is itself a writer's name still stands for that whole target,
    // so nesting is not unwrapped.
    for (const Case& c : cases) {
        const std::string name = AbandonedFiles::newName(c.target);
        EXPECT_LE(name.size(), std::size_t{NAME_MAX}) << name;
        EXPECT_EQ(AbandonedFiles::targetOf(name), c.stands) << name;
        // A second call for the same target must give another name, so two writers of one target
        // never share a new file.
        EXPECT_NE(AbandonedFiles::newName(c.target), name) << "each name is fresh";
    }
    // Names a person or another program gives, and older writers' names.
    for (const char* other :
         {"page.html", "~page.html", "~budget.xls.20240115", "~budget.xls.deadbeef",
          "~photos.12345678", "~page.html.tessaryn-0123456789ABCDEF",
          "~page.html.tessaryn-0123456789abcde", "~page.html.tessaryn-0123456789abcdef0",
          "~page.html.tessaryx-0123456789abcdef", "page.html.tessaryn-0123456789abcdef",
          "~.tessaryn-0123456789abcdef"}) {
        // Upper-case digits, 15 or 17 digits, another word, a missing tilde or an empty target all
        // give the empty string, meaning the name is not the writer's.
        EXPECT_EQ(AbandonedFiles::targetOf(other), "") << other;
    }
}

// Every sweep in a folder of the user's files: only a leftover with the writer's name and mark,
// the user's alone, that nobody holds or has written for a while goes.
TEST(AbandonedFiles, OnlyALeftoverWithTheWritersNameAndMarkIsRemoved) {
    // The name newName's form gives for the target page.html, used by every case that should be
    // recognised for it.
    const std::string kName = "~page.html.tessaryn-0123456789abcdef";
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const std::string& path)> make;
        // Cases with this set are counted as not run where the mark cannot be stored, rather than
        // failing.
        bool marked;          // the case needs the writer's mark
        bool removedForPage;  // by the sweep for the target "page.html"
        bool removedBeside;   // by the sweep for every target in the folder
    };
    // A leftover under the given name that is old but carries no mark.
    const auto oldFile = [](const std::string& path) {
        writeFileContents(path, "left");
        makeOld(path, kOld);
    };
    const auto marked = [&](const std::string& path) {
        writeFileContents(path, "left");
        markAsTheWriters(path);
        makeOld(path, kOld);
    };
    // Each case runs under both sweeps; removeFor reaches only leftovers of page.html, while
    // removeBesideTargets also reaches budget.xls's, and neither touches a leftover whose target
    // file does not exist.
    const std::vector<Case> cases = {
        {"abandoned by a killed writer", kName, marked, true, true, true},
        {"another target's abandoned file", "~budget.xls.tessaryn-0123456789abcdef", marked, true,
         false, true},
        {"a target that is gone", "~gone.html.tessaryn-0123456789abcdef", marked, true, false,
         false},
        {"written a moment ago", kName,
         [](const std::string& path) {
             writeFileContents(path, "left");
             markAsTheWriters(path);
         },
         true, false, false},
        {"the writer's name without its mark", kName, oldFile, false, false, false},
        {"a dated backup", "~budget.xls.20240115", oldFile, false, false, false},
        {"a word in hex digits", "~budget.xls.deadbeef", oldFile, false, false, false},
        {"beside a folder", "~photos.12345678", oldFile, false, false, false},
        {"an older writer's name, marked", "~page.html.0123abcd", marked, true, false, false},
        {"upper-case digits, marked", "~page.html.tessaryn-0123456789ABCDEF", marked, true, false,
         false},
        {"no tilde, marked", "page.html.tessaryn-0123456789abcdef", marked, true, false, false},
        {"a link to a marked file", kName,
         [&](const std::string& path) {
             // The marked, aged file sits at the -target name, and only the link has the writer's
             // name; the link is then aged itself so that age alone does not keep it.
             marked(path + "-target");
             fs::create_symlink(path + "-target", path);
             makeOld(path, kOld);
         },
         true, false, false},
        {"a marked folder", kName,
         [](const std::string& path) {
             // A folder with the name, the mark and the age stays: only regular files are
             // leftovers.
             fs::create_directory(path);
             markAsTheWriters(path);
             makeOld(path, kOld);
         },
         true, false, false},
        {"a pipe", kName,
         [](const std::string& path) {
             // A pipe stays even though it is old; the case also shows the sweep does not block
             // opening a FIFO with no writer.
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
             makeOld(path, kOld);
         },
         false, false, false},
        {"a marked file with a second name", kName,
         [&](const std::string& path) {
             // The file is marked and aged before the hard link is made, so only its link count of
             // two keeps it.
             marked(path);
             fs::create_hard_link(path, path + "-second");
         },
         true, false, false},
    };
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> sweeps = {
        {"for page.html",
         [](const std::string& folder) { AbandonedFiles::removeFor(folder, "page.html"); }},
        {"beside every target",
         [](const std::string& folder) { AbandonedFiles::removeBesideTargets(folder); }},
    };
    // Counts skipped marked cases so the unmarked ones still run and a single skip is reported at
    // the end.
    int unmarkable = 0;
    for (std::size_t sweep = 0; sweep < sweeps.size(); ++sweep) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + sweeps[sweep].first);
            // A fresh folder per case and sweep, so one case's files never change another's
            // result.
            TempFolder dir("tess-abandoned");
            if (c.marked && !keepsUserAttributes(dir)) {
                ++unmarkable;
                continue;
            }
            // The targets and a photos folder sit beside every leftover, so a leftover whose
            // target exists can be told from one whose target is gone.
            for (const char* target : {"page.html", "budget.xls"}) {
                dir.write(target, "kept");
            }
            fs::create_directory(dir.file("photos"));
            c.make(dir.file(c.name));
            // Names are taken after making the case, so the expected list contains everything the
            // case made (links, -target and -second files) and only the case's own name may
            // disappear.
            const std::vector<std::string> before = dir.names();
            sweeps[sweep].second(dir.path());
            std::vector<std::string> expected = before;
            if (sweep == 0 ? c.removedForPage : c.removedBeside) {
                std::erase(expected, c.name);
            }
            EXPECT_EQ(dir.names(), expected);
        }
    }
    // The unmarked cases have already passed or failed by this point; the skip only records that
    // the marked ones were not run.
    if (unmarkable > 0) {
        GTEST_SKIP() << unmarkable << " cases with the mark not run: " << kNoAttributes;
    }
}

// A leftover that meets every other rule but is under an exclusive flock must stay, and goes once
// the lock is released.
TEST(AbandonedFiles, ALeftoverAWriterStillHoldsStays) {
    TempFolder dir("tess-abandoned");
    if (!keepsUserAttributes(dir)) {
        GTEST_SKIP() << kNoAttributes;
    }
    const std::string held = dir.file("~page.html.tessaryn-0123456789abcdef");
    writeFileContents(held, "left");
    markAsTheWriters(held);
    makeOld(held, kOld);
    // The lock belongs to this open file description, so closing fd is what releases it for the
    // second sweep.
    const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock is taken in this same process, so the sweep must respect flock even from its own
    // process.
    AbandonedFiles::removeFor(dir.path(), "page.html");
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    AbandonedFiles::removeFor(dir.path(), "page.html");
    EXPECT_FALSE(fs::exists(held));
}

// Writes `bytes` as the file at `path` and gives it the claim mark.
void claimAt(const std::string& path, std::string_view bytes) {
    // The bytes are written before the mark, so a claim with content is marked too and must still
    // be kept for its content.
    writeFileContents(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The claim mark is set through a descriptor; the file is opened read-only, so setting it
    // needs no write access to the file.
    EXPECT_TRUE(AbandonedFiles::markClaim(fd));
    ::close(fd);
}

// The predicate removeClaims is given to tell which names a run may claim; page.html fails it,
// which the last claims case relies on.
bool claimNames(std::string_view name) {
    return name.starts_with("Image");
}

// An empty file that holds a page's name for a run: only one that carries the claim mark, that no
// run holds and that nobody has written for a while is what a killed run left.
TEST(AbandonedFiles, OnlyAnOldEmptyMarkedClaimNoRunHoldsIsRemoved) {
    // A name the predicate accepts, so only the file's own state decides each case.
    const std::string kName = "Image1.html";
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const std::string& path, std::vector<int>& held)> make;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"left by a killed run", kName,
         [&](const std::string& path, std::vector<int>&) {
             claimAt(path, "");
             makeOld(path, kOld);
         },
         true},
        {"an empty page of the user's", kName,
         [](const std::string& path, std::vector<int>&) {
             writeFileContents(path, "");
             makeOld(path, kOld);
         },
         false},
        {"empty with a save's mark", kName,
         [](const std::string& path, std::vector<int>&) {
             writeFileContents(path, "");
             markAsTheWriters(path);
             makeOld(path, kOld);
         },
         false},
        {"written into", kName,
         [&](const std::string& path, std::vector<int>&) {
             claimAt(path, "page");
             makeOld(path, kOld);
         },
         false},
        {"claimed a moment ago", kName,
         [&](const std::string& path, std::vector<int>&) { claimAt(path, ""); }, false},
        {"held by a run", kName,
         [&](const std::string& path, std::vector<int>& held) {
             claimAt(path, "");
             makeOld(path, kOld);
             // The descriptor is kept in held and closed only after the check, so the lock stays
             // in place while the sweep runs.
             held.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
             ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
         },
         false},
        {"with a second name", kName,
         [&](const std::string& path, std::vector<int>&) {
             claimAt(path, "");
             makeOld(path, kOld);
             // The hard link gives the claim a link count of two, which keeps it.
             fs::create_hard_link(path, path + "-second");
         },
         false},
        {"under a name the caller does not give", "page.html",
         [&](const std::string& path, std::vector<int>&) {
             claimAt(path, "");
             makeOld(path, kOld);
         },
         false},
    };
    // Each case gets its own folder, so the held descriptors and links of one never meet another's
    // sweep.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("tess-claims");
        if (!keepsUserAttributes(dir)) {
            // GTEST_SKIP returns from the whole test, so no later case runs once one folder
            // refuses attributes.
            GTEST_SKIP() << kNoAttributes;
        }
        std::vector<int> held;
        c.make(dir.file(c.name), held);
        const std::vector<std::string> before = dir.names();
        AbandonedFiles::removeClaims(dir.path(), claimNames);
        std::vector<std::string> expected = before;
        if (c.removed) {
            std::erase(expected, c.name);
        }
        EXPECT_EQ(dir.names(), expected);
        for (const int fd : held) {
            ::close(fd);
        }
    }
}

// Another program renames its page onto the name of a claim a killed run left while the sweep
// removes that claim: the page stays, at its name wherever that is still free, and the sweep
// leaves nothing of its own.
TEST(AbandonedFiles, APageRenamedOntoAnOldClaimWhileItIsSweptStays) {
    // The bytes go to a .new file first and are renamed onto the claim's name, so the other
    // program's page replaces the name in one step, as a real save would.
    const auto renameOnto = [](const std::string& path, std::string_view bytes) {
        const std::string made = path + ".new";
        writeFileContents(made, bytes);
        ASSERT_EQ(::rename(made.c_str(), path.c_str()), 0) << path;
    };
    const auto page = [&](const std::string& path) { renameOnto(path, "theirs"); };
    const auto nothing = [](const std::string&) {};
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> afterLook;
        std::function<void(const std::string& path)> afterTake;
        std::vector<std::string> left;
    };
    // Each entry of left is a name with its contents after =, or a folder ending in /, with *
    // matching the random part of the sweep's aside folder.
    const Case cases[] = {
        {"nothing comes meanwhile", nothing, nothing, {}},
        {"a page after the look", page, nothing, {"Image1.html=theirs"}},
        {"an old empty page of the user's after the look",
         [&](const std::string& path) {
             renameOnto(path, "");
             makeOld(path, kOld);
         },
         nothing,
         {"Image1.html="}},
        {"a page once the claim is taken aside", nothing, page, {"Image1.html=theirs"}},
        // The page cannot go back: it waits aside, where a later clean-up finds it.
        {"a page after the look, and a third file once the page is taken aside",
         page,
         [](const std::string& path) { writeFileContents(path, "third"); },
         {".tessaryn-aside-*/", ".tessaryn-aside-*/Image1.html=theirs", "Image1.html=third"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("tess-claims");
        if (!keepsUserAttributes(dir)) {
            GTEST_SKIP() << kNoAttributes;
        }
        const std::string path = dir.file("Image1.html");
        claimAt(path, "");
        makeOld(path, kOld);
        int looks = 0;
        // The third argument hooks in two callbacks: the first runs after the sweep has looked at
        // the candidate, the second after it has taken the claim aside, letting each case act in
        // those gaps.
        AbandonedFiles::removeClaims(dir.path(), claimNames,
                                     {[&](const std::string& at) {
                                          ++looks;
                                          c.afterLook(at);
                                      },
                                      c.afterTake});
        // Only Image1.html is in the folder, so exactly one look proves the sweep visited the
        // claim once and did not loop.
        EXPECT_EQ(looks, 1);
        EXPECT_EQ(filesIn(dir.path()), c.left);
    }
}

// A marked, old leftover owned by another user must keep its contents after the sweep.
TEST(AbandonedFiles, AnotherUsersFileIsNeverRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    TempFolder dir("tess-abandoned");
    const std::string path = dir.file("~page.html.tessaryn-0123456789abcdef");
    writeFileContents(path, "theirs");
    if (::setxattr(path.c_str(), AbandonedFiles::kMark, "1", 1, 0) != 0) {
        GTEST_SKIP() << kNoAttributes;
    }
    // Gives the file a user and group other than root's; only root may do this, hence the check
    // above.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    makeOld(path, kOld);
    AbandonedFiles::removeFor(dir.path(), "page.html");
    EXPECT_EQ(readFileContents(path), "theirs");
}

// What a writer killed half way through its bytes leaves, where its new file has a name from the
// start: the mark proves it the writer's, and a later sweep removes it once it is old.
TEST(AbandonedFiles, WhatAKilledWriterLeftIsRemovedOnceItIsOld) {
    // Checks the whole path from a real AtomicFile write that dies before commit to the sweep that
    // later removes what it left.
    TempFolder dir("tess-abandoned");
    if (!keepsUserAttributes(dir)) {
        GTEST_SKIP() << kNoAttributes;
    }
    const std::string path = dir.write("page.html", "old");
    // The child writes a mebibyte into a named new file and kills itself before commit; _Exit(1)
    // stands for a failed open or write, which the parent's assertion then reports.
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(AtomicFile::NewFile::Named);
        if (file.open(path).ok() && file.write(std::string(1 << 20, 'h')).ok()) {
            ::kill(::getpid(), SIGKILL);
        }
        std::_Exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    const std::vector<std::string> left = dir.names();
    // Only the target and the one leftover are present; names sort '~' after 'p', so the leftover
    // is left[1].
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(AbandonedFiles::targetOf(left[1]), "page.html") << left[1];

    AbandonedFiles::removeBesideTargets(dir.path());
    // The first sweep comes right after the kill, so the leftover is still new and must stay.
    EXPECT_EQ(dir.names(), left) << "a file written a moment ago may still be in use";
    makeOld(dir.file(left[1]), kOld);
    AbandonedFiles::removeBesideTargets(dir.path());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});
    // The target keeps the bytes it had before the killed write, since that write was never
    // committed.
    EXPECT_EQ(readFileContents(path), "old");
}

// Runs `body` in a child on each file system that refuses the mark, as a test can have it (a
// ramfs stands for any of them, a real exFAT is what a user's stick is), given where it is mounted
// and its kind, and expects it to tell `expected`. The test is skipped, naming what the machine
// lacks, where a file system cannot be mounted.
void onEachAttributelessFileSystem(
    const std::function<std::string(const std::string& mounted, AttributelessFileSystem kind)>&
        body,
    const std::string& expected) {
    // ramfs and exFAT both refuse user extended attributes; each is mounted and tested in turn.
    const std::pair<const char*, AttributelessFileSystem> systems[] = {
        {"ramfs", AttributelessFileSystem::Ram},
        {"exFAT", AttributelessFileSystem::ExFat},
    };
    std::string skipped;
    for (const auto& [system, kind] : systems) {
        SCOPED_TRACE(system);
        TempFolder dir("tess-abandoned");
        const std::string mounted = dir.file("mounted");
        ASSERT_EQ(::mkdir(mounted.c_str(), 0700), 0);
        // onAttributelessFileSystem gives back the body's text, or text starting with "skip: "
        // where it could not mount the kind.
        const std::string told = onAttributelessFileSystem(
            kind, mounted, [&, kind = kind] { return body(mounted, kind); });
        if (told.rfind("skip: ", 0) == 0) {
            // Strips the six characters of "skip: " and gathers every file system's reason,
            // separated by "; ", so one skip names all of them.
            skipped +=
                std::string(skipped.empty() ? "" : "; ") + system + " not run: " + told.substr(6);
            continue;
        }
        EXPECT_EQ(told, expected);
    }
    // The skip comes after the loop, so a file system that could be mounted has already been
    // checked.
    if (!skipped.empty()) {
        GTEST_SKIP() << skipped;
    }
}

// The names directly inside the folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    // Entries are gathered in directory order and sorted below, so two listings compare equal
    // whatever order the file system returns.
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each name is followed by one space, so joined(namesIn(...)) ends with a space, which the last
// test's expected text relies on.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + " ";
    }
    return text;
}

// Where the file system refuses user attributes, no file can carry the writer's mark: there the
// writer's name stands for it, and every other rule still holds.
TEST(AbandonedFiles, WhereNoFileCanCarryTheMarkTheWritersNameProvesALeftover) {
    // The writer's name for the target page.html; here no case has a mark, so the name and the
    // file's state alone decide.
    const std::string kName = "~page.html.tessaryn-0123456789abcdef";
    // Makes the entry at the path; false where the file system cannot make it.
    using Make = std::function<bool(const std::string& path, std::vector<int>& held)>;
    struct Case {
        const char* what;
        std::string name;
        Make make;
        bool removedForPage;  // by the sweep for the target "page.html"
        bool removedBeside;   // by the sweep for every target in the folder
    };
    // Returns false instead of asserting, because a file system may refuse to set times, and the
    // case then counts as not made.
    const auto aged = [](const std::string& path) {
        const timespec then{std::time(nullptr) - kOld, 0};
        const timespec times[2] = {then, then};
        return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const Make oldFile = [&](const std::string& path, std::vector<int>&) {
        writeFileContents(path, "left");
        return aged(path);
    };
    // The same rules as the marked test without the marks; a held lock, another owner, a second
    // name, a folder, a link or a pipe still keep the file.
    const std::vector<Case> cases = {
        {"abandoned by a killed writer", kName, oldFile, true, true},
        {"another target's abandoned file", "~budget.xls.tessaryn-0123456789abcdef", oldFile, false,
         true},
        {"a target that is gone", "~gone.html.tessaryn-0123456789abcdef", oldFile, false, false},
        {"written a moment ago", kName,
         [](const std::string& path, std::vector<int>&) {
             writeFileContents(path, "left");
             return true;
         },
         false, false},
        {"a dated backup", "~budget.xls.20240115", oldFile, false, false},
        {"a word in hex digits", "~budget.xls.deadbeef", oldFile, false, false},
        {"an older writer's name", "~page.html.0123abcd", oldFile, false, false},
        {"upper-case digits", "~page.html.tessaryn-0123456789ABCDEF", oldFile, false, false},
        {"no tilde", "page.html.tessaryn-0123456789abcdef", oldFile, false, false},
        {"held by a live writer", kName,
         [&](const std::string& path, std::vector<int>& held) {
             if (!oldFile(path, held)) {
                 return false;
             }
             const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
             held.push_back(fd);
             return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
         },
         false, false},
        {"a folder", kName,
         [&](const std::string& path, std::vector<int>&) {
             return ::mkdir(path.c_str(), 0700) == 0 && aged(path);
         },
         false, false},
        {"a file with a second name", kName,
         [&](const std::string& path, std::vector<int>& held) {
             return oldFile(path, held) && ::link(path.c_str(), (path + "-second").c_str()) == 0;
         },
         false, false},
        {"a link to an old file", kName,
         [&](const std::string& path, std::vector<int>& held) {
             return oldFile(path + "-target", held) &&
                    ::symlink((path + "-target").c_str(), path.c_str()) == 0 && aged(path);
         },
         false, false},
        {"a pipe", kName,
         [&](const std::string& path, std::vector<int>&) {
             return ::mkfifo(path.c_str(), 0600) == 0 && aged(path);
         },
         false, false},
        {"another user's file", kName,
         [&](const std::string& path, std::vector<int>& held) {
             return ::geteuid() == 0 && oldFile(path, held) &&
                    ::chown(path.c_str(), 65534, 65534) == 0 && aged(path);
         },
         false, false},
    };
    onEachAttributelessFileSystem(
        [&](const std::string& mounted, AttributelessFileSystem) {
            std::string wrong;
            // The probe must fail with ENOTSUP; any other outcome means this mount does not test
            // what the cases are for, and the text returned makes the expectation fail.
            if (::setxattr(mounted.c_str(), "user.tessaryn.probe", "1", 1, 0) == 0 ||
                errno != ENOTSUP) {
                return std::string("the file system keeps user attributes");
            }
            // Numbers a fresh subfolder for every case under both sweeps, so no case sees
            // another's leftovers.
            int folder = 0;
            for (const bool beside : {false, true}) {
                for (const Case& c : cases) {
                    const std::string here = mounted + "/" + std::to_string(++folder);
                    fs::create_directory(here);
                    for (const char* target : {"page.html", "budget.xls"}) {
                        writeFileContents(here + "/" + target, "kept");
                    }
                    std::vector<int> held;
                    // Entries the file system cannot make, such as links or pipes on exFAT, or
                    // another user's file when not running as root, give made false.
                    const bool made = c.make(here + "/" + c.name, held);
                    const std::vector<std::string> before = namesIn(here);
                    if (beside) {
                        AbandonedFiles::removeBesideTargets(here);
                    } else {
                        AbandonedFiles::removeFor(here, "page.html");
                    }
                    // Held descriptors are closed only after the sweep, so the lock was in place
                    // while it ran.
                    for (const int fd : held) {
                        ::close(fd);
                    }
                    std::vector<std::string> expected = before;
                    if (beside ? c.removedBeside : c.removedForPage) {
                        std::erase(expected, c.name);
                    }
                    // A case that could not be made is not compared, since its folder does not
                    // show the situation it describes.
                    if (made && namesIn(here) != expected) {
                        wrong += std::string(c.what) + (beside ? ", beside every target" : "") +
                                 ": left " + joined(namesIn(here)) + "\n";
                    }
                    // A case that should be removed must be makeable, otherwise the main rule
                    // would pass unchecked.
                    if (!made && c.removedForPage) {
                        wrong += std::string(c.what) + ": could not be made\n";
                    }
                }
            }
            // An empty text means every made case matched; each mismatch adds one line naming the
            // case, the sweep and what was left.
            return wrong;
        },
        "");
}

// Where no file can carry the claim mark, an empty file under a name a run claims may as well be
// an empty page of the user's: it stays, however old.
TEST(AbandonedFiles, WhereNoFileCanCarryTheMarkNoClaimIsRemoved) {
    onEachAttributelessFileSystem(
        [&](const std::string& mounted, AttributelessFileSystem) {
            const std::string path = mounted + "/Image1.html";
            // Created empty and read-only with O_EXCL, as a run would claim a name before writing
            // into it.
            const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                return std::string("the claim could not be made");
            }
            // Where no attribute can be stored, markClaim is expected to report failure; its
            // result is put in the text so that a claimed success also fails the test.
            const bool marked = AbandonedFiles::markClaim(fd);
            ::close(fd);
            const timespec then{std::time(nullptr) - kOld, 0};
            const timespec times[2] = {then, then};
            if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
                return std::string("the claim could not be aged");
            }
            // The predicate accepts every name, so only the missing mark can keep the old empty
            // file.
            AbandonedFiles::removeClaims(mounted, [](std::string_view) { return true; });
            return std::string(marked ? "marked, " : "") + (fs::exists(path) ? "stays" : "removed");
        },
        "stays");
}

// A save killed half way through its bytes on such a file system leaves its new file under the
// writer's name; a later save of the same file leaves it while it may still be in use and removes
// it once it is old.
TEST(AbandonedFiles, WhereNoFileCanCarryTheMarkWhatAKilledWriterLeftIsRemovedOnceItIsOld) {
    onEachAttributelessFileSystem(
        [&](const std::string& mounted, AttributelessFileSystem kind) {
            // A ramfs makes files without a name, which a killed writer never leaves.
            const AtomicFile::NewFile newFile = kind == AttributelessFileSystem::Ram
                                                    ? AtomicFile::NewFile::Named
                                                    : AtomicFile::NewFile::AnonymousWherePossible;
            const std::string page = mounted + "/page.html";
            writeFileContents(page, "old");
            // The child writes a mebibyte and kills itself before commit; _Exit(1) marks an open
            // or write that failed first.
            const pid_t child = ::fork();
            if (child == 0) {
                AtomicFile file(newFile);
                if (file.open(page).ok() && file.write(std::string(1 << 20, 'h')).ok()) {
                    ::kill(::getpid(), SIGKILL);
                }
                std::_Exit(1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
                return std::string("the writer was not killed");
            }
            const std::vector<std::string> left = namesIn(mounted);
            // Exactly the page and one leftover whose target is page.html must be there; anything
            // else is reported by listing the folder.
            if (left.size() != 2 || AbandonedFiles::targetOf(left[1]) != "page.html") {
                return "left: " + joined(left);
            }
            const std::string leftover = mounted + "/" + left[1];
            std::string report;
            // Each save opens, writes and commits the page, then records whether the leftover is
            // still there.
            const auto save = [&](const std::string& text) {
                AtomicFile file(newFile);
                if (!file.open(page).ok() || !file.write(text).ok() || !file.commit().ok()) {
                    report += "the save of " + text + " failed\n";
                }
                report += text + ": " + (fs::exists(leftover) ? "stays" : "removed") + "\n";
            };
            // This save runs while the leftover is still new, so the leftover must stay.
            save("new");
            const timespec then{std::time(nullptr) - kOld, 0};
            const timespec times[2] = {then, then};
            // Flags of 0 follow links, which is harmless here since the leftover is a regular
            // file.
            if (::utimensat(AT_FDCWD, leftover.c_str(), times, 0) != 0) {
                return std::string("the leftover's time cannot be set");
            }
            save("newer");
            // The expected text also requires that only page.html is left and that it holds the
            // second save's bytes.
            return report + joined(namesIn(mounted)) + readFileContents(page);
        },
        "new: stays\nnewer: removed\npage.html newer");
}

}  // namespace
}  // namespace tess
