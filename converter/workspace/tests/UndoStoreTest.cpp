/*
 * Tests a one-level undo store kept as files in a given folder. A save writes the picture as a
 * 24-bit bitmap to the undo name. A swap reads the stored picture back, writes the given one in
 * its place through the swap name, and returns the stored one, so a second swap acts as a redo.
 * Several stores in one folder each take a numbered slot, held through a private lock file that
 * ends with the store or its process. Each test works in its own TempFolder.
 */
#include "workspace/UndoStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "TempFolder.h"
#include "platform/Bmp.h"
#include "platform/Text.h"
#include "platform/qt/PictureFile.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ReadOnlyMount.h"

namespace tess {
namespace {

// Different widths and heights, plus one changed pixel, make a swapped dimension or a misordered
// row show up in comparisons.
Picture pictureA() {
    Picture p(5, 3, 0x0000FF);
    p.setPixel(4, 2, 0x123456);
    return p;
}

Picture pictureB() {
    Picture p(2, 7, 0x00FF00);
    p.setPixel(0, 0, 0xABCDEF);
    return p;
}

// A failed load records a test failure and returns an empty Picture, so the caller's comparison
// fails instead of dereferencing an error.
Picture pictureOnDisk(const std::string& path) {
    Result<Picture> loaded = loadPictureFile(path, 0xFFFFFF);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().reason);
    return loaded.ok() ? *loaded : Picture{};
}

// At the root folder the name is joined without a doubled slash.
TEST(UndoStoreTest, FilesLieInTheProgramFolder) {
    EXPECT_EQ(UndoStore("/opt/tessaryn").undoPath(), "/opt/tessaryn/~tesundo.dat");
    EXPECT_EQ(UndoStore("/opt/tessaryn").swapPath(), "/opt/tessaryn/~tesundo2.dat");
    EXPECT_EQ(UndoStore("/").undoPath(), "/~tesundo.dat");
}

// With nothing saved, a swap fails with FileNotFound and creates neither file.
TEST(UndoStoreTest, NothingToUndoAtFirst) {
    TempFolder folder;
    UndoStore store(folder.path());
    EXPECT_FALSE(store.hasUndo());
    const Result<Picture> swapped = store.swap(pictureA());
    ASSERT_FALSE(swapped.ok());
    EXPECT_EQ(swapped.error().code, errc::FileNotFound);
    EXPECT_FALSE(folder.has("~tesundo.dat"));
    EXPECT_FALSE(folder.has("~tesundo2.dat"));
}

// The second save replaces the first, and the file's bytes equal encodeBmp24 exactly.
TEST(UndoStoreTest, SaveKeepsOneLevelAsABitmap) {
    TempFolder folder;
    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(pictureA()).ok());
    ASSERT_TRUE(store.save(pictureB()).ok());
    EXPECT_TRUE(store.hasUndo());
    EXPECT_EQ(pictureOnDisk(store.undoPath()), pictureB());
    EXPECT_EQ(readFileBytes(store.undoPath()).value(), encodeBmp24(pictureB()));
}

// After save(sample) and save(A) the undo file holds A. swap(B) returns A and stores B, and the
// swap file is gone afterwards. swap(A) then returns B and stores A again.
TEST(UndoStoreTest, LoadAThenBThenUndoTwiceRedoes) {
    TempFolder folder;
    UndoStore store(folder.path());
    const Picture sample(140, 92, 0x808080);
    // Loading A saves the sample, loading B saves A.
    ASSERT_TRUE(store.save(sample).ok());
    ASSERT_TRUE(store.save(pictureA()).ok());

    const Result<Picture> first = store.swap(pictureB());
    ASSERT_TRUE(first.ok()) << first.error().reason;
    EXPECT_EQ(*first, pictureA());
    EXPECT_TRUE(store.hasUndo());
    EXPECT_FALSE(folder.has("~tesundo2.dat"));

    const Result<Picture> second = store.swap(*first);
    ASSERT_TRUE(second.ok()) << second.error().reason;
    EXPECT_EQ(*second, pictureB());
    EXPECT_EQ(pictureOnDisk(store.undoPath()), pictureA());
}

// save(A) then swap(B) leaves B stored; the next save(A) overwrites B, so the following swap
// returns A rather than B.
TEST(UndoStoreTest, AChangeAfterAnUndoEndsTheRedo) {
    TempFolder folder;
    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(pictureA()).ok());
    ASSERT_TRUE(store.swap(pictureB()).ok());
    const Picture effect(4, 4, 0x000000);
    ASSERT_TRUE(store.save(pictureA()).ok());  // an effect on A saves A first
    EXPECT_EQ(*store.swap(effect), pictureA());
    EXPECT_EQ(*store.swap(pictureA()), effect);
}

