/*
 * Tests how chooseFolders picks the program, data, scratch, lock and graphics folders from a
 * FolderEnvironment built in a temporary tree, and which folders it creates and with what modes.
 * It also tests folderWritable and the writeOwnFile/appendOwnFile pair, which must refuse links,
 * pipes and folders at the target name and create new files with mode 0600. The FolderChoice
 * fixture makes home, program and runtime folders and fills in the program folder and home, and
 * each test sets the rest of the environment. The OwnFile fixture puts a link to a victim file at
 * the name the program writes, so each test can check that the victim's bytes survive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Folders.h"
#include "platform/OwnFiles.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

// Uses lstat, so a link reports its own mode rather than its target's. Masking with 07777 keeps
// the permission, setuid, setgid and sticky bits, and a missing path gives 0, so it can never
// match an expected 0700.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// Because lstat does not follow links, a link to a folder gives false, so a true result proves
// that a real folder was made.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- chooseFolders -----------------------------------------------------------------------------

// A home, a program folder and a runtime folder in a temporary tree; each test says which
// variables are set.
class FolderChoice : public ::testing::Test {
  protected:
    // The runtime folder is made 0700 here because chooseFolders only counts a private runtime
    // folder. Tests that want it open change the mode themselves.
    FolderChoice() {
        fs::create_directories(home());
        fs::create_directories(program());
        fs::create_directories(runtime());
        ::chmod(runtime().c_str(), 0700);
        env.programFolder = program();
        env.home = home();
    }

    std::string home() const { return root.file("home/user"); }
    std::string program() const { return root.file("opt/bin"); }
    std::string runtime() const { return root.file("run/user"); }

    // Each FolderChoice test gets a fresh temporary tree, and every path the fixture names lies
    // under it.
    TempFolder root{"folders"};
    FolderEnvironment env;
};

// With programWritable set, data, scratch, mosaics and graphics all resolve to the program folder.
// dataHome and runtimeDir are set only to show that they are neither used nor created.
TEST_F(FolderChoice, AWritableProgramFolderHoldsEverything) {
    env.programWritable = true;
    env.dataHome = root.file("data");
    env.runtimeDir = runtime();
    const Folders folders = chooseFolders(env);
    EXPECT_EQ(folders.program, program());
    EXPECT_EQ(folders.data, program());
    EXPECT_EQ(folders.scratch, program());
    EXPECT_EQ(folders.mosaics(), program() + "/Mosaics");
    ASSERT_EQ(folders.graphics.size(), 1u);
    EXPECT_EQ(folders.graphics[0], program() + "/Graphics");
    // Nothing per-user is made for a copy that keeps its own files.
    EXPECT_FALSE(fs::exists(root.file("data")));
    EXPECT_FALSE(fs::exists(home() + "/.cache"));
}

TEST_F(FolderChoice, AReadOnlyProgramFolderSplitsByWhoOwnsWhat) {
    struct Case {
        const char* name;
        std::string dataHome;
        std::string cacheHome;
        bool runtimeSet;
        std::string data;
        std::string scratch;
    };
    // h is relative, and inCase joins every expected path to the case's own root. For example,
    // "nothing set" expects caseRoot/home/user/.local/share/Tessaryn.
    const std::string h = "home/user";
    const Case cases[] = {
        {"nothing set", "", "", false, h + "/.local/share/Tessaryn", h + "/.cache/Tessaryn"},
        {"all set", "xdg/data", "xdg/cache", true, "xdg/data/Tessaryn", "run/user/Tessaryn"},
        {"missing folders are made", "new/a/b", "new/c/d", false, "new/a/b/Tessaryn",
         "new/c/d/Tessaryn"},
        // Relative values are to be ignored.
        {"relative values", "rel", "rel", false, h + "/.local/share/Tessaryn",
         h + "/.cache/Tessaryn"},
    };
    // Each case uses its own TempFolder and FolderEnvironment, so folders made by one case cannot
    // make a later case pass. programWritable is left at its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseRoot{"folders"};
        FolderEnvironment e;
        e.programFolder = program();
        e.home = caseRoot.file(h);
        fs::create_directories(e.home);
        auto inCase = [&](const std::string& rel) { return caseRoot.file(rel); };
        // The marker "rel" is passed as "rel/data" or "rel/cache" without joining it to caseRoot,
        // so it stays relative. Its expected results are the same as for "nothing set".
        if (!c.dataHome.empty())
            e.dataHome = c.dataHome == "rel" ? "rel/data" : inCase(c.dataHome);
        if (!c.cacheHome.empty())
            e.cacheHome = c.cacheHome == "rel" ? "rel/cache" : inCase(c.cacheHome);
        // The runtime folder is only made, with mode 0700, when the case sets it. In "all set",
        // scratch then goes to run/user/Tessaryn and not under xdg/cache.
        if (c.runtimeSet) {
            fs::create_directories(inCase("run/user"));
            ::chmod(inCase("run/user").c_str(), 0700);
            e.runtimeDir = inCase("run/user");
        }
        const Folders folders = chooseFolders(e);
        EXPECT_EQ(folders.program, program());
        EXPECT_EQ(folders.data, inCase(c.data));
        EXPECT_EQ(folders.scratch, inCase(c.scratch));
        // The first start makes the mosaic folder and the private folder.
        EXPECT_TRUE(isFolder(folders.mosaics()));
        EXPECT_TRUE(isFolder(folders.scratch));
        // Scratch must be exactly 0700, and locks is the same folder. The second graphics entry is
        // the per-user Graphics under data.
        EXPECT_EQ(modeOf(folders.scratch), 0700u);
        EXPECT_EQ(folders.locks, folders.scratch);
        ASSERT_EQ(folders.graphics.size(), 2u);
        EXPECT_EQ(folders.graphics[1], inCase(c.data) + "/Graphics");
        EXPECT_FALSE(fs::exists(caseRoot.file("rel")));
    }
}

// The same runtime folder is passed over at 0755 in favour of the home .cache fallback, since
// cacheHome is unset. It is chosen once it is 0700.
TEST_F(FolderChoice, TheRuntimeFolderCountsOnlyWhenItIsPrivate) {
    env.runtimeDir = runtime();
    ::chmod(runtime().c_str(), 0755);
    EXPECT_EQ(chooseFolders(env).scratch, home() + "/.cache/Tessaryn");
    ::chmod(runtime().c_str(), 0700);
    EXPECT_EQ(chooseFolders(env).scratch, runtime() + "/Tessaryn");
}

// An existing fallback folder with mode 0777 is still returned, but its mode is brought down to
// 0700.
TEST_F(FolderChoice, AScratchFolderOpenToOthersIsClosedAndALinkInItsPlaceIsRefused) {
    // An earlier folder with loose permissions is made private again.
    const std::string cache = home() + "/.cache/Tessaryn";
    fs::create_directories(cache);
    ::chmod(cache.c_str(), 0777);
    EXPECT_EQ(chooseFolders(env).scratch, cache);
    EXPECT_EQ(modeOf(cache), 0700u);

    // A link standing for the folder could lead anywhere: with no safe folder there is none.
    fs::remove_all(cache);
    fs::create_directories(root.file("elsewhere"));
    fs::create_directory_symlink(root.file("elsewhere"), cache);
    // A folder link standing at the scratch name gives an empty scratch, and the link's target
    // stays empty, so nothing was made through the link.
    EXPECT_EQ(chooseFolders(env).scratch, "");
    EXPECT_TRUE(fs::is_empty(root.file("elsewhere")));
}

// The converter and the explorer of one user lock their saves in one private folder, whichever
// copy runs them; a copy's own folder, which other users may share, is never it.
TEST_F(FolderChoice, TheLockFolderIsTheUsersPrivateOneForEveryCopy) {
    // A runtimeMode of 0 leaves runtimeDir empty. The folder is still reset to 0700 because the
    // fixture's env and runtime folder carry over from one case to the next.
    struct Case {
        const char* name;
        bool programWritable;
        mode_t runtimeMode;  // 0: $XDG_RUNTIME_DIR unset
        std::string locks;
    };
    const Case cases[] = {
        {"a writable copy", true, 0700, "run/user/Tessaryn"},
        {"a writable copy without a runtime folder", true, 0, "home/user/.cache/Tessaryn"},
        {"a writable copy with an open runtime folder", true, 0755, "home/user/.cache/Tessaryn"},
        {"an installed copy", false, 0700, "run/user/Tessaryn"},
        {"an installed copy without a runtime folder", false, 0, "home/user/.cache/Tessaryn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.programWritable = c.programWritable;
        env.runtimeDir = c.runtimeMode == 0 ? std::string() : runtime();
        ::chmod(runtime().c_str(), c.runtimeMode == 0 ? 0700 : c.runtimeMode);
        // For a writable copy, data and scratch are the program folder, yet locks still goes to
        // the runtime folder or to home/user/.cache/Tessaryn.
        EXPECT_EQ(chooseFolders(env).locks, root.file(c.locks));
    }
}

// The program folder's Graphics is preferred when it exists; otherwise opt/share/tessaryn/Graphics
// is used when it exists. When neither exists, the program folder's Graphics is named anyway.
TEST_F(FolderChoice, ShippedGraphicsAreFoundBesideTheProgramOrInTheInstalledShareFolder) {
    env.programWritable = true;
    // Neither exists: the folder beside the program is named, as the build tree has it.
    EXPECT_EQ(chooseFolders(env).graphics.front(), program() + "/Graphics");
    fs::create_directories(root.file("opt/share/tessaryn/Graphics"));
    EXPECT_EQ(chooseFolders(env).graphics.front(), root.file("opt/share/tessaryn/Graphics"));
    fs::create_directories(program() + "/Graphics");
    EXPECT_EQ(chooseFolders(env).graphics.front(), program() + "/Graphics");
}

// The result is false for a regular file, for a missing path and for the empty string.
TEST(FolderWritable, NeedsARealFolderTheUserMayWrite) {
    TempFolder folder{"folders"};
    EXPECT_TRUE(folderWritable(folder.path()));
    EXPECT_FALSE(folderWritable(folder.write("file", "x")));
    EXPECT_FALSE(folderWritable(folder.file("missing")));
    EXPECT_FALSE(folderWritable(""));
}

// ---- Files the programs make for themselves
// ------------------------------------------------------

// A victim's file elsewhere and a link to it standing at the name the program writes.
class OwnFile : public ::testing::Test {
  protected:
    // Before each test, own.log is made a link to victim.txt, which already holds its bytes.
    OwnFile() {
        writeFileContents(victim, "the victim's own bytes");
        fs::create_symlink(victim, linked);
    }
    TempFolder folder{"ownfile"};
    const std::string victim = folder.file("victim.txt");
    const std::string linked = folder.file("own.log");
};

// Both a link to an existing file and a dangling link are refused by write and by append. The
// error reason contains the path, the name stays a link, the dangling target is not created, and
// names() shows that no other file was left behind.
TEST_F(OwnFile, ALinkAtTheNameIsNeverFollowed) {
    const std::string dangling = folder.file("dangling.log");
    fs::create_symlink(folder.file("would-be-made"), dangling);
    for (const std::string& path : {linked, dangling}) {
        SCOPED_TRACE(path);
        const Status written = writeOwnFile(path, "new");
        ASSERT_FALSE(written);
        EXPECT_NE(written.error().reason.find(path), std::string::npos);
        EXPECT_FALSE(appendOwnFile(path, "more"));
        EXPECT_TRUE(isLink(path));
    }
    EXPECT_EQ(readFileContents(victim), "the victim's own bytes");
    EXPECT_FALSE(fs::exists(folder.file("would-be-made")));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"dangling.log", "own.log", "victim.txt"}));
}

// Both writeOwnFile and appendOwnFile create new files with mode 0600. Appends add to the end, and
// a later writeOwnFile replaces the whole content.
TEST_F(OwnFile, NewFilesAreTheUsersAloneAndAppendsGoToTheEnd) {
    const std::string path = folder.file("made.log");
    ASSERT_TRUE(writeOwnFile(path, "head\r\n"));
    EXPECT_EQ(modeOf(path), 0600u);
    ASSERT_TRUE(appendOwnFile(path, "one\r\n"));
    ASSERT_TRUE(appendOwnFile(path, "two\r\n"));
    EXPECT_EQ(readFileContents(path), "head\r\none\r\ntwo\r\n");
    ASSERT_TRUE(writeOwnFile(path, "whole"));
    EXPECT_EQ(readFileContents(path), "whole");

    const std::string appended = folder.file("appended.log");
    ASSERT_TRUE(appendOwnFile(appended, "first"));
    EXPECT_EQ(modeOf(appended), 0600u);
    // Nothing but the files themselves is left behind.
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"appended.log", "made.log", "own.log", "victim.txt"}));
}

// Nothing reads the pipe, so each call must return without waiting on it. A folder at the name is
// refused in the same way.
TEST_F(OwnFile, APipeOrAFolderAtTheNameIsRefusedAtOnce) {
    const std::string pipe = folder.file("pipe.log");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(appendOwnFile(pipe, "x"));
    EXPECT_FALSE(writeOwnFile(pipe, "x"));
    fs::create_directory(folder.file("dir.log"));
    EXPECT_FALSE(appendOwnFile(folder.file("dir.log"), "x"));
    EXPECT_FALSE(writeOwnFile(folder.file("dir.log"), "x"));
}

// The reason is exactly Cannot write "<path>": followed by the system's text for ENOENT.
TEST(OwnFileInMissingFolder, GivesTheReason) {
    TempFolder folder{"ownfile"};
    const Status written = writeOwnFile(folder.file("no/such/file"), "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason,
              "Cannot write \"" + folder.file("no/such/file") + "\": No such file or directory");
}

}  // namespace
}  // namespace tess
