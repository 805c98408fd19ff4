#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileDeletion.h"
#include "platform/Trash.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

constexpr const char* kDate = "DeletionDate=2026-03-04T05:06:07\n";

// A home of its own for the trash, a fixed clock and the mounts a test gives.
class TrashIn : public ::testing::Test {
  protected:
    Trash::Environment environment(const std::string& dataHome = {}) const {
        Trash::Environment env;
        env.home = home;
        env.dataHome = dataHome;
        env.uid = ::geteuid();
        env.now = [] { return DateTime{2026, 3, 4, 5, 6, 7, 890}; };
        env.mountInfo = [this] { return mounts; };
        return env;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder dir{"tess-trash"};
    std::string home = dir.path() + "/home";
    std::string mounts;
};

// The home trash is found from the data folder the environment names (where it is absolute) and
// made where missing, for the user alone; the record names the file's own place with every byte
// but letters, digits, "-._~" and "/" escaped, and the local time of the delete.
TEST_F(TrashIn, TheHomeTrashRecordsWhereTheFileCameFromAndWhen) {
    struct Case {
        const char* name;
        std::string dataHome;  // as the environment gives it
        std::string trash;     // where the trash is then, below the temporary folder
        const char* escaped;   // the file's name in the record
    };
    const Case cases[] = {
        {"My page #1.html", "", "/home/.local/share/Trash", "My%20page%20%231.html"},
        {"100%;a=b&c?.html", dir.path() + "/data", "/data/Trash", "100%25%3Ba%3Db%26c%3F.html"},
        {"\xC3\xA4~_-.html", "relative/data", "/home/.local/share/Trash", "%C3%A4~_-.html"},
    };
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    const std::string pages = dir.makeFolder("pages", 0755);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pages + "/" + c.name;
        writeFileContents(path, "page");
        const Trash trash(environment(c.dataHome));
        ASSERT_TRUE(FileDeletion::byPath(path, true, trash));
        EXPECT_FALSE(std::filesystem::exists(path));
        const std::string at = dir.path() + c.trash;
        EXPECT_EQ(readFileContents(at + "/files/" + c.name), "page");
        EXPECT_EQ(readFileContents(at + "/info/" + c.name + ".trashinfo"),
                  "[Trash Info]\nPath=" + pages + "/" + c.escaped + "\n" + kDate);
        for (const char* made : {"", "/files", "/info"})
            EXPECT_EQ(modeOf(at + made), 0700u) << made;
    }
    EXPECT_EQ(modeOf(home + "/.local"), 0700u);
}

// A name a record or a trashed file already has is not taken: the file goes under the next free
// one, and what was in the trash stays as it was.
TEST_F(TrashIn, TheFileTakesTheFirstNameFreeInBothFolders) {
    struct Case {
        const char* what;
        std::vector<std::string> records;  // in info/, without ".trashinfo"
        std::vector<std::string> files;    // in files/
        const char* takes;
    };
    const Case cases[] = {
        {"nothing there", {}, {}, "page.html"},
        {"a record of that name", {"page.html"}, {}, "page.html.2"},
        {"a file of that name without a record", {}, {"page.html"}, "page.html.2"},
        {"both taken, twice", {"page.html", "page.html.2"}, {"page.html.2"}, "page.html.3"},
    };
    const std::string pages = dir.makeFolder("pages", 0755);
    const std::string trashAt = home + "/.local/share/Trash";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(trashAt);
        std::filesystem::create_directories(trashAt + "/files");
        std::filesystem::create_directories(trashAt + "/info");
        for (const std::string& r : c.records)
            writeFileContents(trashAt + "/info/" + r + ".trashinfo", "earlier record");
        for (const std::string& f : c.files)
            writeFileContents(trashAt + "/files/" + f, "earlier file");
        const std::string path = pages + "/page.html";
        writeFileContents(path, "page");
        ASSERT_TRUE(FileDeletion::byPath(path, true, Trash(environment())));
        EXPECT_EQ(readFileContents(trashAt + "/files/" + c.takes), "page");
        EXPECT_EQ(readFileContents(trashAt + "/info/" + c.takes + ".trashinfo"),
                  "[Trash Info]\nPath=" + path + "\n" + kDate);
        for (const std::string& r : c.records)
            EXPECT_EQ(readFileContents(trashAt + "/info/" + r + ".trashinfo"), "earlier record");
        for (const std::string& f : c.files)
            EXPECT_EQ(readFileContents(trashAt + "/files/" + f), "earlier file");
        // Every file in the trash has its record, and no record is left without its file but the
        // earlier ones.
        std::vector<std::string> expected = c.records;
        expected.push_back(c.takes);
        for (std::string& name : expected)
            name += ".trashinfo";
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(trashAt + "/info"), expected);
    }
}

// The move fails once the record is made (the file went meanwhile, or a trash folder cannot be
// written): the record goes again, the user is told by the file's own place, and nothing of it is
// left in the trash.
TEST_F(TrashIn, AMoveThatFailsTakesItsRecordAway) {
    const std::string pages = dir.makeFolder("pages", 0755);
    const std::string trashAt = home + "/.local/share/Trash";
    const std::string path = pages + "/page.html";
    writeFileContents(path, "page");
    Trash trash(environment());
    trash.setBeforeMove([&] {
        EXPECT_EQ(namesIn(trashAt + "/info"), std::vector<std::string>{"page.html.trashinfo"});
        ASSERT_EQ(std::rename(path.c_str(), (pages + "/elsewhere.html").c_str()), 0);
    });
    const Status moved = FileDeletion::byPath(path, true, trash);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().reason, "Cannot move \"" + path + "\" to the trash: " +
                                        std::generic_category().message(ENOENT));
    EXPECT_EQ(namesIn(trashAt + "/info"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(trashAt + "/files"), std::vector<std::string>{});
    EXPECT_EQ(readFileContents(pages + "/elsewhere.html"), "page");
}

