#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/AbandonedFiles.h"
#include "platform/AtomicFile.h"
#include "platform/CommitLock.h"
#include "platform/Text.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/HeldLock.h"
#include "platform/testing/LockHeldElsewhere.h"
#include "platform/testing/ReadOnlyMount.h"
#include "platform/testing/ScopedCommitLock.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using Step = AtomicFile::Step;
using NewFile = AtomicFile::NewFile;

using testing::giveTo;
using testing::onReadOnlyFileSystem;
using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

TEST(AtomicFile, AReadOnlyFileSystemIsTheReason) {
    TempFolder dir("tess-atomic");
    const std::string folder = dir.file("mounted");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string told = onReadOnlyFileSystem(folder, [&] {
        std::string reasons;
        for (const char* name : {"old.txt", "new.txt"}) {
            AtomicFile file;
            const Status opened = file.open(folder + "/" + name);
            reasons += opened ? std::string("opened") : opened.error().reason;
            reasons += "|" + std::to_string(file.failedErrno()) + "\n";
        }
        return reasons + readFileContents(folder + "/old.txt");
    });
    if (told == "skip") {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    const std::string erofs = "|" + std::to_string(EROFS) + "\n";
    EXPECT_EQ(told, "Cannot write \"" + folder + "/old.txt\": Read-only file system" + erofs +
                        "Cannot write \"" + folder + "/new.txt\": Read-only file system" + erofs +
                        "old");
}

// Whether the file system under `folder` makes files without a name.
bool hasAnonymousFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

// Both ways of making the new file; the anonymous one only where the folder's file system has it.
std::vector<NewFile> newFileKinds(const std::string& folder) {
    if (hasAnonymousFiles(folder)) {
        return {NewFile::AnonymousWherePossible, NewFile::Named};
    }
    return {NewFile::Named};
}

const char* kindName(NewFile kind) {
    return kind == NewFile::Named ? "named" : "anonymous";
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

constexpr const char* kNoAttributes =
    "the file system of the temporary folder keeps no user extended attributes, so no leftover "
    "can carry the writer's mark";

// Whether the file has the mark the writer gives its new files.
bool hasMark(const std::string& path) {
    return ::getxattr(path.c_str(), AbandonedFiles::kMark, nullptr, 0) >= 0;
}

bool keepsUserAttributes(const TempFolder& dir) {
    const std::string probe = dir.write(".probe", "");
    const bool kept = ::setxattr(probe.c_str(), "user.tessaryn.probe", "1", 1, 0) == 0;
    fs::remove(probe);
    return kept;
}

// Opens, writes `bytes` and commits, as a save does; the first failure.
Status saveThrough(AtomicFile& file, const std::string& path, std::string_view bytes) {
    Status status = file.open(path);
    if (status.ok()) {
        status = file.write(bytes);
    }
    if (status.ok()) {
        status = file.commit();
    }
    return status;
}

// Sets the file's times (not following a link) to `seconds` ago.
void makeOld(const std::string& path, long seconds) {
    const timespec then{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(AtomicFile, StreamsPiecesAndReplacesTheTargetOnlyOnCommit) {
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        SCOPED_TRACE(kindName(kind));
        TempFolder dir("tess-atomic");
        const std::string path = dir.file("page.html");
        writeFileContents(path, "old");
        AtomicFile file(kind);
        ASSERT_TRUE(file.open(path).ok());
        const std::string big(200 * 1024, 'x');
        ASSERT_TRUE(file.write("a").ok());
        ASSERT_TRUE(file.write("bc", "").ok());
        ASSERT_TRUE(file.write("", "d").ok());
        ASSERT_TRUE(file.write(big, "e").ok());

        EXPECT_EQ(readFileContents(path), "old");
        const std::vector<std::string> during = dir.names();
        if (kind == NewFile::Named) {
            ASSERT_EQ(during.size(), 2u);
            EXPECT_TRUE(
                std::regex_match(during[1], std::regex(R"(~page\.html\.tessaryn-[0-9a-f]{16})")))
                << during[1];
            if (keepsUserAttributes(dir)) {
                EXPECT_TRUE(hasMark(dir.file(during[1])));
            }
        } else {
            EXPECT_EQ(during, std::vector<std::string>{"page.html"});
        }

        ASSERT_TRUE(file.commit().ok());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(readFileContents(path), "abcd" + big + "e");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});
        // The writer's mark is for the clean-up of what a killed writer left: the page in its
        // place carries none.
        EXPECT_FALSE(hasMark(path));
    }
}

TEST(AtomicFile, BothKindsOfNewFileKeepWhatTheWriterPromises) {
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        SCOPED_TRACE(kindName(kind));
        TempFolder dir("tess-atomic");
        const auto write = [kind](const std::string& path, std::string_view bytes) {
            AtomicFile file(kind);
            Status status = file.open(path);
            if (status.ok()) {
                status = file.write(bytes);
            }
            return status.ok() ? file.commit() : status;
        };

        // A new file takes the usual mode of the user's new files.
        const mode_t mask = ::umask(027);
        const Status created = write(dir.file("new.html"), "new");
        ::umask(mask);
        ASSERT_TRUE(created.ok()) << created.error().reason;
        EXPECT_EQ(modeOf(dir.file("new.html")), 0640u);

        // A replaced file keeps its mode, however narrow or wide.
        for (mode_t mode : {0600u, 0664u}) {
            writeFileContents(dir.file("kept.html"), "old");
            ASSERT_EQ(::chmod(dir.file("kept.html").c_str(), mode), 0);
            ASSERT_TRUE(write(dir.file("kept.html"), "new").ok());
            EXPECT_EQ(modeOf(dir.file("kept.html")), mode);
        }

        // A link is followed and stays.
        writeFileContents(dir.file("real.html"), "old");
        fs::create_symlink(dir.file("real.html"), dir.file("link.html"));
        ASSERT_TRUE(write(dir.file("link.html"), "through").ok());
        EXPECT_TRUE(fs::is_symlink(dir.file("link.html")));
        EXPECT_EQ(readFileContents(dir.file("real.html")), "through");

        // A missing folder reads as it always did.
        const std::string missing = dir.file("none/page.html");
        const Status refused = write(missing, "x");
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().reason,
                  "Cannot write \"" + missing + "\": No such file or directory");
        EXPECT_EQ(refused.error().code, errc::PathNotFound);

        EXPECT_EQ(dir.names(),
                  (std::vector<std::string>{"kept.html", "link.html", "new.html", "real.html"}));
    }
}

// A writer killed half way through its bytes, as the user's kill or a crash ends it. Returns the
// names in the folder afterwards.
std::vector<std::string> killWriterHalfWay(const TempFolder& dir, const std::string& path,
                                           NewFile kind) {
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(kind);
        if (file.open(path).ok() && file.write(std::string(1 << 20, 'h')).ok()) {
            ::kill(::getpid(), SIGKILL);
        }
        std::_Exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    return dir.names();
}