// Leftover bytes at the swap name do not block a swap; they are replaced and then removed.
TEST(UndoStoreTest, StaleSwapFileIsReplaced) {
    TempFolder folder;
    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(pictureA()).ok());
    folder.write("~tesundo2.dat", "left over by a run that ended half-way");

    const Result<Picture> swapped = store.swap(pictureB());
    ASSERT_TRUE(swapped.ok()) << swapped.error().reason;
    EXPECT_EQ(*swapped, pictureA());
    EXPECT_FALSE(folder.has("~tesundo2.dat"));
    EXPECT_EQ(pictureOnDisk(store.undoPath()), pictureB());
}

// The undo file is decoded before anything is written: a bad bitmap fails with InvalidPicture,
// leaves its bytes as they were, and no swap file appears.
TEST(UndoStoreTest, UnreadableUndoFileChangesNothing) {
    TempFolder folder;
    UndoStore store(folder.path());
    folder.write("~tesundo.dat", "not a bitmap");
    const Result<Picture> swapped = store.swap(pictureB());
    ASSERT_FALSE(swapped.ok());
    EXPECT_EQ(swapped.error().code, errc::InvalidPicture);
    EXPECT_EQ(readFileBytes(store.undoPath()).value(), "not a bitmap");
    EXPECT_FALSE(folder.has("~tesundo2.dat"));
}

// A failed swap keeps A as the undo picture. Once the obstacle is removed, a retry still returns
// A, so the store stays usable.
TEST(UndoStoreTest, SwapThatCannotWriteKeepsTheUndoFile) {
    TempFolder folder;
    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(pictureA()).ok());
    // A folder in the swap file's place can be neither removed nor written over.
    std::filesystem::create_directories(folder.file("~tesundo2.dat") + "/inside");

    const Result<Picture> swapped = store.swap(pictureB());
    ASSERT_FALSE(swapped.ok());
    EXPECT_EQ(pictureOnDisk(store.undoPath()), pictureA());

    std::filesystem::remove_all(folder.file("~tesundo2.dat"));
    const Result<Picture> retried = store.swap(pictureB());
    ASSERT_TRUE(retried.ok()) << retried.error().reason;
    EXPECT_EQ(*retried, pictureA());
}

// A save that cannot write leaves hasUndo false.
TEST(UndoStoreTest, SaveIntoAMissingFolderFailsWithoutUndo) {
    TempFolder folder;
    UndoStore store(folder.file("no such folder"));
    EXPECT_FALSE(store.save(pictureA()).ok());
    EXPECT_FALSE(store.hasUndo());
}

// A 0 by 0 picture survives the save and the swap.
TEST(UndoStoreTest, EmptyPictureRoundTrips) {
    TempFolder folder;
    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(Picture(0, 0)).ok());
    const Result<Picture> swapped = store.swap(pictureA());
    ASSERT_TRUE(swapped.ok()) << swapped.error().reason;
    EXPECT_TRUE(swapped->empty());
}

// Only the two undo names are removed; other files in the folder stay.
TEST(UndoStoreTest, ShutDownDeletesBothFiles) {
    TempFolder folder;
    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(pictureA()).ok());
    folder.write("~tesundo2.dat", "stale");
    folder.write("other.dat", "kept");
    store.deleteFiles();
    EXPECT_FALSE(folder.has("~tesundo.dat"));
    EXPECT_FALSE(folder.has("~tesundo2.dat"));
    EXPECT_TRUE(folder.has("other.dat"));
    store.deleteFiles();  // nothing left: no error
    // After deleteFiles no undo is offered.
    EXPECT_FALSE(store.hasUndo());
}

// Links put at the undo files' names in a shared folder: a save, a swap and the shut-down replace
// or remove the links themselves, never the files they point at, and a link is never undone into.
TEST(UndoStoreTest, LinksAtTheFileNamesAreNeverFollowed) {
    // The link at the undo name leads to a valid bitmap, yet no undo is offered and the swap
    // fails, so the store does not read through a link.
    TempFolder folder;
    namespace fs = std::filesystem;
    const std::string victim = folder.write("victim.bmp", encodeBmp24(pictureB()));
    const std::string victim2 = folder.write("victim2.txt", "the victim's own bytes");
    UndoStore store(folder.path());
    fs::create_symlink(victim, store.undoPath());
    EXPECT_FALSE(store.hasUndo());
    EXPECT_FALSE(store.swap(pictureA()).ok());

    ASSERT_TRUE(store.save(pictureA()).ok());
    // A link at the swap name is replaced, not written through: the swap succeeds and victim2
    // keeps its bytes.
    fs::create_symlink(victim2, store.swapPath());
    const Result<Picture> swapped = store.swap(pictureB());
    ASSERT_TRUE(swapped.ok()) << swapped.error().reason;
    EXPECT_EQ(*swapped, pictureA());
    EXPECT_EQ(pictureOnDisk(store.undoPath()), pictureB());
    // Both names are turned into links just before shut-down, to check that deleteFiles removes
    // the links and leaves their targets.
    for (const std::string& name : {store.undoPath(), store.swapPath()}) {
        fs::remove(name);
        fs::create_symlink(victim2, name);
    }
    store.deleteFiles();
    EXPECT_FALSE(folder.has("~tesundo.dat"));
    EXPECT_FALSE(folder.has("~tesundo2.dat"));
    EXPECT_EQ(testing::readFileContents(victim), encodeBmp24(pictureB()));
    EXPECT_EQ(testing::readFileContents(victim2), "the victim's own bytes");
}

