// The shell's plain rules: manifest, version numbers, web addresses, recent files, window
// placement and the transparency table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/testing/TempFolder.h"
#include "shell/RecentFiles.h"
#include "shell/Trans.h"
#include "shell/VisualStyle.h"
#include "shell/WebCommands.h"
#include "shell/WindowPlacement.h"

namespace tess {
namespace {

using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

// Checks the shell's window-free rules against fixed inputs: the manifest text, its path and when
// its file is written or deleted, the version number made from a major and minor, the web
// addresses and version texts, recent-file captions and list updates, stored whole numbers, screen
// checks and window placement, and the alpha of each transparency entry. Table-driven tests stream
// each row's name or values into the failure message, so a failing row can be told apart. Tests
// that touch files work inside a TempFolder.
TEST(Manifest, TwentyTwoLinesJoinedByCrLfWithNoLineEndAfterTheLast) {
    const VersionData data{"Tessaryn Works / Blue Sky Art", "tessaryn q4", "My Tessaryn", 2, 0, 53};
    const std::string text = manifestText(data);
    // The text ends with the 11-character closing tag and nothing after it, so no CR LF follows
    // the last line.
    EXPECT_EQ(text.substr(text.size() - 11), "</assembly>");
    std::vector<std::string> lines;
    // Splits on CR LF by hand. The piece after the last separator is taken when find returns npos,
    // so N separators give N+1 lines, and a trailing separator would add an empty 23rd line.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        // When end is npos, end - start wraps to a huge count and substr simply takes the rest of
        // the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    // ASSERT stops the test here, so the index checks below never read past the vector.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
    EXPECT_EQ(lines[3], R"(    processorArchitecture="X86")");
    // The maker's prefix goes, every blank becomes "-".
    EXPECT_EQ(lines[4], R"(    name="Blue-Sky-Art.tessaryn-q4.My-Tessaryn")");
    // The three numbers 2, 0 and 53 become a four-part version with a zero in third place.
    EXPECT_EQ(lines[5], R"(    version="2.0.0.53")");
    EXPECT_EQ(lines[8], "<description>My Tessaryn</description>");
    EXPECT_EQ(lines[16], R"(            publicKeyToken="6595b64144ccf1df")");
    EXPECT_EQ(lines[18], "        />");
    EXPECT_EQ(lines[21], "</assembly>");
    // The first LF sits right after the first CR, so no bare LF comes before the first CR LF pair.
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);
    // Twenty-one CRs for 22 lines means one per separator and no stray CR anywhere else.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 21);
}

TEST(Manifest, NamedAfterTheProgramInLowerCase) {
    // The program name is lowered and given the .exe.manifest suffix, then joined to the folder
    // with one separator.
    EXPECT_EQ(manifestPath("/opt/Tess", "Tessaryn"), "/opt/Tess/tessaryn.exe.manifest");
    // A root folder already ends with its separator.
    EXPECT_EQ(manifestPath("/", "Tessaryn"), "/tessaryn.exe.manifest");
}

TEST(Manifest, WrittenOnlyWhenMissingAndDeletedOnlyWhenPresent) {
    TempFolder dir;
    const std::string path = dir.file("tessaryn.exe.manifest");
    // Turning the manifest off where none exists still counts as success.
    ASSERT_TRUE(WriteXPManifest(false, dir.path()).ok());  // nothing to delete
    EXPECT_FALSE(dir.has("tessaryn.exe.manifest"));

    ASSERT_TRUE(WriteXPManifest(true, dir.path()).ok());
    // The written bytes must equal manifestText for the program's own version data, so the writer
    // and the text builder have to agree.
    EXPECT_EQ(readFileContents(path), manifestText(programVersionData()));
    EXPECT_TRUE(manifestPresent(dir.path()));

    writeFileContents(path, "mine");
    // With the file already present, a write reports success and leaves the content alone.
    ASSERT_TRUE(WriteXPManifest(true, dir.path()).ok());
    EXPECT_EQ(readFileContents(path), "mine");  // an existing file is kept whatever it holds

    // Turning it off removes the file, and manifestPresent then agrees that it is gone.
    ASSERT_TRUE(WriteXPManifest(false, dir.path()).ok());
    EXPECT_FALSE(dir.has("tessaryn.exe.manifest"));
    EXPECT_FALSE(manifestPresent(dir.path()));
}

TEST(Manifest, AnUnwritableFolderIsReportedNotFatal) {
    // A folder that cannot be created comes back as a not-ok result, not an exception or an abort.
    EXPECT_FALSE(WriteXPManifest(true, "/proc/no-such-folder").ok());
}

TEST(WindowsVersion, MajorAndTheFirstDigitOfMinorMakeTheNumber) {
    struct Case {
        unsigned major, minor;
        int number;
        bool xpOrLater;
    };
    // The number is major times ten plus the first digit of minor, so 4.10 gives 41, 4.90 gives
    // 49, 5.10 gives 51 like 5.1, and 10.0 gives 100. Only 5.1 and later count as XP or later, so
    // 5.0 does not.
    for (const Case& c : std::vector<Case>{{4, 0, 40, false},
                                           {4, 10, 41, false},
                                           {4, 90, 49, false},
                                           {5, 0, 50, false},
                                           {5, 1, 51, true},
                                           {5, 10, 51, true},
                                           {5, 2, 52, true},
                                           {6, 1, 61, true},
                                           {10, 0, 100, true}}) {
        EXPECT_EQ(windowsVersionNumber(c.major, c.minor), c.number) << c.major << "." << c.minor;
        EXPECT_EQ(isXPOrLater(c.major, c.minor), c.xpOrLater) << c.major << "." << c.minor;
    }
}

TEST(WebCommands, AddressesOnTheSiteWithTheVersionTexts) {
    const WebVersion v{2, 0, 53, 1};
    // The facts end up after other= joined by "|", with the flag written as True.
    const InstanceFacts facts{4242, true, 77, "My Tessaryn"};
    const std::string site = "http://tessaryn.example";
    struct Case {
        WebCommand command;
        std::string address;
    };
    // Contact and Bug differ only in their pf value. Update carries the updateQuery text, with
    // revision 53 padded to 053.
    for (const Case& c : std::vector<Case>{
             {WebCommand::Help, site + "/q4/help/"},
             {WebCommand::Contact, site + "/contact.shtml?pf=tesinq&f=Tessaryn&v=2.0.053"},
             {WebCommand::Bug, site + "/contact.shtml?pf=tesbug&f=Tessaryn&v=2.0.053"},
             {WebCommand::Donate, site + "/cgi-bin/q4/donate.pl"},
             {WebCommand::Update,
              site + "/cgi-bin/q4/update.pl?mj=2&mn=0&rv=053&bv=1&other=4242|True|77|My Tessaryn"},
             {WebCommand::Birthday, site + "/cgi-bin/q4/birthday.pl"},
             {WebCommand::DesignerLink, site + "/cgi-bin/q4/linkme.pl?who=ilse"},
             {WebCommand::DeveloperLink, site + "/cgi-bin/q4/linkme.pl?who=orvalt"},
         }) {
        EXPECT_EQ(webAddress(c.command, facts, v), c.address);
    }
    // Eight distinct addresses.
    std::set<std::string> all;
    // Walks the enum as integers from 0 up to DeveloperLink. The set of results then shows that no
    // two commands share an address.
    for (int k = 0; k <= static_cast<int>(WebCommand::DeveloperLink); ++k)
        all.insert(webAddress(static_cast<WebCommand>(k), facts, v));
    EXPECT_EQ(all.size(), 8u);
}

TEST(WebCommands, TheRevisionIsPaddedToThreeDigitsAndNeverCut) {
    // Revision 7 is padded to 007, while 1234 already has four digits and is kept whole.
    EXPECT_EQ(webVersionText({2, 0, 7, 1}), "2.0.007");
    EXPECT_EQ(webVersionText({2, 0, 1234, 1}), "2.0.1234");
    // A false flag is written as False, capitalised, between the "|" separators.
    EXPECT_EQ(updateQuery({1, false, 2, "T"}, {2, 0, 7, 1}),
              "?mj=2&mn=0&rv=007&bv=1&other=1|False|2|T");
}

TEST(WebCommands, TheBirthdayIsTheTwentyFourthOfDecemberOnly) {
    // The year plays no part; the day and the month must both match.
    EXPECT_TRUE(isBirthday({2026, 12, 24}));
    EXPECT_FALSE(isBirthday({2026, 12, 25}));
    EXPECT_FALSE(isBirthday({2026, 11, 24}));
}

TEST(RecentFiles, CaptionsNumberTheEntryAndDoubleEveryAmpersand) {
    // The & before the index makes that digit the menu accelerator; the full path follows after ".
    // ".
    EXPECT_EQ(recentCaption(1, "/home/a/cat.tpw"), "&1. /home/a/cat.tpw");
    // Every & is doubled, so the menu shows it as text instead of underlining the next letter.
    EXPECT_EQ(recentCaption(3, "/home/a/R&D & co.tpw"), "&3. /home/a/R&&D && co.tpw");
    // A tab would put the rest of the name in the menu's shortcut column.
    EXPECT_EQ(recentCaption(2, "/home/a/cat\tdog\r\n.tpw"), "&2. /home/a/cat dog  .tpw");
}

// Entries the test calls valid are those without "gone" in them.
bool validForTest(const std::string& path) {
    // An empty path is invalid here too, as recentEntryValid treats it.
    return !path.empty() && path.find("gone") == std::string::npos;
}

TEST(RecentFiles, AnAdditionPutsThePathFirstAndPrunesWhatIsNotShown) {
    struct Case {
        const char* name;
        RecentSlots before;
        std::string path;
        std::optional<RecentSlots> after;
    };
    // after is nullopt when the list stays as it was and nothing needs storing. Otherwise it holds
    // all four slots, newest first: invalid entries are dropped and empty slots come last. For
    // example a, gone, c, d plus e gives e, a, c, d.
    const std::vector<Case> cases = {
        {"new path into an empty list", {}, "/p/a", RecentSlots{"/p/a", "", "", ""}},
        {"a fifth path drops the oldest shown",
         {"/p/a", "/p/b", "/p/c", "/p/d"},
         "/p/e",
         RecentSlots{"/p/e", "/p/a", "/p/b", "/p/c"}},
        {"the newest again changes nothing, invalid entries stay",
         {"/p/a", "/p/gone", "/p/c", ""},
         "/p/a",
         std::nullopt},
        {"the third moves first, the others keep their order",
         {"/p/a", "/p/b", "/p/c", "/p/d"},
         "/p/c",
         RecentSlots{"/p/c", "/p/a", "/p/b", "/p/d"}},
        {"an invalid entry is pruned on addition",
         {"/p/a", "/p/gone", "/p/c", "/p/d"},
         "/p/e",
         RecentSlots{"/p/e", "/p/a", "/p/c", "/p/d"}},
        {"paths differing in case are two entries",
         {"/p/A", "", "", ""},
         "/p/a",
         RecentSlots{"/p/a", "/p/A", "", ""}},
        {"an invalid path is never recorded", {"/p/a", "", "", ""}, "/p/gone", std::nullopt},
        {"an empty path is never recorded", {"/p/a", "", "", ""}, "", std::nullopt},
    };
    // Streaming the case name identifies which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(addRecentFile(c.before, c.path, validForTest), c.after) << c.name;
}

TEST(RecentFiles, OnlyValidEntriesAreShownInOrder) {
    // The invalid second entry is skipped and the others keep their stored order.
    EXPECT_EQ(shownRecentFiles({"/p/a", "/p/gone", "/p/c", "/p/d"}, validForTest),
              (std::vector<std::string>{"/p/a", "/p/c", "/p/d"}));
}

TEST(RecentFiles, TheRealCheckWantsAnExistingFileOnAFixedDisk) {
    TempFolder dir;
    const std::string file = dir.write("p.tpw", "x");
    EXPECT_TRUE(recentEntryValid(file));
    EXPECT_FALSE(recentEntryValid(dir.file("missing.tpw")));
    // A relative path fails even though it names the same file.
    EXPECT_FALSE(recentEntryValid("p.tpw"));  // relative
    EXPECT_FALSE(recentEntryValid(""));
}

TEST(WindowPlacement, StoredNumbersRoundHalfToEvenAndRefuseTheRest) {
    EXPECT_EQ(storedWholeNumber("9600"), 9600);
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(storedWholeNumber("2.5"), 2);
    EXPECT_EQ(storedWholeNumber("3.5"), 4);
    EXPECT_EQ(storedWholeNumber("-15"), -15);
    EXPECT_EQ(storedWholeNumber(""), std::nullopt);
    EXPECT_EQ(storedWholeNumber("left"), std::nullopt);
    // A value too large for the result is refused rather than cut down.
    EXPECT_EQ(storedWholeNumber("99999999999"), std::nullopt);
}

TEST(WindowPlacement, TheQuestionComesWhenEitherSideShrank) {
    // The first pair is the current screen and the second the stored one. A smaller width or
    // height alone is enough, and a larger screen never asks.
    EXPECT_TRUE(screenShrank(1024, 768, 1280, 768));  // width only
    EXPECT_TRUE(screenShrank(1280, 600, 1280, 768));  // height only
    EXPECT_FALSE(screenShrank(1280, 768, 1280, 768));
    EXPECT_FALSE(screenShrank(1920, 1080, 1280, 768));
}

TEST(WindowPlacement, AWindowOffEveryScreenComesBackOntoTheNearest) {
    // Two screens side by side: the first spans x 0 to 1280, the second x 1280 to 3200 and is 1080
    // tall.
    const std::vector<ScreenRect> screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    struct Case {
        const char* name;
        ScreenRect window;
        ScreenRect placed;
    };
    // Worked rows: a window at x 5000 and 450 wide moves to 1280 + 1920 - 450 = 2750, so its right
    // edge meets the second screen's right edge. A window at (-3000, 2000) goes to the first
    // screen at top 1024 - 400 = 624. A window 3000 wide starts at 0 and keeps its width.
    for (const Case& c : std::vector<Case>{
             {"on the first screen", {100, 100, 450, 400}, {100, 100, 450, 400}},
             {"across both screens", {1100, 100, 450, 400}, {1100, 100, 450, 400}},
             {"far right of the second", {5000, 50, 450, 400}, {2750, 50, 450, 400}},
             {"above the first", {100, -900, 450, 400}, {100, 0, 450, 400}},
             {"left of everything", {-3000, 2000, 450, 400}, {0, 624, 450, 400}},
             {"larger than the screen", {-5000, 0, 3000, 400}, {0, 0, 3000, 400}},
         }) {
        const ScreenRect got = ontoNearestScreen(c.window, screens);
        EXPECT_EQ(got.left, c.placed.left) << c.name;
        EXPECT_EQ(got.top, c.placed.top) << c.name;
        EXPECT_EQ(got.width, c.placed.width) << c.name;
    }
    // With no screens at all, the window keeps its position.
    const ScreenRect alone = ontoNearestScreen({-9000, 0, 10, 10}, {});
    EXPECT_EQ(alone.left, -9000);
}

TEST(Transparency, EachEntryHasItsAlpha) {
    // Entry 0 is fully opaque at 255; after the first step of 30, each entry drops by 25 down to
    // 25.
    const std::vector<int> alphas = {255, 225, 200, 175, 150, 125, 100, 75, 50, 25};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(transparencyAlpha(k), alphas[static_cast<std::size_t>(k)]) << k;
}

}  // namespace
}  // namespace tess