TEST(AtomicFile, AWriterKilledHalfWayLeavesTheOldFileAndNothingThatOutlivesTheNextWrite) {
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        SCOPED_TRACE(kindName(kind));
        TempFolder dir("tess-atomic");
        const std::string path = dir.file("page.html");
        writeFileContents(path, "old");
        const std::vector<std::string> left = killWriterHalfWay(dir, path, kind);
        EXPECT_EQ(readFileContents(path), "old");
        if (kind == NewFile::AnonymousWherePossible) {
            EXPECT_EQ(left, std::vector<std::string>{"page.html"});
            continue;
        }
        // Without anonymous files the dead writer's file stays, until a later write of the same
        // target finds it abandoned: it has the writer's mark, nobody holds it and nobody has
        // written it for a while.
        ASSERT_EQ(left.size(), 2u);
        const std::string stale = dir.file(left[1]);
        if (!keepsUserAttributes(dir)) {
            GTEST_SKIP() << kNoAttributes;
        }
        EXPECT_TRUE(hasMark(stale));
        AtomicFile soon(kind);
        ASSERT_TRUE(soon.open(path).ok());
        soon.discard();
        EXPECT_TRUE(fs::exists(stale)) << "a file written a moment ago may still be in use";

        makeOld(stale, AtomicFile::kAbandonedAfterSeconds + 1);
        AtomicFile later(kind);
        ASSERT_TRUE(later.open(path).ok());
        ASSERT_TRUE(later.write("new").ok());
        ASSERT_TRUE(later.commit().ok());
        EXPECT_EQ(readFileContents(path), "new");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});
    }
}

TEST(AtomicFile, WithAnonymousFilesTheFirstWriteInAFolderRemovesWhatOlderWritersLeft) {
    TempFolder dir("tess-atomic");
    if (!hasAnonymousFiles(dir.path())) {
        GTEST_SKIP() << "the file system here makes no files without a name";
    }
    constexpr long kOld = AtomicFile::kAbandonedAfterSeconds + 60;
    for (const char* name : {"page.html", "other.html"}) {
        writeFileContents(dir.file(name), "page");
    }
    const auto leftover = [&](const std::string& name, long age) {
        writeFileContents(dir.file(name), "left");
        return ::setxattr(dir.file(name).c_str(), AbandonedFiles::kMark, "1", 1, 0) == 0 &&
               (makeOld(dir.file(name), age), true);
    };
    const char* const gone = "~gone.html.tessaryn-0123456789abcdef";
    const char* const live = "~other.html.tessaryn-89abcdef01234567";
    if (!leftover("~page.html.tessaryn-0123456789abcdef", kOld) || !leftover(gone, kOld) ||
        !leftover(live, 0)) {
        GTEST_SKIP() << kNoAttributes;
    }

    AtomicFile file;
    ASSERT_TRUE(file.open(dir.file("new.html")).ok());
    file.discard();
    // The target that went away leaves its file to the user: nothing says it is ours.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"other.html", "page.html", gone, live}));

    // Once per folder and run: a second write does not read the folder again.
    const char* const later = "~page.html.tessaryn-fedcba9876543210";
    ASSERT_TRUE(leftover(later, kOld));
    ASSERT_TRUE(file.open(dir.file("page.html")).ok());
    file.discard();
    EXPECT_TRUE(dir.has(later));
}

TEST(AtomicFile, WhatIsNotCommittedLeavesTheTargetAndNothingElse) {
    const std::vector<std::pair<const char*, std::function<void(AtomicFile&)>>> ends = {
        {"discard", [](AtomicFile& file) { file.discard(); }},
        {"destructor", [](AtomicFile&) {}},
        {"open again", [](AtomicFile& file) { ASSERT_FALSE(file.open("").ok()); }},
    };
    for (const auto& [name, end] : ends) {
        TempFolder dir("tess-atomic");
        const std::string path = dir.file("page.html");
        writeFileContents(path, "old");
        {
            AtomicFile file;
            ASSERT_TRUE(file.open(path).ok());
            ASSERT_TRUE(file.write("new").ok());
            end(file);
        }
        EXPECT_EQ(readFileContents(path), "old") << name;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"}) << name;
    }
}

TEST(AtomicFile, FailuresTellTheirStepCodeAndPath) {
    TempFolder dir("tess-atomic");
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        Step step;
        int err;
        int code;
    };
    const Case cases[] = {
        {"no name", "", Step::Name, ENOENT, errc::PathNotFound},
        {"directory", dir.file("folder"), Step::Folder, EISDIR, errc::Generic},
        {"missing folder", dir.file("none/page.html"), Step::Create, ENOENT, errc::PathNotFound},
        {"pipe nobody reads", dir.file("pipe"), Step::Open, ENXIO, errc::Generic},
    };
    for (const Case& c : cases) {
        AtomicFile file;
        const Status status = file.open(c.path);
        ASSERT_FALSE(status.ok()) << c.name;
        EXPECT_FALSE(file.isOpen()) << c.name;
        EXPECT_EQ(file.failedStep(), c.step) << c.name;
        EXPECT_EQ(file.failedErrno(), c.err) << c.name;
        EXPECT_EQ(status.error().code, c.code) << c.name;
        EXPECT_NE(status.error().reason.find(c.path), std::string::npos) << status.error().reason;
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "pipe"}));

    // The user can act on this one: start what reads the pipe.
    AtomicFile unread;
    const Status status = unread.open(dir.file("pipe"));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().reason,
              "Cannot write \"" + dir.file("pipe") + "\": nothing is reading from the pipe");

    AtomicFile never;
    EXPECT_FALSE(never.write("x").ok());
    EXPECT_EQ(never.failedErrno(), EBADF);
    EXPECT_FALSE(never.commit().ok());
    EXPECT_EQ(never.failedStep(), Step::Write);
}

TEST(AtomicFile, AFailedWriteIsDiscardedAndCannotBeCommitted) {
    TempFolder dir("tess-atomic");
    const std::string path = dir.file("page.html");
    writeFileContents(path, "old content");
    // A file size limit makes the write fail part-way, for root too.
    EXPECT_EXIT(
        {
            const testing::FileSizeLimit limit(64);
            AtomicFile file;
            const bool opened = file.open(path).ok();
            const Status written = file.write(std::string(4096, 'x'));
            const bool refused = !written.ok() && written.error().code == errc::DiskFull &&
                                 file.failedStep() == Step::Write && !file.isOpen() &&
                                 !file.commit().ok();
            if (!opened || !refused || readFileContents(path) != "old content") {
                std::cerr << "the failed write was not refused";
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFileContents(path), "old content");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});
}

TEST(AtomicFile, AFolderPutInTheTargetsPlaceFailsTheCommit) {
    TempFolder dir("tess-atomic");
    const std::string path = dir.file("page.html");
    AtomicFile file;
    ASSERT_TRUE(file.open(path).ok());
    ASSERT_TRUE(file.write("new").ok());
    fs::create_directory(path);
    const Status status = file.commit();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(file.failedStep(), Step::Rename);
    EXPECT_NE(status.error().reason.find(path), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});
}

