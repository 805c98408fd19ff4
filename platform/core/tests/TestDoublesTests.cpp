/*
 * Tests for the test doubles: a fixed clock whose tick count and calendar date move together, a
 * scripted random source, scripted dialogs, an in-memory clipboard and a shell that records
 * deletions. Each test builds one double, drives it through its calls, then checks both what the
 * calls returned and what the double recorded about them. The dialogs and the shell keep a log of
 * every call, answered or not, so a test can check calls that got only a default. Only the shell
 * tests touch the disk, inside their own temporary folders.
 */
#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <stdexcept>

#include "platform/testing/FixedClock.h"
#include "platform/testing/MemoryClipboard.h"
#include "platform/testing/RecordingShell.h"
#include "platform/testing/ScriptedDialogs.h"
#include "platform/testing/ScriptedRandom.h"
#include "platform/testing/TempFolder.h"

namespace tess::testing {
namespace {

// Each case starts the clock at its date with 1000 ticks, advances by ms and checks both the whole
// date and the tick count. Between them the cases cross a day, a year, a leap-year February, a
// plain February, and one step backwards.
TEST(FixedClock, AdvanceMovesTicksAndDateTogether) {
    struct Case {
        DateTime start;
        std::int64_t ms;
        DateTime expected;
    };
    // Worked cases: 23:59:58.000 plus 2500 ms is 00:00:00.500 on the next day; one day after
    // 2004-02-28 is the 29th, but after 2005-02-28 it is March 1; -1 ms from midnight on March 1
    // is 2005-02-28 23:59:59.999.
    const Case cases[] = {
        {{2005, 10, 12, 23, 59, 58, 0}, 2500, {2005, 10, 13, 0, 0, 0, 500}},
        {{2005, 12, 31, 23, 59, 59, 900}, 100, {2006, 1, 1, 0, 0, 0, 0}},
        {{2004, 2, 28, 12, 0, 0, 0}, 24 * 3600 * 1000, {2004, 2, 29, 12, 0, 0, 0}},
        {{2005, 2, 28, 12, 0, 0, 0}, 24 * 3600 * 1000, {2005, 3, 1, 12, 0, 0, 0}},
        {{2005, 3, 1, 0, 0, 0, 0}, -1, {2005, 2, 28, 23, 59, 59, 999}},
    };
    for (const Case& c : cases) {
        FixedClock clock(c.start, 1000);
        clock.advance(c.ms);
        const DateTime t = clock.now();
        EXPECT_EQ(std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond),
                  std::tie(c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                           c.expected.minute, c.expected.second, c.expected.millisecond))
            << c.start.year << "-" << c.start.month << "-" << c.start.day << " + " << c.ms;
        // The tick count is the start plus ms taken as a 32-bit unsigned value, so the -1 case
        // expects 999.
        EXPECT_EQ(clock.tickCount(), static_cast<std::uint32_t>(1000 + c.ms));
    }
}

TEST(FixedClock, TicksWrapAtTwoToTheThirtyTwo) {
    // The start is 0x100 below 2^32, so advancing by 0x200 wraps to 0x100.
    FixedClock clock({}, 0xFFFF'FF00u);
    clock.advance(0x200);
    EXPECT_EQ(clock.tickCount(), 0x100u);
    // Unsigned subtraction of the start still gives the 0x200 that passed, which keeps tick
    // differences right across the wrap.
    EXPECT_EQ(clock.tickCount() - 0xFFFF'FF00u, 0x200u);
}

TEST(FixedClock, SecondsSinceMidnightCountsFractions) {
    FixedClock clock({2005, 10, 12, 13, 2, 3, 250});
    // 13 h, 2 min and 3.250 s give 46923.25: the milliseconds count as a fraction of a second.
    EXPECT_DOUBLE_EQ(clock.secondsSinceMidnight(), 13 * 3600 + 2 * 60 + 3.25);
}

TEST(ScriptedRandom, CyclesThroughTheScriptAndRecordsReseeds) {
    // The script holds two values, and draws go through them in order.
    ScriptedRandom random({0.25f, 0.5f});
    random.reseed(7);
    EXPECT_EQ(random.next(), 0.25f);
    EXPECT_EQ(random.next(), 0.5f);
    random.reseed(8);
    // After two draws the script is back at its first value, so the third draw is 0.25.
    EXPECT_EQ(random.next(), 0.25f);
    // The history has r for each reseed and n for each draw, in call order.
    EXPECT_EQ(random.history(), "rnnrn");
    EXPECT_EQ(random.reseeds(), (std::vector<std::uint64_t>{7, 8}));
    // Reseeds are kept with their seeds but are not counted as draws.
    EXPECT_EQ(random.drawCount(), 3);
}

TEST(ScriptedRandom, RefusesValuesOutsideTheUnitInterval) {
    // Values are checked when the double is built: 1.0 and anything below zero are refused, so the
    // allowed range is [0, 1).
    EXPECT_THROW(ScriptedRandom({0.5f, 1.0f}), std::invalid_argument);
    EXPECT_THROW(ScriptedRandom({-0.1f}), std::invalid_argument);
    // An empty script draws 0.0.
    EXPECT_EQ(ScriptedRandom().next(), 0.0f);
}

TEST(ScriptedDialogs, GivesPreparedAnswersInOrderThenDefaults) {
    ScriptedDialogs dialogs;
    // Prepared answers are used in the order the calls come; the cancelled open counts as a
    // prepared answer.
    dialogs.answerMsgBox(mb::No);
    dialogs.answerOpen("/tmp/a.bmp", 2);
    dialogs.cancelOpen();

    EXPECT_EQ(dialogs.msgBox("Sure?", mb::YesNo + mb::Question, "Load Image?"), mb::No);
    // The second box has no prepared answer and gets the first button of its style.
    EXPECT_EQ(dialogs.msgBox("Again?", mb::YesNo + mb::Question, "Load Image?"), mb::Yes);
    const auto first = dialogs.openFile({"", "Images|*.bmp", 1, "", "", 137220});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileName, "/tmp/a.bmp");
    EXPECT_EQ(first->filterIndex, 2);
    EXPECT_FALSE(dialogs.openFile({}));  // prepared cancel: answered
    EXPECT_FALSE(dialogs.openFile({}));  // nothing prepared: unanswered
    // No colour answer was prepared, so the choice is empty and is logged as unanswered.
    EXPECT_FALSE(dialogs.chooseColour(0xFF, 1));

    ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "Sure?");
    // The style is recorded as the number passed, the sum of the two flags.
    EXPECT_EQ(dialogs.msgBoxes()[0].style, 36);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Load Image?");
    EXPECT_TRUE(dialogs.msgBoxes()[0].answered);
    EXPECT_FALSE(dialogs.msgBoxes()[1].answered);
    ASSERT_EQ(dialogs.opens().size(), 3u);
    EXPECT_EQ(dialogs.opens()[0].request.flags, 137220);
    EXPECT_TRUE(dialogs.opens()[1].answered);
    EXPECT_FALSE(dialogs.opens()[2].answered);
    EXPECT_EQ(dialogs.colours()[0].initial, 0xFF);
    // Three calls went unanswered: the second box, the third open and the colour choice. A pending
    // count of 0 shows that every prepared answer was used.
    EXPECT_EQ(dialogs.unansweredCount(), 3);
    EXPECT_EQ(dialogs.pendingCount(), 0);
}

TEST(ScriptedDialogs, UnansweredMessageBoxGivesItsFirstButton) {
    // Each button style is paired with its first button, the answer a box gives when nothing was
    // prepared.
    const std::pair<int, int> cases[] = {
        {mb::OKOnly, mb::OK},
        {mb::OKCancel, mb::OK},
        {mb::AbortRetryIgnore, mb::Abort},
        {mb::YesNoCancel, mb::Yes},
        {mb::YesNo, mb::Yes},
        {mb::RetryCancel, mb::Retry},
        {mb::YesNo + mb::Question + mb::DefaultButton2, mb::Yes},
    };
    for (const auto& [style, answer] : cases) {
        ScriptedDialogs dialogs;
        EXPECT_EQ(dialogs.msgBox("", style, ""), answer) << "style " << style;
    }
}

TEST(MemoryClipboard, HoldsOneThingAtATime) {
    MemoryClipboard clipboard;
    // Setting a picture drops any text and setting text drops any picture, so at most one kind is
    // held at a time.
    clipboard.setPicture(Picture(2, 1, 0x123456));
    EXPECT_TRUE(clipboard.hasPicture());
    EXPECT_FALSE(clipboard.hasText());
    clipboard.setText("abc");
    EXPECT_FALSE(clipboard.hasPicture());
    EXPECT_TRUE(clipboard.hasText());
    EXPECT_EQ(clipboard.text(), "abc");
    clipboard.setPicture(Picture(2, 1, 0x123456));
    EXPECT_EQ(clipboard.text(), "");
    EXPECT_FALSE(clipboard.hasText());
    ASSERT_TRUE(clipboard.picture());
    EXPECT_EQ(clipboard.picture()->pixel(1, 0), 0x123456);

    // An offered unreadable picture counts for hasPicture, yet picture() gives nothing.
    clipboard.offerUnreadablePicture();
    EXPECT_TRUE(clipboard.hasPicture());
    EXPECT_FALSE(clipboard.picture());
    // Empty text is text all the same; a shared text is taken as a copy.
    clipboard.setText("");
    EXPECT_TRUE(clipboard.hasText());
    clipboard.offerText(std::make_shared<const std::string>("shared"));
    EXPECT_EQ(clipboard.text(), "shared");
    clipboard.clear();
    EXPECT_FALSE(clipboard.hasText());
    // Both setText calls and the offerText call count as text sets; the unreadable offer and clear
    // are not counted as sets.
    EXPECT_EQ(clipboard.setTextCount(), 3);
    EXPECT_EQ(clipboard.setPictureCount(), 2);
}

TEST(RecordingShell, RemovesFilesOnlyWhenAskedAndNeverOnAPreparedFailure) {
    const TempFolder dir("tess-recording-shell");
    const std::string path = dir.write("page.html", "x");

    RecordingShell shell;
    // Removal is off by default, so a move to the trash reports success and the file stays.
    EXPECT_TRUE(shell.deleteFile(path, true));
    EXPECT_TRUE(std::filesystem::exists(path));

    shell.setRemovesFiles(true);
    // A prepared failure is returned, and the file is left even with removal on.
    shell.setDeleteResult(Error{errc::PermissionDenied, "refused"});
    EXPECT_EQ(shell.deleteFile(path, false).error().code, errc::PermissionDenied);
    EXPECT_TRUE(std::filesystem::exists(path));

    // An empty result clears the prepared failure, and the next call removes the file.
    shell.setDeleteResult({});
    EXPECT_TRUE(shell.deleteFile(path, false));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The file is gone, so this call reports FileNotFound.
    EXPECT_EQ(shell.deleteFile(path, false).error().code, errc::FileNotFound);

    // All four calls are logged, including those that changed nothing on disk.
    ASSERT_EQ(shell.deleted().size(), 4u);
    EXPECT_TRUE(shell.deleted()[0].toTrash);
    EXPECT_EQ(shell.deleted()[3].path, path);
}

// Given a trash, a move to the trash goes there, as the programs' shell does it; a delete for
// good still removes.
TEST(RecordingShell, MovesToTheTrashItWasGiven) {
    const TempFolder dir("tess-recording-shell");
    Trash::Environment inHome;
    inHome.dataHome = dir.path() + "/data";
    // The trash takes its time from this fixed clock, not from the system.
    inHome.now = [] { return DateTime{}; };
    RecordingShell shell;
    shell.setRemovesFiles(true);
    shell.setTrash(inHome);
    const std::string trashed = dir.write("trashed.html", "x");
    const std::string removed = dir.write("removed.html", "y");
    EXPECT_TRUE(shell.deleteFile(trashed, true));
    EXPECT_TRUE(shell.deleteFile(removed, false));
    // The trash lives under the data home it was given, and the trashed file keeps its name under
    // Trash/files.
    EXPECT_EQ(readFileContents(dir.path() + "/data/Trash/files/trashed.html"), "x");
    EXPECT_FALSE(std::filesystem::exists(removed));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/Trash/files/removed.html"));
}

}  // namespace
}  // namespace tess::testing