// Where no trash can be found or made, the file stays where it is and the user is told why.
TEST_F(TrashIn, WithoutATrashTheFileStays) {
    struct Case {
        const char* what;
        bool homeKnown;
        const char* blockedBy;  // a file where this folder of the home trash goes
        const char* reason;
    };
    const std::string notAFolder = std::generic_category().message(ENOTDIR);
    const Case cases[] = {
        {"a file where the data folder goes", true, "/.local", notAFolder.c_str()},
        {"a file where the trash's files go", true, "/.local/share/Trash/files",
         notAFolder.c_str()},
        {"no home and no mount known", false, nullptr, "its file system has no trash"},
    };
    const std::string pages = dir.makeFolder("pages", 0755);
    const std::string path = pages + "/page.html";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(home);
        if (c.blockedBy != nullptr) {
            std::filesystem::create_directories(
                std::filesystem::path(home + c.blockedBy).parent_path());
            writeFileContents(home + c.blockedBy, "not a folder");
        }
        writeFileContents(path, "page");
        Trash::Environment env = environment();
        if (!c.homeKnown)
            env.home.clear();
        const Status moved = FileDeletion::byPath(path, true, Trash(env));
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().reason,
                  "Cannot move \"" + path + "\" to the trash: " + std::string(c.reason));
        EXPECT_EQ(readFileContents(path), "page");
    }
}

// A file on another file system than the home trash goes to the trash at the top of its own file
// system, recorded relative to that top: "$topdir/.Trash/$uid" where the administrator made
// "$topdir/.Trash" a sticky folder, else "$topdir/.Trash-$uid", never through a link another
// user put there.
TEST_F(TrashIn, AFileOnAnotherFileSystemGoesToTheTrashAtItsTop) {
    // A RAM file system of its own beside the temporary folder, where the machine has one.
    std::string top = "/dev/shm/tess-trash-top-XXXXXX";
    struct stat shm {};
    struct stat temp {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.path().c_str(), &temp) != 0 ||
        shm.st_dev == temp.st_dev || ::mkdtemp(top.data()) == nullptr) {
        GTEST_SKIP() << "no second file system beside the temporary folder to try it on";
    }
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{top};
    // The folder stands for the top of that file system; the mounts say so.
    mounts = "1 0 0:1 / " + top + " rw - tmpfs tmpfs rw\n";
    const std::string uid = std::to_string(::geteuid());
    enum class Shared { None, Sticky, NotSticky, LinkToSticky };
    struct Case {
        const char* what;
        Shared shared;      // what stands at "$topdir/.Trash"
        bool ownIsALink;    // "$topdir/.Trash-$uid" a link to a folder elsewhere
        std::string trash;  // where the file goes, below the top; empty: nowhere
    };
    const Case cases[] = {
        {"no shared trash", Shared::None, false, "/.Trash-" + uid},
        {"a sticky shared trash", Shared::Sticky, false, "/.Trash/" + uid},
        {"a shared trash without the sticky bit", Shared::NotSticky, false, "/.Trash-" + uid},
        {"a link to a sticky folder", Shared::LinkToSticky, false, "/.Trash-" + uid},
        {"the user's trash a link put there", Shared::None, true, ""},
    };
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    const std::string elsewhere = dir.makeFolder("elsewhere", 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(top))
            std::filesystem::remove_all(entry.path());
        const std::string sticky = top + "/sticky";
        ASSERT_EQ(::mkdir(sticky.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(sticky.c_str(), c.shared == Shared::NotSticky ? 0777 : 01777), 0);
        if (c.shared == Shared::Sticky || c.shared == Shared::NotSticky) {
            ASSERT_EQ(std::rename(sticky.c_str(), (top + "/.Trash").c_str()), 0);
        }
        if (c.shared == Shared::LinkToSticky) {
            ASSERT_EQ(::symlink(sticky.c_str(), (top + "/.Trash").c_str()), 0);
        }
        if (c.ownIsALink) {
            ASSERT_EQ(::symlink(elsewhere.c_str(), (top + "/.Trash-" + uid).c_str()), 0);
        }
        std::filesystem::create_directories(top + "/pages/sub");
        const std::string path = top + "/pages/sub/my page.html";
        writeFileContents(path, "page");

        const Status moved = FileDeletion::byPath(path, true, Trash(environment()));
        EXPECT_FALSE(std::filesystem::exists(home + "/.local")) << "the home trash is not made";
        EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{});
        if (c.trash.empty()) {
            ASSERT_FALSE(moved);
            EXPECT_NE(moved.error().reason.find("Cannot move \"" + path + "\" to the trash: "),
                      std::string::npos);
            EXPECT_EQ(readFileContents(path), "page");
            continue;
        }
        ASSERT_TRUE(moved) << moved.error().reason;
        const std::string at = top + c.trash;
        EXPECT_EQ(readFileContents(at + "/files/my page.html"), "page");
        EXPECT_EQ(readFileContents(at + "/info/my page.html.trashinfo"),
                  std::string("[Trash Info]\nPath=pages/sub/my%20page.html\n") + kDate);
        for (const char* made : {"", "/files", "/info"})
            EXPECT_EQ(modeOf(at + made), 0700u) << made;
        // A shared folder reached through a link is not used.
        EXPECT_EQ(namesIn(sticky), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tess