TEST(UndoStoreTest, TheFilesAreTheOwnersAlone) {
    TempFolder folder;
    UndoStore store(folder.path());
    // A zero umask takes the process mask out of the result, so the 0600 comes from the store
    // itself. The mask is restored before any assertion can end the test.
    const mode_t old = ::umask(0);
    const bool saved = store.save(pictureA()).ok();
    const bool swapped = store.swap(pictureB()).ok();
    ::umask(old);
    ASSERT_TRUE(saved && swapped);
    struct stat st {};
    ASSERT_EQ(::lstat(store.undoPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A save that fails must not leave an older copy to be undone into: not where the old file
// cannot be removed (a read-only folder), nor where a folder stands at the name.
TEST(UndoStoreTest, AFailedSaveLeavesNothingToUndo) {
    // The first lambda saves A while the folder is writable; the second runs after it is made
    // read-only. The result is "skip" when no read-only file system can be made.
    TempFolder folder;
    const std::string mounted = folder.file("mounted");
    ASSERT_TRUE(std::filesystem::create_directory(mounted));
    UndoStore readOnly(mounted);
    const std::string told = testing::onReadOnlyFileSystem(
        mounted, [&] { (void)readOnly.save(pictureA()); },
        [&] {
            std::string seen = readOnly.hasUndo() ? "undo|" : "none|";
            seen += readOnly.save(pictureB()).ok() ? "saved|" : "failed|";
            seen += readOnly.hasUndo() ? "undo|" : "none|";
            const Result<Picture> swapped = readOnly.swap(pictureB());
            seen += swapped.ok() ? "swapped" : std::to_string(swapped.error().code);
            return seen;
        });
    if (told != "skip") {
        // The stale A is still visible before the save. Once the save of B fails, no undo is
        // offered and a swap finds nothing (FileNotFound), even though the old file could not be
        // removed.
        EXPECT_EQ(told, "undo|failed|none|" + std::to_string(errc::FileNotFound));
    }

    UndoStore store(folder.path());
    ASSERT_TRUE(store.save(pictureA()).ok());
    std::filesystem::remove(store.undoPath());
    // A folder at the undo name makes the save fail.
    std::filesystem::create_directories(store.undoPath() + "/inside");
    EXPECT_FALSE(store.save(pictureB()).ok());
    EXPECT_FALSE(store.hasUndo());
    // The next save that works offers undo again.
    std::filesystem::remove_all(store.undoPath());
    ASSERT_TRUE(store.save(pictureB()).ok());
    EXPECT_TRUE(store.hasUndo());
    // The skip waits until the end so the folder-at-the-name half always runs.
    if (told == "skip") {
        GTEST_SKIP() << "no read-only file system can be made here";
    }
}

// Two converters in one folder at once: each undoes into its own pair, and one's shut-down leaves
// the other's alone. The first keeps the plain names.
TEST(UndoStoreTest, StoresOpenAtOnceKeepTheirOwnPairs) {
    // The first store keeps the plain names; the second gets names with ".2" before the extension.
    TempFolder folder;
    auto first = std::make_unique<UndoStore>(folder.path());
    UndoStore second(folder.path());
    EXPECT_EQ(first->undoPath(), folder.file("~tesundo.dat"));
    EXPECT_EQ(first->swapPath(), folder.file("~tesundo2.dat"));
    EXPECT_EQ(second.undoPath(), folder.file("~tesundo.2.dat"));
    EXPECT_EQ(second.swapPath(), folder.file("~tesundo2.2.dat"));

    const Picture red(3, 3, 0x0000FF);
    const Picture blue(3, 3, 0xFF0000);
    ASSERT_TRUE(first->save(red).ok());
    EXPECT_FALSE(second.hasUndo());
    ASSERT_TRUE(second.save(blue).ok());
    // Each swap returns what its own store saved, so the two pairs never mix.
    EXPECT_EQ(*first->swap(pictureA()), red);
    EXPECT_EQ(*second.swap(pictureB()), blue);

    // The second store's shut-down removes only its own ".2" files.
    second.deleteFiles();
    EXPECT_FALSE(folder.has("~tesundo.2.dat"));
    ASSERT_TRUE(first->hasUndo());
    EXPECT_EQ(*first->swap(red), pictureA());

    // The lock of each is a private file that goes with its store; the pair stays.
    struct stat st {};
    // The lock file exists with owner-only permissions while its store lives.
    ASSERT_EQ(::lstat(folder.file("~tesundo.lck").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Destroying the store removes its lock but leaves its undo file.
    first.reset();
    EXPECT_FALSE(folder.has("~tesundo.lck"));
    EXPECT_TRUE(folder.has("~tesundo.dat"));
    // The lowest free slot is taken again, with what was left in it.
    UndoStore third(folder.path());
    EXPECT_EQ(third.undoPath(), folder.file("~tesundo.dat"));
    EXPECT_EQ(*third.swap(blue), red);
}

// The pair is held by the process: another process takes a slot of its own, and a killed one's
// lock goes with it while its pair stays to be undone into by the next converter.
TEST(UndoStoreTest, APairIsHeldByItsProcessUntilItEndsHoweverItEnds) {
    // The child saves A and is killed before returning. The expected text is what inChild reports
    // when the child gives no answer.
    TempFolder folder;
    const std::string killed = testing::inChild([&]() -> std::string {
        UndoStore store(folder.path());
        (void)store.save(pictureA());
        ::raise(SIGKILL);
        return "not killed";
    });
    EXPECT_EQ(killed, "the child could not run");
    ASSERT_TRUE(folder.has("~tesundo.dat"));

    // The killed process's lock did not outlive it: the next store takes the first slot and finds
    // A to undo.
    UndoStore next(folder.path());
    EXPECT_EQ(next.undoPath(), folder.file("~tesundo.dat"));
    ASSERT_TRUE(next.hasUndo());

    // While this process holds the first slot, another process gets the second, finds nothing to
    // undo there, saves, and removes its files.
    const std::string other = testing::inChild([&]() -> std::string {
        UndoStore store(folder.path());
        std::string seen = store.undoPath().substr(folder.path().size() + 1);
        seen += store.hasUndo() ? "|undo" : "|none";
        seen += store.save(pictureB()).ok() ? "|saved" : "|failed";
        store.deleteFiles();
        return seen;
    });
    EXPECT_EQ(other, "~tesundo.2.dat|none|saved");
    EXPECT_FALSE(folder.has("~tesundo.2.dat"));
    // The other process's work left this store's A in place.
    const Result<Picture> swapped = next.swap(Picture(1, 1));
    ASSERT_TRUE(swapped.ok()) << swapped.error().reason;
    EXPECT_EQ(*swapped, pictureA());
}

// What stands at a slot's lock name and is no private lock file of this user leaves the slot
// alone: the store takes the next one and never writes through it.
TEST(UndoStoreTest, ALockNameHoldingAnythingElseIsPassedOver) {
    namespace fs = std::filesystem;
    // Each case plants one kind of item at the first slot's lock name before a store opens: a
    // link, a file others may read, a hard link to another file, or a folder.
    struct Case {
        const char* what;
        void (*plant)(const TempFolder& folder, const std::string& name);
    };
    const Case cases[] = {
        {"a link",
         [](const TempFolder& folder, const std::string& name) {
             fs::create_symlink(folder.file("victim.txt"), name);
         }},
        {"a file others may read",
         [](const TempFolder&, const std::string& name) {
             testing::writeFileContents(name, "");
             fs::permissions(name, fs::perms(0644));
         }},
        {"a second name of a file",
         [](const TempFolder& folder, const std::string& name) {
             testing::writeFileContents(folder.file("other.lck"), "");
             fs::permissions(folder.file("other.lck"), fs::perms(0600));
             fs::create_hard_link(folder.file("other.lck"), name);
         }},
        {"a folder",
         [](const TempFolder&, const std::string& name) { fs::create_directory(name); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string victim = folder.write("victim.txt", "the victim's own bytes");
        c.plant(folder, folder.file("~tesundo.lck"));
        {
            UndoStore store(folder.path());
            // The store passes over the planted first slot and takes the second.
            EXPECT_EQ(store.undoPath(), folder.file("~tesundo.2.dat")) << c.what;
            EXPECT_TRUE(store.save(pictureA()).ok()) << c.what;
        }
        // symlink_status counts a dangling link too. The planted item is still there after the
        // store is destroyed, so the store did not remove it.
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder.file("~tesundo.lck")))) << c.what;
        // The link's target keeps its bytes, so nothing was written through the planted lock name.
        EXPECT_EQ(testing::readFileContents(victim), "the victim's own bytes") << c.what;
    }
}

}  // namespace
}  // namespace tess
