/*
 * Checks how edits to a mosaic page's title, background colour and font size are written back into
 * the page's markup, first in memory and then to its file. Each test builds a row the way a scan
 * does (rowFromHead on the page's head, or scanPage on the file), edits fields on it, calls
 * markChanged, and hands it to rewritePage or saveRow. rewritePage returns the new text and one
 * report per edited field saying whether it was taken and why not. saveRow goes further: it checks
 * that the file at the path is still the one scanned, writes the rewrite as a replacement, and
 * updates the row's tag, icon and page values to match.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>

#include <string>
#include <utility>
#include <vector>

#include "ExplorerTestSupport.h"
#include "explorer/MosaicScan.h"
#include "explorer/PageFile.h"
#include "explorer/PageReader.h"
#include "explorer/PageRewriter.h"
#include "platform/PathWalk.h"
#include "platform/Text.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/LockHeldElsewhere.h"

namespace tess::explorer {
namespace {

using explorertest::converterPage;
using explorertest::replaced;

// The style block a rewrite to a CSS size puts after the body tag, with CRLF line ends as the
// converter writes them; `size` becomes the value of the pre rule, so kStyleBlock("60%") holds
// "pre { font-size: 60% }".
const std::string kStyleBlock(std::string_view size) {
    return "\r\n<style type=\"text/css\">\r\n <!--\r\n  pre { font-size: " + std::string(size) +
           " }\r\n -->\r\n</style>\r\n";
}

// The row the scan makes of a page, so every edit starts from what the list would show.
MosaicRow rowOf(std::string_view page) {
    // Only the first kHeadBytes are given, as a scan reads them, while the full length is passed
    // separately. A page whose head cannot be parsed fails the expectation and yields a default
    // row, so the test goes on and reports its other failures too.
    std::optional<MosaicRow> row = rowFromHead(page.substr(0, kHeadBytes), page.size(), "p.html");
    EXPECT_TRUE(row.has_value());
    return row.value_or(MosaicRow{});
}

// The row with its font size changed as the font-size dialog changes it.
MosaicRow withFontSize(std::string_view page, std::string size) {
    MosaicRow row = rowOf(page);
    row.fontSize = std::move(size);
    row.markChanged();
    return row;
}

// Where two texts differ: the range left after their common start and end, in `after`.
struct Changed {
    // Offset of the first byte that differs; it is the same in both texts because everything
    // before it is shared.
    std::size_t begin;
    // End of the differing range in `before`; from here on `before` equals `after` from endAfter.
    std::size_t endBefore;
    std::size_t endAfter;
};
// Strips the common prefix, then the common suffix, and returns what lies between. For example,
// "abXcd" against "abYYcd" gives begin 2 and a shared tail of 2, so {2, 3, 4}.
Changed changedRange(std::string_view before, std::string_view after) {
    std::size_t begin = 0;
    while (begin < before.size() && begin < after.size() && before[begin] == after[begin]) {
        ++begin;
    }
    std::size_t tail = 0;
    // Each bound is counted from `begin`, so the suffix never reuses bytes the prefix already
    // matched: "aa" against "aaa" gives begin 2, tail 0, so {2, 2, 3} rather than an end before
    // the start.
    while (tail < before.size() - begin && tail < after.size() - begin &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    return {begin, before.size() - tail, after.size() - tail};
}

// A rewrite changes markup of the head only: the picture's cells and the trailer are untouched.
void expectOnlyHeadChanged(std::string_view before, std::string_view after) {
    const Changed range = changedRange(before, after);
    // The first cell of the picture marks where the head ends; the differing range must close
    // before it.
    const std::size_t firstCell = before.find("<font color=");
    ASSERT_NE(firstCell, std::string_view::npos);
    EXPECT_LE(range.endBefore, firstCell);
    EXPECT_EQ(before.substr(range.endBefore), after.substr(range.endAfter));
}

// ---- Font size ------------------------------------------------------------------------------

TEST(PageRewriter, FontPageToCssAndBack) {
    // Index 0 gives a page whose size is a font tag of "-1" inside the picture, with background
    // "#0080FF".
    const std::string font = converterPage("T", 0);
    const PageRewrite toCss = rewritePage(font, withFontSize(font, "CSS - 60%"));
    ASSERT_TRUE(toCss.allTaken());
    // The rewrite does not delete the font tag. It renames it to nofont so browsers ignore it, and
    // it adds the style block right after the body tag.
    const std::string css =
        replaced(replaced(font, "<font size=\"-1\">", "<nofont size=\"-1\">"),
                 "<body bgcolor=\"#0080FF\">", "<body bgcolor=\"#0080FF\">" + kStyleBlock("60%"));
    EXPECT_EQ(toCss.page, css);
    expectOnlyHeadChanged(font, toCss.page);
    // The reader must give back the size the rewrite wrote, so a rescan shows the same value as
    // the edited row.
    EXPECT_EQ(GetFontSize(toCss.page), "CSS - 60%");
    // The page's own line break after the body tag now follows the block: an empty line before
    // the picture.
    EXPECT_NE(toCss.page.find("</style>\r\n\r\n<center><pre><nofont size=\"-1\">"),
              std::string::npos);

    // Going back disables the style rule by renaming pre to nopre and turns nofont back into font;
    // the style block stays in the page.
    const PageRewrite back = rewritePage(toCss.page, withFontSize(toCss.page, "-1"));
    ASSERT_TRUE(back.allTaken());
    EXPECT_EQ(back.page,
              replaced(replaced(css, " pre { ", " nopre { "), "<nofont size=\"", "<font size=\""));
    EXPECT_EQ(GetFontSize(back.page), "-1");
    // Even after the round trip, the only bytes that differ from the first page lie in the head.
    expectOnlyHeadChanged(font, back.page);
}

TEST(PageRewriter, CssPageToFontAndBackToAnotherCssSize) {
    // Index 2 gives a page sized by a CSS rule of 60% and holding no font tag.
    const std::string css = converterPage("T", 2);
    const PageRewrite toFont = rewritePage(css, withFontSize(css, "-2"));
    ASSERT_TRUE(toFont.allTaken());
    // With no disabled tag to turn back on, the rewrite inserts a new font tag right after
    // <center><pre>, and it disables the rule.
    const std::string font = replaced(replaced(css, " pre { ", " nopre { "), "<center><pre>",
                                      "<center><pre><font size=\"-2\">");
    EXPECT_EQ(toFont.page, font);
    EXPECT_EQ(GetFontSize(toFont.page), "-2");
    expectOnlyHeadChanged(css, toFont.page);

    const PageRewrite toCss = rewritePage(toFont.page, withFontSize(toFont.page, "CSS - 40%"));
    ASSERT_TRUE(toCss.allTaken());
    // The inserted tag becomes nofont, and the rule, now enabled again, takes the new value 40%.
    EXPECT_EQ(toCss.page,
              replaced(replaced(css, "<center><pre>", "<center><pre><nofont size=\"-2\">"),
                       "font-size: 60%", "font-size: 40%"));
    EXPECT_EQ(GetFontSize(toCss.page), "CSS - 40%");
}

// When the new size keeps the same form (CSS to CSS, or font tag to font tag), only the value
// inside the existing markup changes; nothing is inserted or renamed.
TEST(PageRewriter, SizeChangesWithinOneForm) {
    struct Case {
        const char* name;
        std::int16_t fontSize;
        const char* to;
        const char* from;  // the markup that changes ...
        const char* into;  // ... and what it becomes
    };
    // Each case's `from` is the markup its converterPage index holds, so that replacing it alone
    // must give exactly the rewrite.
    const Case cases[] = {
        {"css to custom px", 2, "CSS - 12px", "font-size: 60%", "font-size: 12px"},
        {"css to css", 5, "CSS - 10%", "font-size: 30%", "font-size: 10%"},
        {"font to font", 0, "-2", "<font size=\"-1\">", "<font size=\"-2\">"},
        {"font to font back", 1, "-1", "<font size=\"-2\">", "<font size=\"-1\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = converterPage("T", c.fontSize);
        const PageRewrite r = rewritePage(page, withFontSize(page, c.to));
        ASSERT_TRUE(r.allTaken());
        EXPECT_EQ(r.page, replaced(page, c.from, c.into));
    }
}

// ---- Title and colour -------------------------------------------------------------------------

TEST(PageRewriter, TitleIsReplacedRawAndUnescaped) {
    struct Case {
        const char* name;
        const char* typed;    // the converter's title
        const char* edited;   // the row's new title, UTF-8
        const char* written;  // what the page then holds, Windows-1252
    };
    // Titles are written raw: entities and tags in the new text are copied as typed, without
    // escaping, and UTF-8 is converted to Windows-1252. An empty title leaves the tags empty.
    const Case cases[] = {
        {"plain", "Old", "New title", "New title"},
        {"raw entity found", "A &amp; B", "C & D", "C & D"},
        {"markup kept raw", "x", "<b>bold</b> & co", "<b>bold</b> & co"},
        {"code page", "x", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
        {"emptied", "x", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = converterPage(c.typed, 2);
        MosaicRow row = rowOf(page);
        row.title = c.edited;
        row.markChanged();
        const PageRewrite r = rewritePage(page, row);
        ASSERT_TRUE(r.allTaken());
        // The converter stores the typed title in Windows-1252, so the text searched for is
        // converted the same way before it is replaced.
        EXPECT_EQ(r.page, replaced(page, "<title>" + cp1252::fromUtf8(c.typed) + "</title>",
                                   std::string("<title>") + c.written + "</title>"));
        expectOnlyHeadChanged(page, r.page);
    }
}

TEST(PageRewriter, ColourIsReplacedInTheBodyTag) {
    // Runs for both a font-tag page and a CSS page: either way the colour changes only inside the
    // body tag, and the size markup is left as it is.
    for (std::int16_t size : {0, 2}) {
        const std::string page = converterPage("T", size);
        MosaicRow row = rowOf(page);
        row.bgColor = "#A0B1C2";
        row.markChanged();
        const PageRewrite r = rewritePage(page, row);
        ASSERT_TRUE(r.allTaken());
        EXPECT_EQ(r.page,
                  replaced(page, "<body bgcolor=\"#0080FF\">", "<body bgcolor=\"#A0B1C2\">"));
    }
}

TEST(PageRewriter, AllThreeFieldsAtOnce) {
    const std::string page = converterPage("Old", 0);
    MosaicRow row = rowOf(page);
    row.title = "New";
    row.bgColor = "#000000";
    row.fontSize = "CSS - 20%";
    row.markChanged();
    const PageRewrite r = rewritePage(page, row);
    ASSERT_TRUE(r.allTaken());
    // One report per edited field, so three edits give three reports.
    ASSERT_EQ(r.fields.size(), 3u);
    EXPECT_EQ(GetTitle(r.page), "New");
    EXPECT_EQ(GetBGColor(r.page), "#000000");
    EXPECT_EQ(GetFontSize(r.page), "CSS - 20%");
    // Changing to a CSS size also disables the font tag and adds the style block, which follows
    // the body tag that now carries the new colour.
    EXPECT_EQ(r.page, replaced(replaced(replaced(page, "Old", "New"), "<font size=\"-1\">",
                                        "<nofont size=\"-1\">"),
                               "<body bgcolor=\"#0080FF\">",
                               "<body bgcolor=\"#000000\">" + kStyleBlock("20%")));
}

// ---- What a rewrite leaves alone --------------------------------------------------------------

TEST(PageRewriter, UneditedFieldsAreNotTouched) {
    // The scan cannot see this page's head past its long title: every field reads "Unknown".
    const std::string page = converterPage(std::string(6000, 'L'), 0);
    // A 6000-byte title pushes the rest of the head past what rowFromHead reads, so title and
    // colour come back as "Unknown".
    MosaicRow row = rowOf(page);
    ASSERT_EQ(row.title, "Unknown");
    ASSERT_EQ(row.bgColor, "Unknown");
    row.fontSize = "-2";
    row.markChanged();
    const PageRewrite r = rewritePage(page, row);
    ASSERT_TRUE(r.allTaken());
    // Only the size was edited, so only one report appears, and "Unknown" is never written into
    // the page.
    ASSERT_EQ(r.fields.size(), 1u);
    EXPECT_EQ(r.page, replaced(page, "<font size=\"-1\">", "<font size=\"-2\">"));
    EXPECT_EQ(r.page.find("Unknown"), std::string::npos);

    // A row read but never edited or marked changed yields the page unchanged and no reports.
    MosaicRow nothing = rowOf(page);
    EXPECT_EQ(rewritePage(page, nothing).page, page);
    EXPECT_TRUE(rewritePage(page, nothing).fields.empty());
}

TEST(PageRewriter, TitleTextSurvivesSizeAndColourRewrites) {
    // The title repeats every piece of markup the size and colour rewrites search for. Those
    // rewrites must act on the markup after the title, not on the copies inside it.
    const std::string nasty =
        "a pre { b <font size=\"-1\"> c <center><pre> d <nofont size=\"-2\"> e nopre { f "
        "<body bgcolor=\"#0080FF\">";
    for (std::int16_t start : {0, 2}) {
        const std::string page = converterPage(nasty, start);
        std::string text = page;
        // Each step starts from the previous result, so the page passes through every form in
        // turn; the colour alternates so that it changes at each step.
        for (const char* size : {"CSS - 40%", "-2", "CSS - 12px", "-1"}) {
            SCOPED_TRACE(std::string(size) + " from " + std::to_string(start));
            MosaicRow row = rowOf(text);
            row.fontSize = size;
            row.bgColor = std::string(size) == "-2" ? "#111111" : "#222222";
            row.markChanged();
            const PageRewrite r = rewritePage(text, row);
            EXPECT_TRUE(r.allTaken());
            const std::optional<TitleSpan> span = FindTitle(r.page);
            ASSERT_TRUE(span.has_value());
            EXPECT_EQ(r.page.substr(span->begin, span->size()), nasty);
            // The size is read only from the text after the title, so a stray copy inside the
            // title cannot answer in place of the real markup.
            EXPECT_EQ(GetFontSize(r.page.substr(span->end)), size) << r.page;
            text = r.page;
        }
    }
}

TEST(PageRewriter, EditsThePageCannotTakeAreReportedAndLeaveItsMarkup) {
    const std::string font = converterPage("T", 0);
    const std::string css = converterPage("T", 2);
    struct Case {
        const char* name;
        std::string page;
        Field field;
        std::string value;
        const char* why;  // what the reason says
    };
    // Every case edits a single field whose markup or new value the rewrite refuses. `why` is a
    // part of the reason text that must appear in the report.
    const Case cases[] = {
        {"title tags in capitals",
         replaced(replaced(font, "<title>", "<TITLE>"), "</title>", "</TITLE>"), Field::Title,
         "New", "its title tags are not written in lower case"},
        {"closing title tag in capitals", replaced(font, "</title>", "</Title>"), Field::Title,
         "New", "its title tags are not written in lower case"},
        {"title holding a closing tag", font, Field::Title, "a </TITLE> b",
         "the title holds \"</title>\""},
        {"title holding a line break", font, Field::Title, "a\r\nb", "a line break"},
        {"title holding a NUL", font, Field::Title, std::string("a\0b", 3), "a NUL character"},
        {"title the code page cannot hold", font, Field::Title,
         "\xE6\x97\xA5\xE6\x9C\xAC x \xE6\x97\xA5 \xE2\x82\xAC",
         "code page (Windows-1252) cannot hold \"\xE6\x97\xA5\xE6\x9C\xAC\""},
        {"body tag in capitals", replaced(font, "<body bgcolor=", "<BODY BGCOLOR="), Field::BGColor,
         "#000000", "its body tag is written in capitals (<BODY BGCOLOR=...)"},
        {"three-digit colour", replaced(font, "#0080FF", "#fff"), Field::BGColor, "#000000",
         "its background colour is written \"#fff\", not in six hexadecimal digits"},
        {"named colour", replaced(font, "\"#0080FF\"", "\"white\""), Field::BGColor, "#000000",
         "its background colour is written \"white\", not as \"#RRGGBB\""},
        {"unquoted colour", replaced(font, "\"#0080FF\"", "#fff"), Field::BGColor, "#000000",
         "without quotes (bgcolor=#fff)"},
        {"body tag with more than the colour",
         replaced(font, "#0080FF\">", "#0080FF\" text=\"#FFFFFF\">"), Field::BGColor, "#000000",
         "its body tag holds more than the colour (<body bgcolor=\"#0080FF\" text="},
        {"no body colour", replaced(font, "<body bgcolor=\"#0080FF\">", "<body>"), Field::BGColor,
         "#000000", "the page has no background colour tag"},
        {"no colour", font, Field::BGColor, "000000", "\"000000\" is not a colour"},
        {"colour breaking the tag", font, Field::BGColor, "#00\">00", "is not a colour"},
        {"size tag in capitals", replaced(font, "<font size=\"-1\">", "<FONT SIZE=\"-1\">"),
         Field::FontSize, "CSS - 60%", "not the converter's own"},
        {"size tag in capitals to font", replaced(font, "<font size=\"-1\">", "<FONT SIZE=\"-1\">"),
         Field::FontSize, "-2", "not the converter's own"},
        {"two-digit size", replaced(font, "<font size=\"-1\">", "<font size=\"-12\">"),
         Field::FontSize, "-2", "not the converter's own"},
        {"three-digit colour and css", replaced(font, "#0080FF", "#08F"), Field::FontSize,
         "CSS - 60%", "not the converter's own"},
        {"rule in capitals", replaced(css, " pre { ", " PRE { "), Field::FontSize, "-1",
         "not the converter's own"},
        {"second style block",
         replaced(css, "</style>",
                  "</style>\r\n<style type=\"text/css\">  pre { font-size: 30% }</style>"),
         Field::FontSize, "CSS - 40%", "not the converter's own"},
        {"second style block to font",
         replaced(css, "</style>", "</style>\r\n<style>  PRE { font-size: 30% }</style>"),
         Field::FontSize, "-1", "not the converter's own"},
        {"no size", font, Field::FontSize, "Unknown", "\"Unknown\" is not a font size"},
        {"size breaking the rule", css, Field::FontSize, "CSS - 1 } x", "is not a font size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MosaicRow row = rowOf(c.page);
        // Sets only the field the case names, so exactly one report is expected.
        switch (c.field) {
            case Field::Title:
                row.title = c.value;
                break;
            case Field::BGColor:
                row.bgColor = c.value;
                break;
            case Field::FontSize:
                row.fontSize = c.value;
                break;
        }
        row.markChanged();
        const PageRewrite r = rewritePage(c.page, row);
        ASSERT_EQ(r.fields.size(), 1u);
        EXPECT_FALSE(r.fields[0].taken);
        EXPECT_EQ(r.fields[0].field, c.field);
        EXPECT_NE(r.fields[0].why.find(c.why), std::string::npos) << r.fields[0].why;
        // A refused edit leaves the whole page byte for byte as it was.
        EXPECT_EQ(r.page, c.page);
    }
}

// ---- Saving to the file -----------------------------------------------------------------------

class SaveRowTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary folder, so the check of the folder's names sees only what
    // that test and the save left behind.
    testing::TempFolder folder{"tess-explorer-save"};
};

TEST_F(SaveRowTest, WritesTheRewriteAndMarksTheRowSaved) {
    const std::string page = converterPage("T", 0);
    const std::string path = folder.write("p.html", page);
    ::chmod(path.c_str(), 0640);
    MosaicRow row = rowOf(page);
    row.fontSize = "CSS - 60%";
    row.markChanged();
    Result<SaveReport> saved = saveRow(path, row);
    ASSERT_TRUE(saved.ok()) << saved.error().reason;
    EXPECT_TRUE(saved->written);
    EXPECT_TRUE(saved->allTaken());
    // A fully taken save marks the row as loaded again: tag "load", icon 1, and its page values
    // become the saved ones.
    EXPECT_EQ(row.tag, "load");
    EXPECT_EQ(row.icon, 1);
    EXPECT_EQ(row.pageFontSize, "CSS - 60%");
    const std::string now = testing::readFileContents(path);
    EXPECT_EQ(now, rewritePage(page, withFontSize(page, "CSS - 60%")).page);
    // The page ends with the converter's own CRLF after </html>, and the save adds no line end of
    // its own.
    EXPECT_EQ(now.substr(now.size() - 9), "</html>\r\n");  // no line end added
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the page remains in the folder, so no temporary file from the replacement is left
    // behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"p.html"});
}

TEST_F(SaveRowTest, APartlyTakenEditKeepsTheRowChanged) {
    // Capital title tags make the title edit be refused, while the colour edit is still accepted.
    const std::string page = replaced(converterPage("T", 0), "<title>", "<TITLE>");
    const std::string path = folder.write("p.html", page);
    MosaicRow row = rowOf(page);
    row.title = "New";
    row.bgColor = "#FFFFFF";
    row.markChanged();
    Result<SaveReport> saved = saveRow(path, row);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->written);
    EXPECT_FALSE(saved->allTaken());
    // Because one edit was refused, the row stays in the "update" state with icon 2. The refused
    // title still counts as edited; the colour, now written, no longer does.
    EXPECT_EQ(row.tag, "update");
    EXPECT_EQ(row.icon, 2);
    EXPECT_TRUE(row.titleEdited());
    EXPECT_FALSE(row.bgColorEdited());
    EXPECT_EQ(testing::readFileContents(path),
              replaced(page, "<body bgcolor=\"#0080FF\">", "<body bgcolor=\"#FFFFFF\">"));
}

// EXPECT_EXIT runs the block in a child process, so the file size limit binds only there and not
// the test itself.
TEST_F(SaveRowTest, AFailedWriteLeavesTheOldPage) {
    const std::string page = converterPage("T", 0);
    const std::string path = folder.write("p.html", page);
    // A file size limit stands for the full disk: the write fails part-way, for root too.
    EXPECT_EXIT(
        {
            const testing::FileSizeLimit limit(64);
            MosaicRow row = rowOf(page);
            row.title = "New";
            row.markChanged();
            Result<SaveReport> saved = saveRow(path, row);
            const bool reported = !saved.ok() && saved.error().code == errc::DiskFull &&
                                  saved.error().reason.find(path) != std::string::npos;
            if (!reported || row.tag != "update" || row.pageTitle != "T") {
                std::cerr << "the failed write was not reported";
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // The page at the path is the old one, and no partial replacement file is left next to it.
    EXPECT_EQ(testing::readFileContents(path), page);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"p.html"});
}

TEST_F(SaveRowTest, AMissingFileIsLeftAndSaysSo) {
    MosaicRow row;
    row.title = "x";
    row.markChanged();
    // A row that was never scanned, saved to a name that does not exist: a result that is ok but
    // carries a `left` reason and writes nothing.
    Result<SaveReport> saved = saveRow(folder.file("gone.html"), row);
    ASSERT_TRUE(saved.ok()) << saved.error().reason;
    EXPECT_EQ(saved->left, "it was deleted or moved after the scan");
    EXPECT_FALSE(saved->written);
    EXPECT_EQ(row.tag, "update");
    // Nothing is created at the missing name.
    EXPECT_TRUE(folder.names().empty());
}

// A page of `length` bytes or a little more: the converter's page with rows of cells added before
// its trailer, so the save copies its rest in several pieces.
std::string largePage(std::int16_t fontSize, std::size_t length) {
    std::string page = converterPage("T", fontSize);
    // One picture row of 24 cells, each 33 bytes, plus CRLF, so 794 bytes in all.
    const std::string row = [] {
        std::string cells;
        for (int i = 0; i < 24; ++i) {
            cells += "<font color=\"#1A2B3C\">%%%%</font>";
        }
        return cells + "\r\n";
    }();
    std::string rows;
    rows.reserve(length + row.size());
    // Rows are added until the page reaches `length`, so the result is at least `length` and less
    // than `length` + 794.
    while (rows.size() + page.size() < length) {
        rows += row;
    }
    // The rows go before the last </pre></center>, so the trailer stays at the end of the page.
    page.insert(page.rfind("</pre></center>"), rows);
    return page;
}

// `text` written over the page's bytes at `at`.
std::string withTextAt(std::string page, std::size_t at, std::string_view text) {
    // Overwrites text.size() bytes in place, so the page keeps its length and only the bytes at
    // `at` change.
    page.replace(at, text.size(), text);
    return page;
}

// The row of a page as a scan lists it, from its file.
MosaicRow scanned(const std::string& path) {
    // Splits at the last slash into the folder and the name, which is how scanPage takes them.
    const std::size_t slash = path.rfind('/');
    std::optional<MosaicRow> row = scanPage(path.substr(0, slash), path.substr(slash + 1));
    EXPECT_TRUE(row.has_value()) << path;
    return row.value_or(MosaicRow{});
}

// The row of the page as a scan lists it, with its title edited in the window.
MosaicRow titled(const std::string& path, std::string title) {
    MosaicRow row = scanned(path);
    row.title = std::move(title);
    row.markChanged();
    return row;
}

TEST_F(SaveRowTest, TheSavedFileIsTheRewriteByteForByte) {
    // The sizes of the save's reads, so the cases below can put markup exactly across the
    // boundaries between reads.
    const std::size_t kFirst = 64 * 1024;   // what a save reads first
    const std::size_t kPiece = 256 * 1024;  // the pieces of the rest after it
    // Large enough that, after the first read, the rest is copied in two full pieces plus a tail
    // of about 5000 bytes.
    const std::string font = largePage(0, kFirst + 2 * kPiece + 5000);
    const std::string css = largePage(2, kFirst + 2 * kPiece + 5000);
    struct Case {
        std::string what;
        std::string page;
        std::string fontSize;  // the edit
    };
    std::vector<Case> cases = {
        {"font page to css", font, "CSS - 60%"},
        {"css page to font", css, "-2"},
        {"a small page", converterPage("T", 0), "CSS - 60%"},
        // The head ends after the first read: more lines before the picture.
        {"a long head",
         replaced(font, "<center><pre>", std::string(kFirst, ' ') + "\r\n<center><pre>"),
         "CSS - 60%"},
        // A value that runs over a line end: the rewrite needs the whole page.
        {"a colour over a line end", replaced(font, "#0080FF\">", "#00\n80FF\">"), "CSS - 60%"},
        {"no line end after the markup",
         font.substr(0, font.find("\r\n<font color")) + std::string(kFirst + kPiece, '#'),
         "CSS - 60%"},
    };
    // Markup written in the picture's cells makes the head reach that far; here it stands across
    // the ends of the save's reads, and at the end of the page.
    for (std::size_t end : {kFirst, kFirst + kPiece, kFirst + 2 * kPiece}) {
        // The size tag is 16 bytes and the rule 23. A `back` of 0 starts the markup at the
        // boundary; values under those lengths put it across the boundary, and larger ones put it
        // wholly before it.
        for (std::size_t back : {0, 1, 2, 7, 8, 13, 22, 23, 24, 32, 33}) {
            const std::string at = std::to_string(end) + " - " + std::to_string(back);
            cases.push_back({"size tag at " + at,
                             withTextAt(font, end - back, "<font size=\"-2\">"), "CSS - 60%"});
            cases.push_back(
                {"rule at " + at, withTextAt(css, end - back, " pre { font-size: 9px }"), "-2"});
        }
    }
    // Markup 40 bytes before the end lies inside the trailer, so the head reaches to the end of
    // the page.
    cases.push_back({"size tag at the end",
                     withTextAt(font, font.size() - 40, "<font size=\"-2\">"), "CSS - 60%"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write("p.html", c.page);
        MosaicRow row = scanned(path);
        row.fontSize = c.fontSize;
        row.markChanged();
        // The in-memory rewrite of the whole page is the expected result; the piecewise save must
        // give the same bytes.
        const PageRewrite expected = rewritePage(c.page, row);
        Result<SaveReport> saved = saveRow(path, row);
        ASSERT_TRUE(saved.ok()) << saved.error().reason;
        ASSERT_EQ(saved->left, "");
        // A save writes only when the rewrite changes something, so an edit the page refuses
        // leaves the file as it is.
        EXPECT_EQ(saved->written, expected.page != c.page);
        EXPECT_EQ(saved->allTaken(), expected.allTaken());
        const std::string now = testing::readFileContents(path);
        // The size is compared first, and the full comparison is done with EXPECT_TRUE so that a
        // failure prints only the offset of the first difference instead of megabytes of text.
        EXPECT_EQ(now.size(), expected.page.size());
        EXPECT_TRUE(now == expected.page)
            << "first difference at " << changedRange(expected.page, now).begin;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"p.html"});
    }
}

TEST_F(SaveRowTest, AnEditThePageCannotTakeWritesNothingWhereverItsMarkupLies) {
    // A 3 MiB page whose title the rewrite refuses, with a size tag placed past 2 MiB so the head
    // reaches deep into the copied pieces.
    const std::string page = withTextAt(replaced(largePage(0, 3 << 20), "<title>", "<TITLE>"),
                                        (2 << 20) + 5, "<font size=\"-2\">");
    const std::string path = folder.write("p.html", page);
    MosaicRow row = scanned(path);
    row.title = "New";
    row.markChanged();
    Result<SaveReport> saved = saveRow(path, row);
    ASSERT_TRUE(saved.ok());
    // With its only edit refused, the save writes nothing, however far the markup lies from the
    // start.
    EXPECT_FALSE(saved->written);
    EXPECT_FALSE(saved->allTaken());
    EXPECT_EQ(testing::readFileContents(path), page);
}

TEST_F(SaveRowTest, TheCreationTimeOutlivesTheSave) {
    const std::string page = converterPage("T", 0);
    const std::string path = folder.write("p.html", page);
    PageFile before;
    ASSERT_TRUE(before.open(path, false).ok());
    // The creation time is read from the file before the save, as the value that must survive it.
    const std::optional<PageStamp::Time> created = before.created();
    ASSERT_TRUE(created.has_value());
    MosaicRow row = scanned(path);
    row.title = "New";
    row.markChanged();
    ASSERT_TRUE(saveRow(path, row).ok());

    PageFile after;
    ASSERT_TRUE(after.open(path, false).ok());
    // A new file, as the atomic replace makes it, which the row now names.
    EXPECT_FALSE(after.stamp().sameFile(before.stamp()));
    ASSERT_TRUE(row.stamp.has_value());
    EXPECT_TRUE(row.stamp->unchanged(after.stamp()));
    char kept[64];
    // The 64-byte buffer is there only to probe: ENOTSUP means the file system stores no user
    // attributes, so there is no creation time to carry over.
    if (::getxattr(path.c_str(), PageFile::kCreatedAttribute, kept, sizeof kept) < 0 &&
        errno == ENOTSUP) {
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    ASSERT_TRUE(after.created().has_value());
    EXPECT_EQ(after.created()->seconds, created->seconds);
    EXPECT_EQ(after.created()->nanoseconds, created->nanoseconds);
    // And a second save keeps it again.
    row.title = "Newer";
    row.markChanged();
    ASSERT_TRUE(saveRow(path, row).ok());
    PageFile again;
    ASSERT_TRUE(again.open(path, false).ok());
    // The second save starts from the new file and must carry the same time forward again.
    EXPECT_EQ(again.created()->seconds, created->seconds);
    EXPECT_EQ(again.created()->nanoseconds, created->nanoseconds);
}

TEST_F(SaveRowTest, OnlyThePageTheRowWasReadFromIsWritten) {
    const std::string page = converterPage("T", 0);
    const std::string other = converterPage("Other", 2);
    const std::string outside = folder.write("outside.html", other);
    struct Case {
        const char* what;
        // Runs after the scan and before the save, to change what lies at the path.
        std::function<void(const std::string& path)> change;  // between the scan and the save
        const char* left;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, ""},
        {"gone", [](const std::string& path) { ::unlink(path.c_str()); },
         "it was deleted or moved after the scan"},
        {"another mosaic renamed over it",
         [&](const std::string& path) {
             ::rename(folder.write("o.html", other).c_str(), path.c_str());
         },
         "another file took its place after the scan"},
        {"a link to another mosaic",
         [&](const std::string& path) {
             ::unlink(path.c_str());
             ASSERT_EQ(::symlink(outside.c_str(), path.c_str()), 0);
         },
         "it is now a symbolic link to another file"},
        {"no mosaic any more",
         [](const std::string& path) {
             testing::writeFileContents(path, "<html><title>T</title></html>");
         },
         "it is no longer a mosaic page (it has no generator line)"},
        {"longer", [](const std::string& path) { ::truncate(path.c_str(), 100000); },
         "the page changed on disk after the list was made"},
        {"a pipe",
         [](const std::string& path) {
             ::unlink(path.c_str());
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         "it is no longer a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write("p.html", page);
        MosaicRow row = scanned(path);
        row.bgColor = "#123456";
        row.markChanged();
        c.change(path);
        struct stat st {};
        // lstat does not follow links, so a link or a pipe counts as not regular, and only a
        // regular file's contents are read.
        const bool regular = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        // Reading the pipe would block, so its contents are not read.
        const std::string there = regular ? testing::readFileContents(path) : std::string();
        Result<SaveReport> saved = saveRow(path, row);
        ASSERT_TRUE(saved.ok()) << saved.error().reason;
        EXPECT_EQ(saved->left, c.left);
        // The save writes only when there is no reason to leave the page, and a page left keeps
        // its row marked as changed.
        EXPECT_EQ(saved->written, std::string_view(c.left).empty());
        EXPECT_EQ(row.changed(), !std::string_view(c.left).empty());
        if (!std::string_view(c.left).empty() && regular) {
            EXPECT_EQ(testing::readFileContents(path), there);
        }
        // The link case points at this file, and it must never be written through.
        EXPECT_EQ(testing::readFileContents(outside), other);
        ::unlink(path.c_str());
    }
}

// Two windows that listed one page save it at one moment: the second save comes in at the last
// step of the first one, after all of its checks. One is written; the other is left with the
// reason a later save would give.
TEST_F(SaveRowTest, OfTwoSavesOfOnePageAtOneMomentOneIsWrittenAndTheOtherLeft) {
    struct Case {
        const char* what;
        std::string page;
    };
    const Case cases[] = {
        {"a small page, rewritten in memory", converterPage("T", 0)},
        {"a large page, copied piece by piece", largePage(0, 1 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write("p.html", c.page);
        MosaicRow first = titled(path, "First");
        MosaicRow second = titled(path, "Second");
        MosaicRow later = titled(path, "Later");
        // Starts as an error, so if the hook never runs the ASSERT below fails.
        Result<SaveReport> secondSaved = Error{errc::Generic, "not run"};
        Result<SaveReport> firstSaved =
            saveRow(path, first, [&] { secondSaved = saveRow(path, second); });
        ASSERT_TRUE(firstSaved.ok()) << firstSaved.error().reason;
        ASSERT_TRUE(secondSaved.ok()) << secondSaved.error().reason;
        EXPECT_TRUE(secondSaved->written);
        EXPECT_EQ(scanned(path).title, "Second");
        // The first save finds the page replaced under it: it writes nothing, reports no fields,
        // and leaves the row unsaved with its old page title.
        EXPECT_FALSE(firstSaved->written);
        EXPECT_TRUE(firstSaved->fields.empty());
        EXPECT_TRUE(first.changed());
        EXPECT_EQ(first.pageTitle, "T");
        // The reason is the one a save made a second later gives.
        Result<SaveReport> laterSaved = saveRow(path, later);
        ASSERT_TRUE(laterSaved.ok());
        EXPECT_FALSE(laterSaved->left.empty());
        // The first save's reason must match the one a fresh save gives afterwards against the
        // page the second save wrote.
        EXPECT_EQ(firstSaved->left, laterSaved->left);
        EXPECT_EQ(scanned(path).title, "Second");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"p.html"});
    }
}

// A save replaces the page under the user's lock of its folder: a lock another process holds on
// the folder itself (any reader may, another user too) does not hold it up, and one a stalled
// program of the user's holds on the user's lock holds it only for the wait. Either way its checks
// still judge the page at the name: of two windows' saves at one moment one is left.
TEST_F(SaveRowTest, ASaveEndsWhileAnotherProcessHoldsALockOfItsFolder) {
    for (const testing::HeldLockCase& c : testing::kHeldLockCases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.write("p.html", converterPage("T", 0));
        // Another process holds a lock on the folder for as long as `held` lives, in the way the
        // case describes.
        const testing::LockHeldElsewhere held(folder.path(), c);
        ASSERT_TRUE(held.held());
        // The saves run in a child process under a 30-second limit, so a save that waits on the
        // lock fails the test instead of hanging it.
        const std::string told = testing::inChildWithin(std::chrono::seconds{30}, [&] {
            MosaicRow first = titled(path, "First");
            MosaicRow second = titled(path, "Second");
            // The second save comes in at the last step of the first one, as in two windows.
            Result<SaveReport> secondSaved = Error{errc::Generic, "not run"};
            Result<SaveReport> firstSaved =
                saveRow(path, first, [&] { secondSaved = saveRow(path, second); });
            if (!firstSaved || !secondSaved) {
                return std::string("failed");
            }
            return std::to_string(held.tries()) + " held;" +
                   (firstSaved->written ? "written;" : "left;") +
                   (secondSaved->written ? "written" : "left");
        });
        // Each commit tried the user's lock once.
        EXPECT_EQ(told, std::string(c.usersLock ? "2" : "0") + " held;left;written");
        EXPECT_EQ(scanned(path).title, "Second");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"p.html"});
    }
}

TEST_F(SaveRowTest, ARowReadThroughALinkIsSavedThroughIt) {
    const std::string page = converterPage("T", 0);
    const std::string target = folder.write("target.html", page);
    const std::string link = folder.file("p.html");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    MosaicRow row = scanned(link);
    // The scan records that the row was read through a symbolic link.
    ASSERT_TRUE(row.stamp && row.stamp->link);
    row.title = "New";
    row.markChanged();
    Result<SaveReport> saved = saveRow(link, row);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->left, "");
    EXPECT_TRUE(saved->written);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    // Saving through the link writes the target and keeps the link as a link.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(GetTitle(testing::readFileContents(target)), "New");

    // A link that now leads to another file is not followed there.
    const std::string other = folder.write("other.html", converterPage("Other", 0));
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
    row.title = "Newer";
    row.markChanged();
    saved = saveRow(link, row);
    ASSERT_TRUE(saved.ok());
    // The link now leads to a file that is not the one scanned, so the save leaves it, and the
    // other file is untouched.
    EXPECT_EQ(saved->left, "another file took its place after the scan");
    EXPECT_EQ(GetTitle(testing::readFileContents(other)), "Other");
}

// Another user's link is not saved through, also in that user's own folder (one put in place of
// the user's folder in a shared one, before the explorer was opened on it).
TEST_F(SaveRowTest, AnotherUsersLinkIsNotSavedThroughWhereverItStands) {
    // Only root can make a link owned by another user.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a link to another user";
    }
    constexpr uid_t kOther = 65534;
    struct Case {
        const char* what;
        const char* folder;
        uid_t folderOwner;
        mode_t folderMode;
    };
    const Case cases[] = {
        {"a folder anyone may write", "shared", 0, 0777},
        {"the other user's own private folder", "theirs", kOther, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string page = converterPage("T", 0);
        const std::string target = folder.write("target.html", page);
        // Makes a subfolder with the case's owner and mode to hold the link.
        const std::string at = folder.makeFolder(c.folder, c.folderMode, c.folderOwner);
        const std::string link = at + "/p.html";
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        // lchown gives the link itself to kOther without touching its target.
        ASSERT_EQ(::lchown(link.c_str(), kOther, kOther), 0);
        MosaicRow row = scanned(link);
        row.title = "New";
        row.markChanged();
        Result<SaveReport> saved = saveRow(link, row);
        // Here the refusal comes back as an error, not as a `left` report. The message names the
        // link and its owner.
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().reason, "Cannot write \"" + link + "\": the symbolic link \"" +
                                            link + "\" belongs to another user (" +
                                            PathWalk::userName(kOther) +
                                            "), so it was not followed");
        EXPECT_EQ(testing::readFileContents(target), page);
        // Read through the link, the target is still the old page, so nothing was written at
        // either end.
        EXPECT_EQ(testing::readFileContents(link), page);
        EXPECT_TRUE(row.changed());
    }
    // The top level holds only the target and the two subfolders, so no save left a temporary file
    // there.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"shared", "target.html", "theirs"}));
}

}  // namespace
}  // namespace tess::explorer