TEST(AtomicFile, KeepsTheOwnerAndEveryModeBitOfTheFileItReplaces) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    TempFolder dir("tess-atomic");
    const std::string path = dir.file("tool.sh");
    writeFileContents(path, "old");
    // Set-id bits too, which a change of owner clears.
    giveTo(path, 65534, 06750);
    AtomicFile file;
    ASSERT_TRUE(file.open(path).ok());
    ASSERT_TRUE(file.write("new").ok());
    ASSERT_TRUE(file.commit().ok());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 06750u);
    EXPECT_EQ(readFileContents(path), "new");
}

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Folders as two users on one machine have them: the user's own ("home", only the user may enter)
// with the file a planted link would aim at, a folder anyone may write without the sticky bit
// ("shared"), one its group may write ("team"), and one only its owner may write ("private"),
// which belongs to the stranger where the test may give it away.
//
// The stranger's links: as root, links given to another user; otherwise the test's own links,
// with the writer told that it writes for another user (nor root nor the test), so that the
// test's links and folders stand for the stranger's and give the same verdicts.
class PlantedLinks {
  public:
    static constexpr uid_t kStranger = 65534;

    PlantedLinks() {
        for (const auto& [name, mode] : {std::pair{"home", 0700}, std::pair{"shared", 0777},
                                         std::pair{"team", 0770}, std::pair{"private", 0755}}) {
            root_.makeFolder(name, static_cast<mode_t>(mode));
        }
        writeFileContents(mine(), "mine");
        if (asRoot()) {
            EXPECT_EQ(::chown(file("private").c_str(), kStranger, kStranger), 0);
        }
    }

    static bool asRoot() { return ::geteuid() == 0; }
    // Whom the writer writes for when the case has a stranger's link.
    static uid_t writerForStrangers() { return asRoot() ? 0 : ::geteuid() + 1; }

    std::string file(const std::string& name) const { return root_.file(name); }
    std::string mine() const { return file("home/mine.html"); }

    // A link of the user at `at` to `target`.
    std::string own(const std::string& at, const std::string& target) {
        fs::create_symlink(target, file(at));
        owns_ = true;
        return file(at);
    }
    // The stranger's link at `at` to `target`.
    std::string strangers(const std::string& at, const std::string& target) {
        fs::create_symlink(target, file(at));
        if (asRoot()) {
            EXPECT_EQ(::lchown(file(at).c_str(), kStranger, kStranger), 0) << at;
        }
        planted_ = true;
        return file(at);
    }
    // The stranger's own private folder at `at`, as one moved into the user's way.
    std::string strangersFolder(const std::string& at) {
        EXPECT_EQ(::mkdir(file(at).c_str(), 0755), 0) << at;
        if (asRoot()) {
            EXPECT_EQ(::chown(file(at).c_str(), kStranger, kStranger), 0) << at;
        }
        planted_ = true;
        return file(at);
    }
    bool planted() const { return planted_; }
    // Whether the stranger's links and the user's can be told apart: without root, the test's
    // links stand for the stranger's once there is one, so the user has none of its own.
    bool canTellApart() const { return asRoot() || !planted_ || !owns_; }
    // The name the stranger's links are told by.
    static std::string strangersName() {
        return PathWalk::userName(asRoot() ? kStranger : ::geteuid());
    }

    // Every name under the folders that the writer's new file would have.
    std::vector<std::string> newFilesLeft() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
            if (entry.path().filename().string().front() == '~') {
                left.push_back(entry.path().string());
            }
        }
        return left;
    }

  private:
    TempFolder root_{"tess-links"};
    bool planted_ = false;
    bool owns_ = false;
};

TEST(AtomicFile, AStrangersLinkIsRefusedWhereverItStandsAndNothingIsWritten) {
    enum class Outcome {
        Followed,  // the file the link leads to holds the new bytes, the link stays
        Refused,   // nothing changed; the reason names the link
        Replaced,  // the link itself gave way to the new file, as ever for one leading nowhere
    };
    struct Case {
        const char* what;
        // Makes the links and returns the path to write.
        std::function<std::string(PlantedLinks&)> plant;
        Outcome outcome;
        const char* link = "";  // the refused link, under the folders
    };
    const std::vector<Case> cases = {
        {"own link in a shared folder",
         [](PlantedLinks& at) { return at.own("shared/page.html", at.mine()); }, Outcome::Followed},
        {"stranger's link in a shared folder",
         [](PlantedLinks& at) { return at.strangers("shared/page.html", at.mine()); },
         Outcome::Refused, "shared/page.html"},
        {"stranger's link in a folder its group may write",
         [](PlantedLinks& at) { return at.strangers("team/page.html", at.mine()); },
         Outcome::Refused, "team/page.html"},
        {"stranger's link in its own private folder",
         [](PlantedLinks& at) { return at.strangers("private/page.html", at.mine()); },
         Outcome::Refused, "private/page.html"},
        {"stranger's folder link in its own private folder on the way",
         [](PlantedLinks& at) {
             at.strangers("private/in", at.file("home"));
             return at.file("private/in/mine.html");
         },
         Outcome::Refused, "private/in"},
        {"stranger's link in its folder moved into the user's way in a shared folder",
         [](PlantedLinks& at) {
             at.strangersFolder("shared/vdir");
             at.strangers("shared/vdir/page.html", at.mine());
             return at.file("shared/vdir/page.html");
         },
         Outcome::Refused, "shared/vdir/page.html"},
        {"own dangling link in a shared folder",
         [](PlantedLinks& at) { return at.own("shared/page.html", at.file("home/gone.html")); },
         Outcome::Replaced},
        {"stranger's dangling link in a shared folder",
         [](PlantedLinks& at) {
             return at.strangers("shared/page.html", at.file("home/gone.html"));
         },
         Outcome::Replaced},
        {"own link to a stranger's link in a shared folder",
         [](PlantedLinks& at) {
             at.strangers("shared/next.html", at.mine());
             return at.own("home/page.html", at.file("shared/next.html"));
         },
         Outcome::Refused, "shared/next.html"},
        {"own link to a stranger's dangling link in a shared folder",
         [](PlantedLinks& at) {
             at.strangers("shared/next.html", at.file("home/gone.html"));
             return at.own("home/page.html", at.file("shared/next.html"));
         },
         Outcome::Replaced},
        {"stranger's folder link in a shared folder on the way",
         [](PlantedLinks& at) {
             at.strangers("shared/in", at.file("home"));
             return at.file("shared/in/mine.html");
         },
         Outcome::Refused, "shared/in"},
        {"stranger's link in a shared folder reached through an own link",
         [](PlantedLinks& at) {
             at.own("home/via", at.file("shared"));
             at.strangers("shared/page.html", at.mine());
             return at.file("home/via/page.html");
         },
         Outcome::Refused, "shared/page.html"},
        {"stranger's relative link in a shared folder",
         [](PlantedLinks& at) { return at.strangers("shared/page.html", "../home/mine.html"); },
         Outcome::Refused, "shared/page.html"},
    };
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kindName(kind));
            PlantedLinks at;
            const std::string path = c.plant(at);
            if (!at.canTellApart()) {
                continue;  // only root may give the stranger links beside the user's
            }
            struct stat before {};
            ASSERT_EQ(::lstat(path.c_str(), &before), 0);
            const std::size_t descriptors = openDescriptors();
            AtomicFile file(kind, at.planted() ? PlantedLinks::writerForStrangers() : ::geteuid());
            const Status status = saveThrough(file, path, "new");
            switch (c.outcome) {
                case Outcome::Followed:
                    ASSERT_TRUE(status.ok()) << status.error().reason;
                    EXPECT_EQ(readFileContents(at.mine()), "new");
                    EXPECT_TRUE(fs::is_symlink(path));
                    break;
                case Outcome::Refused: {
                    ASSERT_FALSE(status.ok());
                    EXPECT_EQ(file.failedStep(), Step::Link);
                    EXPECT_EQ(file.failedErrno(), EACCES);
                    EXPECT_EQ(status.error().code, errc::PermissionDenied);
                    const std::string& reason = status.error().reason;
                    EXPECT_EQ(reason, "Cannot write \"" + path + "\": the symbolic link \"" +
                                          at.file(c.link) + "\" belongs to another user (" +
                                          PlantedLinks::strangersName() +
                                          "), so it was not followed");
                    EXPECT_EQ(readFileContents(at.mine()), "mine");
                    struct stat after {};
                    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
                    EXPECT_EQ(after.st_ino, before.st_ino);
                    break;
                }
                case Outcome::Replaced:
                    ASSERT_TRUE(status.ok()) << status.error().reason;
                    EXPECT_FALSE(fs::is_symlink(path));
                    EXPECT_EQ(readFileContents(path), "new");
                    EXPECT_FALSE(fs::exists(at.file("home/gone.html")));
                    EXPECT_EQ(readFileContents(at.mine()), "mine");
                    break;
            }
            EXPECT_EQ(at.newFilesLeft(), std::vector<std::string>{});
            // The walk's folders are let go however it ends.
            EXPECT_EQ(openDescriptors(), descriptors);
        }
    }
}

// /dev/stdout and /dev/fd/N lead through a descriptor's entry in /proc, which names the pipe
// without a path: the pipe is written into and the links stay.
TEST(AtomicFile, ALinkThroughADescriptorsEntryWritesIntoThePipeBehindIt) {
    TempFolder dir("tess-atomic");
    std::array<int, 2> ends{};
    // A read that finds nothing fails at once instead of waiting for the bytes.
    ASSERT_EQ(::pipe2(ends.data(), O_NONBLOCK), 0);
    const std::string entry = "/proc/self/fd/" + std::to_string(ends[1]);
    const std::string own = dir.file("out");
    ASSERT_EQ(::symlink(entry.c_str(), own.c_str()), 0);
    const std::string chained = dir.file("chained");
    ASSERT_EQ(::symlink(own.c_str(), chained.c_str()), 0);
    for (const std::string& path : {own, chained, entry}) {
        SCOPED_TRACE(path);
        AtomicFile file;
        const Status opened = file.open(path);
        ASSERT_TRUE(opened.ok()) << opened.error().reason;
        ASSERT_TRUE(file.write("hello").ok());
        ASSERT_TRUE(file.commit().ok());
        std::array<char, 16> got{};
        ASSERT_EQ(::read(ends[0], got.data(), got.size()), 5);
        EXPECT_EQ(std::string(got.data(), 5), "hello");
    }
    struct stat info {};
    ASSERT_EQ(::lstat(own.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::lstat(chained.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"chained", "out"}));
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(AtomicFile, AStrangersLinkIsRefusedBeforeAPipeOrDeviceBehindItIsOpened) {
    PlantedLinks at;
    const std::string pipe = at.file("home/pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string path = at.strangers("shared/page.html", pipe);
    AtomicFile file(NewFile::AnonymousWherePossible, PlantedLinks::writerForStrangers());
    const Status status = file.open(path);
    ASSERT_FALSE(status.ok());
    // Not "No such device or address": the pipe nobody reads was never opened.
    EXPECT_EQ(file.failedStep(), Step::Link) << status.error().reason;
    EXPECT_FALSE(file.isOpen());
}

// Saves "new" at `path` in a child process, as the user `uid` (group the same number) where the
// test runs as root, else as the test's own user. Returns "saved", or the failure's step, errno
// and reason.
std::string saveAs(uid_t uid, const std::string& path, NewFile kind) {
    return testing::asUser(uid, [&] {
        AtomicFile file(kind);
        const Status status = saveThrough(file, path, "new");
        return status.ok() ? std::string("saved")
                           : std::to_string(static_cast<int>(file.failedStep())) + "|" +
                                 std::to_string(file.failedErrno()) + "|" + status.error().reason;
    });
}

std::string failure(Step step, int err, const std::string& reason) {
    return std::to_string(static_cast<int>(step)) + "|" + std::to_string(err) + "|" + reason;
}

// The user's own link into a folder the user may not enter: the system would refuse to follow it
// and keep it, and so does the writer, naming the link.
TEST(AtomicFile, AnOwnLinkIntoAFolderTheUserMayNotEnterIsKeptAndNamed) {
    constexpr uid_t kUser = 65534;
    TempFolder dir("tess-atomic");
    const std::string home = dir.file("home");
    const std::string locked = dir.file("locked");
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(locked.c_str(), 0700), 0);
    writeFileContents(locked + "/x.html", "locked");
    const std::string link = home + "/lnk.html";
    ASSERT_EQ(::symlink((locked + "/x.html").c_str(), link.c_str()), 0);
    if (::geteuid() == 0) {
        // The user's own folder and link; the locked folder stays root's.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
        ASSERT_EQ(::chown(home.c_str(), kUser, kUser), 0);
        ASSERT_EQ(::lchown(link.c_str(), kUser, kUser), 0);
    } else {
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    }
    const std::string canonical = fs::canonical(home).string() + "/lnk.html";
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        SCOPED_TRACE(kindName(kind));
        EXPECT_EQ(saveAs(kUser, link, kind),
                  failure(Step::Link, EACCES,
                          "Cannot write \"" + link + "\": the symbolic link \"" + canonical +
                              "\" cannot be followed: Permission denied"));
        EXPECT_TRUE(fs::is_symlink(link));
    }
    ::chmod(locked.c_str(), 0700);
    EXPECT_EQ(readFileContents(locked + "/x.html"), "locked");
}

// Another user's link that leads nowhere, in a shared folder with the sticky bit: the system does
// not let the user replace it, and the open says so, naming the link and its owner.
TEST(AtomicFile, AStrangersDanglingLinkTheSystemKeepsIsNamed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a link to another user and save as a third";
    }
    constexpr uid_t kStranger = 65534;
    constexpr uid_t kUser = 65533;
    TempFolder dir("tess-atomic");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    const std::string shared = dir.makeFolder("shared", 01777);
    const std::string link = shared + "/page.html";
    ASSERT_EQ(::symlink((shared + "/gone.html").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), kStranger, kStranger), 0);
    const std::string canonical = fs::canonical(shared).string() + "/page.html";
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        SCOPED_TRACE(kindName(kind));
        EXPECT_EQ(saveAs(kUser, link, kind),
                  failure(Step::Link, EPERM,
                          "Cannot write \"" + link + "\": the symbolic link \"" + canonical +
                              "\" belongs to another user (" + PathWalk::userName(kStranger) +
                              ") and stands in \"" + fs::canonical(shared).string() +
                              "\", a folder with the sticky bit (mode 1777), where only its "
                              "owner may replace it"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"shared"});
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(shared)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"page.html"});
    }
}

// A pipe at the page's name is written into, unless another user may have put it there as a trap
// for the bytes: theirs, anywhere but in a folder only root may write.
TEST(AtomicFile, AStrangersPipeIsRefusedBeforeAnythingIsWrittenUnlessRootsFolderHoldsIt) {
    struct Case {
        const char* what;
        const char* folder;
        mode_t folderMode;
        bool strangers;
        bool written;
        bool rootsFolder = false;  // "home" is root's where the test runs as root
    };
    const Case cases[] = {
        {"own pipe in a shared folder", "shared", 0777, false, true},
        {"own pipe in a sticky shared folder", "shared", 01777, false, true},
        {"stranger's pipe in a shared folder", "shared", 0777, true, false},
        {"stranger's pipe in a sticky shared folder", "shared", 01777, true, false},
        {"stranger's pipe in a folder its group may write", "team", 0770, true, false},
        {"stranger's pipe in its own folder only it may write", "private", 0755, true, false},
        {"stranger's pipe in root's folder only root may write", "home", 0755, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootsFolder && !PlantedLinks::asRoot()) {
            continue;  // only root has a folder of root's to give the test
        }
        PlantedLinks at;
        const std::string folder = at.file(c.folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        const std::string pipe = folder + "/page.html";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(pipe.c_str(), 0666), 0);
        if (c.strangers && PlantedLinks::asRoot()) {
            ASSERT_EQ(::lchown(pipe.c_str(), PlantedLinks::kStranger, PlantedLinks::kStranger), 0);
        }
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        AtomicFile file(NewFile::AnonymousWherePossible,
                        c.strangers ? PlantedLinks::writerForStrangers() : ::geteuid());
        const Status status = saveThrough(file, pipe, "page");
        std::array<char, 16> got{};
        const ssize_t read = ::read(reader, got.data(), got.size());
        ::close(reader);
        if (c.written) {
            ASSERT_TRUE(status.ok()) << status.error().reason;
            EXPECT_EQ(std::string(got.data(), read > 0 ? static_cast<std::size_t>(read) : 0),
                      "page");
        } else {
            ASSERT_FALSE(status.ok());
            EXPECT_LE(read, 0) << "nothing is written";
            EXPECT_EQ(file.failedStep(), Step::Link);
            EXPECT_EQ(file.failedErrno(), EACCES);
            EXPECT_EQ(status.error().code, errc::PermissionDenied);
            struct stat info {};
            ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
            std::array<char, 8> mode{};
            std::snprintf(mode.data(), mode.size(), "%04o", c.folderMode);
            struct stat folderInfo {};
            ASSERT_EQ(::stat(folder.c_str(), &folderInfo), 0);
            // The folder is root's where the test runs as root, else the user's own.
            const std::string whose =
                folderInfo.st_uid == 0
                    ? std::string("belongs to root but other users may write it too")
                    : "belongs to " + PathWalk::userName(folderInfo.st_uid) + ", not to root";
            EXPECT_EQ(status.error().reason,
                      "Cannot write \"" + pipe + "\": the pipe \"" + pipe +
                          "\" belongs to another user (" + PathWalk::userName(info.st_uid) +
                          ") and stands in the folder \"" + folder + "\", which " + whose +
                          " (mode " + mode.data() +
                          "); another user's pipe is written into only in a folder that root "
                          "alone may write, so nothing was written into it");
        }
        EXPECT_EQ(at.newFilesLeft(), std::vector<std::string>{});
    }

    // Root's devices are written into as ever, whoever the writer writes for.
    AtomicFile null(NewFile::AnonymousWherePossible, PlantedLinks::writerForStrangers());
    ASSERT_TRUE(null.open("/dev/null").ok());
    ASSERT_TRUE(null.write("page").ok());
    EXPECT_TRUE(null.commit().ok());
}

// Another user who may change the folder puts another of the user's files (a second name of
// keep.txt, or the user's own link to it) at the name of the pipe or socket the walk judged,
// before the writer opens it: that file is neither cut nor written, and the save is refused as
// changed.
TEST(AtomicFile, ANodeSwappedForAFileAfterTheWalkIsNeitherCutNorWritten) {
    struct Case {
        const char* what;
        // Makes the user's own node at the path; returns a descriptor to close at the end.
        std::function<int(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"pipe with a reader",
         [](const std::string& path) {
             EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
             return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         }},
        {"socket",
         [](const std::string& path) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             EXPECT_LT(path.size(), sizeof(address.sun_path));
             path.copy(address.sun_path, sizeof(address.sun_path) - 1);
             EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
             return fd;
         }},
    };
    for (const Case& c : cases) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (link ? ", a link put in its place" : ""));
            TempFolder dir("tess-atomic");
            const std::string path = dir.file("out.html");
            const std::string keep = dir.file("keep.txt");
            writeFileContents(keep, "keep");
            if (link) {
                fs::create_symlink(keep, dir.file("notes.txt"));
            } else {
                ASSERT_EQ(::link(keep.c_str(), dir.file("notes.txt").c_str()), 0);
            }
            const int held = c.make(path);
            ASSERT_GE(held, 0);
            AtomicFile file;
            file.setAfterWalk(
                [&] { ASSERT_EQ(::rename(dir.file("notes.txt").c_str(), path.c_str()), 0); });
            const Status status = saveThrough(file, path, "page");
            ::close(held);
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(file.failedStep(), Step::Changed);
            EXPECT_EQ(status.error().reason, "Cannot write \"" + path +
                                                 "\": it changed while it was being saved, so "
                                                 "nothing was written into it");
            EXPECT_EQ(readFileContents(keep), "keep");
            EXPECT_EQ(dir.names(), (std::vector<std::string>{"keep.txt", "out.html"}));
        }
    }
}

// A pipe of the same kind is no proof: another user who may change the folder puts another pipe
// with a reader of theirs (a new one, or a second name of one kept elsewhere) at the name of the
// pipe the walk judged. The writer must not open it, so not a byte reaches that reader.
TEST(AtomicFile, APipeSwappedForAnotherPipeAfterTheWalkIsNotWrittenInto) {
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "a second name of a pipe kept elsewhere" : "a pipe moved in");
        TempFolder dir("tess-atomic");
        const std::string path = dir.file("out.html");
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        const int judged = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(judged, 0);
        const std::string other = dir.makeFolder("elsewhere", 0700) + "/trap";
        ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
        const int trap = ::open(other.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(trap, 0);
        AtomicFile file;
        file.setAfterWalk([&] {
            if (secondName) {
                ASSERT_EQ(::unlink(path.c_str()), 0);
                ASSERT_EQ(::link(other.c_str(), path.c_str()), 0);
            } else {
                ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
            }
        });
        const Status status = saveThrough(file, path, "page");
        std::array<char, 8> got{};
        const ssize_t trapped = ::read(trap, got.data(), got.size());
        const ssize_t written = ::read(judged, got.data(), got.size());
        ::close(trap);
        ::close(judged);
        // Nothing to read, or no writer left: either way no byte.
        EXPECT_LE(trapped, 0) << "the other pipe's reader got bytes";
        EXPECT_LE(written, 0) << "the judged pipe, no longer at the name, got bytes";
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(file.failedStep(), Step::Changed);
    }
}

// In a folder with the sticky bit only the owner of a file, the folder's owner or root may
// replace it: another user's file there is refused at the open, before the page is written,
// naming its owner.
TEST(AtomicFile, AnotherUsersFileInAStickyFolderIsRefusedBeforeAnythingIsWritten) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give files to other users and save as a third";
    }
    constexpr uid_t kPlanter = 65533;
    constexpr uid_t kUser = 65534;
    struct Case {
        const char* what;
        uid_t fileOwner;
        uid_t folderOwner;
        bool refused;
    };
    const Case cases[] = {
        {"another user's file in root's sticky folder", kPlanter, 0, true},
        {"the user's own file in root's sticky folder", kUser, 0, false},
        {"another user's file in the user's own sticky folder", kPlanter, kUser, false},
    };
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kindName(kind));
            TempFolder dir("tess-atomic");
            ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
            const std::string shared = dir.makeFolder("shared", 01777, c.folderOwner);
            const std::string path = shared + "/page.html";
            writeFileContents(path, "old");
            giveTo(path, c.fileOwner, 0666);
            const std::string told = testing::asUser(kUser, [&] {
                AtomicFile file(kind);
                Status status = file.open(path);
                if (!status.ok()) {
                    return "open|" + std::to_string(static_cast<int>(file.failedStep())) + "|" +
                           std::to_string(file.failedErrno()) + "|" + status.error().reason;
                }
                status = file.write("new");
                if (status.ok()) {
                    status = file.commit();
                }
                return status.ok() ? std::string("saved") : "later|" + status.error().reason;
            });
            if (!c.refused) {
                EXPECT_EQ(told, "saved");
                EXPECT_EQ(readFileContents(path), "new");
                continue;
            }
            EXPECT_EQ(told, "open|" + failure(Step::ReadOnly, EPERM,
                                              "Cannot write \"" + path + "\": the file \"" + path +
                                                  "\" belongs to another user (" +
                                                  PathWalk::userName(kPlanter) +
                                                  ") and stands in \"" + shared +
                                                  "\", a folder with the sticky bit (mode 1777), "
                                                  "where only its owner may replace it"));
            struct stat after {};
            ASSERT_EQ(::stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_uid, kPlanter);
            EXPECT_EQ(readFileContents(path), "old");
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator{}), 1);
        }
    }
}

TEST(AtomicFile, ANewFileKeepsTheReplacedOnesModeOnlyWhereItKeepsItsOwner) {
    struct Case {
        const char* what;
        mode_t replaced;
        bool ownerKept;
        bool groupKept;
        mode_t mode;
    };
    const Case cases[] = {
        {"own private file", 0600, true, true, 0600},
        {"own file its group may write", 0664, true, true, 0664},
        {"anyone's, replaced by root, every bit", 06750, true, true, 06750},
        {"another user's file anyone may write", 0666, false, false, 0644},
        {"another user's private file", 0600, false, false, 0644},
        {"another user's file with set-user-ID", 04777, false, true, 0644},
        {"own file of a group not the user's", 02660, true, false, 0600},
        {"own file of a group not the user's, others may read", 0664, true, false, 0644},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AtomicFile::newFileMode(S_IFREG | c.replaced, c.ownerKept, c.groupKept, 022),
                  c.mode)
            << c.what;
    }
}

// Another user put a file anyone may write at the user's page name: the user's page takes the
// place of it with the user's own mode, so that its planter cannot edit the page.
TEST(AtomicFile, AFileAnotherUserPlantedGivesTheNewFileNeitherItsModeNorItsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user and save as a third";
    }
    constexpr uid_t kPlanter = 65533;
    constexpr uid_t kUser = 65534;
    TempFolder dir("tess-atomic");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    const std::string shared = dir.makeFolder("shared", 0777);
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        mode_t after;
    };
    const Case cases[] = {
        {"planted, anyone may write", kPlanter, 0666, 0640},
        {"the user's own, private", kUser, 0600, 0600},
        {"the user's own, others may read", kUser, 0644, 0644},
    };
    TempFolder probe("tess-atomic");
    for (NewFile kind : newFileKinds(probe.path())) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + kindName(kind));
            const std::string path = shared + "/page.html";
            writeFileContents(path, "old");
            giveTo(path, c.owner, c.mode);
            const mode_t mask = ::umask(027);
            const std::string told = saveAs(kUser, path, kind);
            ::umask(mask);
            EXPECT_EQ(told, "saved");
            struct stat info {};
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, kUser);
            EXPECT_EQ(info.st_gid, kUser);
            EXPECT_EQ(info.st_mode & 07777, c.after);
            EXPECT_EQ(readFileContents(path), "new");
            fs::remove(path);
        }
    }
}

namespace commitcheck {

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A check that lets the new file replace only the file `known` at the name, as a window that
// read a page does.
AtomicFile::CommitCheck onlyReplacing(ino_t known, std::string& saw) {
    return [known, &saw](int fd, const struct stat* found) {
        if (found == nullptr || found->st_ino != known) {
            saw += "refused;";
            return AtomicFile::Verdict{
                AtomicFile::Verdict::Kind::Refuse, "another file took its place", {}};
        }
        saw += fd >= 0 ? "replaced;" : "replaced unopened;";
        return AtomicFile::Verdict{};
    };
}

// Whether another open of `path` could take an flock on it now.
bool lockable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return free;
}

}  // namespace commitcheck

TEST(AtomicFile, ACommitCheckSeesTheFileAtTheNameAtThatMomentAndDecides) {
    using commitcheck::inodeOf;
    using Kind = AtomicFile::Verdict::Kind;
    TempFolder dir("tess-atomic");
    TempFolder locks("tess-locks");
    const testing::ScopedCommitLock lockIn(locks.path());
    struct Case {
        const char* what;
        // Between the open and the commit, or (`duringCheck`) inside the check itself.
        std::function<void(const std::string& path)> change;
        bool duringCheck;
        std::function<AtomicFile::Verdict(const std::string& path, ino_t known, int fd,
                                          const struct stat* found)>
            verdict;
        const char* atName;   // what the name holds after the commit
        const char* atOther;  // what "other.txt" holds, "" for nothing
        bool committed;
    };
    const auto replaceKnown = [](const std::string&, ino_t known, int, const struct stat* found) {
        return found != nullptr && found->st_ino == known
                   ? AtomicFile::Verdict{}
                   : AtomicFile::Verdict{Kind::Refuse, "another file took its place", {}};
    };
    const auto putAt = [](const std::string& path) {
        writeFileContents(path + ".theirs", "theirs");
        ASSERT_EQ(::rename((path + ".theirs").c_str(), path.c_str()), 0);
    };
    const Case cases[] = {
        {"the same file", [](const std::string&) {}, false, replaceKnown, "new", "", true},
        {"another file renamed onto the name", putAt, false, replaceKnown, "theirs", "", false},
        {"the same file, locked while it is checked", [](const std::string&) {}, true, replaceKnown,
         "new", "", true},
        {"sent elsewhere", [](const std::string&) {}, false,
         [](const std::string& path, ino_t, int, const struct stat* found) {
             // The free name it is sent to is checked as well.
             if (found == nullptr) {
                 return AtomicFile::Verdict{};
             }
             const std::string other = path.substr(0, path.rfind('/')) + "/other.txt";
             return AtomicFile::Verdict{Kind::Elsewhere, {}, other};
         },
         "old", "new", true},
        {"a file put at a free name while it is checked",
         [](const std::string& path) { ::unlink(path.c_str()); }, false,
         [&putAt](const std::string& path, ino_t, int, const struct stat* found) {
             // The name was free when looked at; another writer's file is there by the rename.
             if (found == nullptr) {
                 putAt(path);
                 return AtomicFile::Verdict{};
             }
             return AtomicFile::Verdict{Kind::Refuse, "another file took its place", {}};
         },
         "theirs", "", false},
    };
    for (const Case& c : cases) {
        for (const NewFile kind : newFileKinds(dir.path())) {
            SCOPED_TRACE(std::string(c.what) + ", " + kindName(kind));
            const std::string path = dir.write("page.txt", "old");
            ::unlink(dir.file("other.txt").c_str());
            const ino_t known = inodeOf(path);
            AtomicFile file(kind);
            ASSERT_TRUE(file.open(path));
            ASSERT_TRUE(file.write("new"));
            if (!c.duringCheck) {
                c.change(path);
            }
            bool changed = false;
            file.setCommitCheck([&](int fd, const struct stat* found) {
                if (c.duringCheck && !changed) {
                    changed = true;
                    // The user's lock of the folder is held until the rename: no other commit
                    // can come in meanwhile. The folder itself is nobody's to lock.
                    EXPECT_FALSE(
                        commitcheck::lockable(testing::commitLockFile(locks.path(), dir.path())));
                    EXPECT_TRUE(commitcheck::lockable(dir.path()));
                }
                return c.verdict(path, known, fd, found);
            });
            const Status committed = file.commit();
            EXPECT_EQ(committed.ok(), c.committed);
            if (!committed) {
                EXPECT_EQ(file.failedStep(), Step::Changed);
                EXPECT_EQ(committed.error().reason,
                          "Cannot write \"" + path + "\": another file took its place");
            }
            EXPECT_EQ(readFileContents(path), c.atName);
            EXPECT_EQ(dir.has("other.txt") ? readFileContents(dir.file("other.txt")) : "",
                      c.atOther);
            // Nothing of the new file is left beside the page.
            std::vector<std::string> names = dir.names();
            std::erase(names, "other.txt");
            EXPECT_EQ(names, std::vector<std::string>{"page.txt"});
        }
    }
}

// A file at the name that cannot be opened for the check for another reason than having left the
// name (no descriptor is free) is checked by its status alone, as one that may not be read: the
// commit is not refused as if the file kept changing.
TEST(AtomicFile, ACommitCheckOfAFileThatCannotBeOpenedDecidesOnItsStatus) {
    TempFolder dir("tess-atomic");
    for (const NewFile kind : newFileKinds(dir.path())) {
        SCOPED_TRACE(kindName(kind));
        const std::string path = dir.write("page.txt", "old");
        const std::string result = testing::inChild([&] {
            AtomicFile file(kind);
            if (!file.open(path) || !file.write("new")) {
                return std::string("not opened");
            }
            std::string saw;
            file.setCommitCheck([&saw](int fd, const struct stat* found) {
                saw += found == nullptr ? "nothing;" : fd < 0 ? "unopened;" : "opened;";
                return AtomicFile::Verdict{};
            });
            // Every descriptor number from the new file's on is refused, and every one below it
            // is in use: once the new file is closed the commit has none at all.
            const int lowest = ::dup(0);
            ::close(lowest);
            if (file.descriptor() >= lowest) {
                return std::string("a descriptor below the new file's is free");
            }
            const auto newFile = static_cast<rlim_t>(file.descriptor());
            const rlimit none{newFile, newFile};
            if (::setrlimit(RLIMIT_NOFILE, &none) != 0) {
                return std::string("no limit");
            }
            const Status committed = file.commit();
            return saw + (committed ? "committed" : committed.error().reason);
        });
        EXPECT_EQ(result, "unopened;committed");
        EXPECT_EQ(readFileContents(path), "new");
    }
}

// A writer may hold a lock on its own file at the name (an empty file claimed for a run, held
// until the run ends): the commit that replaces it does not wait on that lock.
TEST(AtomicFile, ACommitCheckDoesNotWaitOnALockTheFileAtTheNameHolds) {
    TempFolder dir("tess-atomic");
    for (const NewFile kind : newFileKinds(dir.path())) {
        SCOPED_TRACE(kindName(kind));
        const std::string path = dir.write("page.txt", "");
        const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        AtomicFile file(kind);
        ASSERT_TRUE(file.open(path));
        ASSERT_TRUE(file.write("new"));
        file.setCommitCheck([](int, const struct stat*) { return AtomicFile::Verdict{}; });
        EXPECT_TRUE(file.commit());
        ::close(held);
        EXPECT_EQ(readFileContents(path), "new");
    }
}

// Two writers that each replace only the file they know: whichever commits second finds the
// other's file at the name, also where it waited on the lock the first one held, and is refused.
// The second comes to its commit between the first one's check and its rename, and the first
// renames only once the second waits on the lock (or has ended, where nothing made it wait).
TEST(AtomicFile, OfTwoWritersReplacingOneFileAtOneMomentOneIsRefused) {
    using commitcheck::inodeOf;
    using commitcheck::onlyReplacing;
    TempFolder dir("tess-atomic");
    TempFolder locks("tess-locks");
    std::mutex mutex;
    std::condition_variable changed;
    bool secondWaits = false;
    bool secondEnded = false;
    // The second writer gets the lock as soon as the first lets go; the wait only bounds a fault.
    const testing::ScopedCommitLock lockIn(locks.path(), std::chrono::minutes{1}, [&] {
        const std::lock_guard<std::mutex> guard(mutex);
        secondWaits = true;
        changed.notify_all();
    });
    for (const NewFile kind : newFileKinds(dir.path())) {
        SCOPED_TRACE(kindName(kind));
        const std::string path = dir.write("page.txt", "old");
        const ino_t known = inodeOf(path);
        AtomicFile first(kind);
        AtomicFile second(kind);
        ASSERT_TRUE(first.open(path));
        ASSERT_TRUE(second.open(path));
        ASSERT_TRUE(first.write("first"));
        ASSERT_TRUE(second.write("second"));
        std::string firstSaw;
        std::string secondSaw;
        first.setCommitCheck(onlyReplacing(known, firstSaw));
        second.setCommitCheck(onlyReplacing(known, secondSaw));
        secondWaits = false;
        secondEnded = false;
        Status secondCommitted;
        std::thread secondWriter;
        first.setAfterCheck([&] {
            secondWriter = std::thread([&] {
                secondCommitted = second.commit();
                const std::lock_guard<std::mutex> guard(mutex);
                secondEnded = true;
                changed.notify_all();
            });
            std::unique_lock<std::mutex> lock(mutex);
            EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds{30},
                                         [&] { return secondWaits || secondEnded; }));
        });
        ASSERT_TRUE(first.commit());
        secondWriter.join();
        EXPECT_TRUE(secondWaits);
        EXPECT_FALSE(secondCommitted);
        EXPECT_EQ(firstSaw, "replaced;");
        EXPECT_EQ(secondSaw, "refused;");
        EXPECT_EQ(readFileContents(path), "first");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"page.txt"});
    }
}

// Any process that may read the folder can hold an flock on it, another user's too: a commit does
// not wait on it, with the user's lock folder or without one.
TEST(AtomicFile, ACommitDoesNotWaitOnALockAnotherProcessHoldsOnItsFolder) {
    using commitcheck::inodeOf;
    using commitcheck::onlyReplacing;
    TempFolder dir("tess-atomic");
    TempFolder locks("tess-locks");
    const std::string path = dir.write("page.txt", "old");
    const testing::HeldLock folderHeld(dir.path());
    ASSERT_TRUE(folderHeld.held());
    for (const std::string& lockFolder : {locks.path(), std::string()}) {
        SCOPED_TRACE("lock folder \"" + lockFolder + "\"");
        // Were the folder's lock the one waited on, the watchdog would end the commit first.
        const testing::ScopedCommitLock lockIn(lockFolder, std::chrono::hours{1});
        const std::string told = testing::inChildWithin(std::chrono::seconds{30}, [&] {
            AtomicFile file;
            std::string saw;
            file.setCommitCheck(onlyReplacing(inodeOf(path), saw));
            if (!file.open(path) || !file.write("new " + lockFolder)) {
                return std::string("not opened");
            }
            const Status committed = file.commit();
            return saw + (committed ? "committed" : committed.error().reason);
        });
        EXPECT_EQ(told, "replaced;committed");
        EXPECT_EQ(readFileContents(path), "new " + lockFolder);
    }
}

// A stalled program of the user's holding the user's lock of the folder holds a commit for the
// wait alone (none here: one try); the check then still judges what stands at the name.
TEST(AtomicFile, ACommitWaitsForAHeldLockOfTheUsersOnlyItsWaitAndStillChecks) {
    using commitcheck::inodeOf;
    using commitcheck::onlyReplacing;
    TempFolder dir("tess-atomic");
    const testing::LockHeldElsewhere stalled(
        dir.path(), {"the user's lock held", true, std::chrono::milliseconds{0}});
    ASSERT_TRUE(stalled.held());
    struct Case {
        const char* what;
        bool renamedOnto;  // another file takes the name before the commit
        const char* told;
        const char* atName;
    };
    const Case cases[] = {
        {"the file it read", false, "1 held;replaced;committed", "new"},
        {"another file at the name", true,
         "1 held;refused;Cannot write \"<path>\": another file took its place", "theirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("page.txt", "old");
        const ino_t known = inodeOf(path);
        const std::string told = testing::inChildWithin(std::chrono::seconds{30}, [&] {
            AtomicFile file;
            std::string saw;
            file.setCommitCheck(onlyReplacing(known, saw));
            if (!file.open(path) || !file.write("new")) {
                return std::string("not opened");
            }
            if (c.renamedOnto) {
                writeFileContents(path + ".theirs", "theirs");
                ::rename((path + ".theirs").c_str(), path.c_str());
            }
            const Status committed = file.commit();
            return std::to_string(stalled.tries()) + " held;" + saw +
                   (committed ? "committed" : committed.error().reason);
        });
        std::string expected = c.told;
        if (const std::size_t at = expected.find("<path>"); at != std::string::npos) {
            expected.replace(at, 6, path);
        }
        EXPECT_EQ(told, expected);
        EXPECT_EQ(readFileContents(path), c.atName);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"page.txt"});
    }
}

// The lock file is made only in a folder of the user's that nobody else may enter, and never
// through a link: elsewhere the commit takes no lock and its check alone judges.
TEST(AtomicFile, TheUsersLockIsTakenOnlyInAPrivateFolderOfTheUsers) {
    TempFolder dir("tess-atomic");
    TempFolder root("tess-locks");
    const std::string path = dir.write("page.txt", "old");
    const std::string elsewhere = root.makeFolder("elsewhere", 0700);
    struct stat folder {};
    ASSERT_EQ(::stat(dir.path().c_str(), &folder), 0);
    const std::string name = CommitLock::fileName(folder.st_dev, folder.st_ino);
    struct Case {
        const char* what;
        std::function<std::string()> make;  // makes the lock folder, returns its path
        bool locked;
    };
    const Case cases[] = {
        {"a private folder", [&] { return root.makeFolder("private", 0700); }, true},
        {"a missing folder, made private", [&] { return root.file("missing/locks"); }, true},
        {"open to others", [&] { return root.makeFolder("open", 0755); }, false},
        {"open to the group", [&] { return root.makeFolder("group", 0770); }, false},
        {"sticky and open to all", [&] { return root.makeFolder("sticky", 01777); }, false},
        {"a link to a private folder",
         [&] {
             const std::string link = root.file("link");
             fs::create_directory_symlink(elsewhere, link);
             return link;
         },
         false},
        {"a link at the lock file's name",
         [&] {
             const std::string locks = root.makeFolder("linked", 0700);
             fs::create_symlink(joinPath(elsewhere, name), joinPath(locks, name));
             return locks;
         },
         false},
        {"a pipe at the lock file's name",
         [&] {
             const std::string locks = root.makeFolder("piped", 0700);
             EXPECT_EQ(::mkfifo(joinPath(locks, name).c_str(), 0600), 0);
             return locks;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string locks = c.make();
        const testing::ScopedCommitLock lockIn(locks);
        AtomicFile file;
        ASSERT_TRUE(file.open(path));
        ASSERT_TRUE(file.write(c.what));
        bool held = false;
        file.setCommitCheck([](int, const struct stat*) { return AtomicFile::Verdict{}; });
        file.setAfterCheck([&] {
            const std::string lockFile = joinPath(locks, name);
            struct stat st {};
            held = ::lstat(lockFile.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                   (st.st_mode & 07777) == 0600 && !commitcheck::lockable(lockFile);
        });
        EXPECT_TRUE(file.commit());
        EXPECT_EQ(readFileContents(path), c.what);
        EXPECT_EQ(held, c.locked);
        struct stat made {};
        EXPECT_EQ(::lstat(locks.c_str(), &made), 0);
        if (c.locked) {
            EXPECT_EQ(made.st_mode & 07777, 0700u);
        } else if (S_ISDIR(made.st_mode)) {
            // Nothing is made in a folder others may enter or through a link.
            std::vector<std::string> inside;
            for (const auto& entry : fs::directory_iterator(locks)) {
                inside.push_back(entry.path().filename().string());
            }
            EXPECT_TRUE(inside.empty() || inside == std::vector<std::string>{name});
        }
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// Another user's folder is not the user's lock folder, whatever its mode.
TEST(AtomicFile, TheUsersLockIsNotTakenInAnotherUsersFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    TempFolder dir("tess-atomic");
    TempFolder root("tess-locks");
    const std::string path = dir.write("page.txt", "old");
    const std::string locks = root.makeFolder("theirs", 0700, 4242);
    const testing::ScopedCommitLock lockIn(locks);
    AtomicFile file;
    ASSERT_TRUE(file.open(path));
    ASSERT_TRUE(file.write("new"));
    file.setCommitCheck([](int, const struct stat*) { return AtomicFile::Verdict{}; });
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(readFileContents(path), "new");
    EXPECT_TRUE(fs::is_empty(locks));
}

}  // namespace
}  // namespace tess
