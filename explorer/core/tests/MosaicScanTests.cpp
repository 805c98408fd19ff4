/*
 * Checks the scan that turns each page in a folder into a MosaicRow. Sizes are kept as a
 * zero-padded text so that they sort as text, and displaySizeText turns that text into the shown
 * column. listPages picks the page names, and scanPage reads the title, font size and colour from
 * the page head. Files that are no readable converter page are skipped. The listed date comes from
 * the user attribute a save keeps, when that attribute is well formed, and otherwise from the
 * file's own date.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ExplorerTestSupport.h"
#include "explorer/MosaicScan.h"
#include "explorer/PageFile.h"
#include "explorer/PageReader.h"
#include "platform/Runtime.h"
#include "platform/testing/ScopedLocale.h"

namespace tess::explorer {
namespace {

using explorertest::converterPage;

struct SizeCase {
    std::uint64_t length;
    const char* padded;
    const char* shown;
};
// The padded text is the length in KiB with two decimals, zero-filled to seven integer digits:
// 12636 / 1024 = 12.34, 500 gives 0.488 rounded to 0.49, and 5 gives 0.0049, which rounds to 0.00.
// A length of 10240000000 needs eight digits, so it runs past the padding.
const SizeCase kSizeCases[] = {
    {12636, "0000012.34", "12.34K"},
    {500, "0000000.49", "0.49K"},
    {0, "0000000.00", "0.00K"},
    {1048576, "0001024.00", "1024.00K"},
    {5, "0000000.00", "0.00K"},
    {1023, "0000001.00", "1.00K"},
    {31457280, "0030720.00", "30720.00K"},
    {10240000000ull, "10000000.00", "10000000.00K"},
    {84848, "0000082.86", "82.86K"},
};

TEST(MosaicScan, SizeTextsDuringAndAfterTheScan) {
    for (const SizeCase& c : kSizeCases) {
        EXPECT_EQ(paddedSizeText(c.length), c.padded) << c.length;
        EXPECT_EQ(displaySizeText(paddedSizeText(c.length)), c.shown) << c.length;
    }
}

// The explorer runs under the desktop's locale, which may write a decimal comma: the column shows
// and sorts the same sizes all the same.
TEST(MosaicScan, SizeTextsAreTheSameUnderADecimalCommaLocale) {
    // The test fails rather than skips when the locale is not installed, and missing() names what
    // is absent.
    const testing::ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << german.missing();
    for (const SizeCase& c : kSizeCases) {
        EXPECT_EQ(paddedSizeText(c.length), c.padded) << c.length;
        EXPECT_EQ(displaySizeText(paddedSizeText(c.length)), c.shown) << c.length;
    }
    // A text of another form is read and written again.
    EXPECT_EQ(displaySizeText("0012.5"), "12.50K");
}

// The size column after the scan is the padded text read as a number and written with two
// decimals, for every size the scan can give and for texts of another form.
TEST(MosaicScan, SizeAfterTheScanIsThePaddedNumberWithTwoDecimals) {
    // The rule: drop leading zeros with RemZeros, read the rest as a number with rt::val, and
    // write it with two decimals and a K.
    const auto byTheRule = [](std::string_view padded) {
        return rt::formatFixed(rt::val(RemZeros(padded)), 1, 2) + "K";
    };
    // Every length up to 3 KiB steps through each hundredth of a KiB near the low end.
    std::vector<std::uint64_t> lengths;
    for (std::uint64_t n = 0; n <= 3 * 1024; ++n)
        lengths.push_back(n);
    // Around each power of ten times 1024, the lengths sit on both sides of a rounding edge. p - 5
    // is 0.0049 KiB short and rounds up to the round number, while p - 6 is 0.0059 short and
    // rounds down. The p != 0 and 2^63 bounds end the loop before the product wraps.
    for (std::uint64_t p = 1024; p != 0 && p < (std::uint64_t{1} << 63); p *= 10) {
        for (const std::uint64_t n : {p - 6, p - 5, p - 1, p, p + 5, p + 6})
            lengths.push_back(n);
    }
    // Powers of two up to 2^63, plus the largest 64-bit length, give the widest padded texts the
    // scan can produce.
    for (int bits = 30; bits < 64; ++bits) {
        const std::uint64_t p = std::uint64_t{1} << bits;
        for (const std::uint64_t n : {p - 1, p, p + 1, p + 5, p + 7})
            lengths.push_back(n);
    }
    lengths.push_back(~std::uint64_t{0});
    for (const std::uint64_t n : lengths)
        EXPECT_EQ(displaySizeText(paddedSizeText(n)), byTheRule(paddedSizeText(n))) << n;
    // Texts the scan never writes: empty, without or with too many decimals, an exponent, stray
    // letters, a sign, and very long numbers.
    for (const char* text : {"", "12", "12.3", "12.345", "0012.34", ".5", "1e3", "x12.34", "12.34x",
                             "9999999999999.99", "99999999999999.99", "-0000012.34"})
        EXPECT_EQ(displaySizeText(text), byTheRule(text)) << text;
}

TEST(MosaicScan, RemZerosDropsTheLeadingZeros) {
    struct Case {
        const char* text;
        const char* result;
    };
    // The last two cases show what is left of a text that is all zeros or does not start with one.
    const Case cases[] = {
        {"0000012.34", "12.34"},
        {"0000000.49", "0.49"},
        {"0001024.00", "1024.00"},
        {"0000000.00", "0.00"},
        {"12.50", "12.50"},
        {"", ""},
        {"000", ""},
        {"a0b", "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemZeros(c.text), c.result) << c.text;
    }
}

class ScanPageTest : public ::testing::Test {
  protected:
    testing::TempFolder folder{"tess-explorer-scan"};
};

TEST_F(ScanPageTest, ListsThePagesByName) {
    // Kept: .html, .htm and .htmlx in any case. Dropped: names starting with a dot and other
    // extensions such as .txt and .xhtml. The kept names come back in name order.
    for (const char* name : {"b.html", "A.HTM", "c.htmlx", "d.txt", ".e.html", "f.xhtml"}) {
        folder.write(name, "x");
    }
    Result<std::vector<std::string>> names = listPages(folder.path());
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, (std::vector<std::string>{"A.HTM", "b.html", "c.htmlx"}));
    EXPECT_EQ(listPages(folder.file("missing")).error().code, errc::PathNotFound);
}

TEST_F(ScanPageTest, AMosaicPageGivesItsRow) {
    // The font-size index 2 makes the converter write a CSS rule of 60%, and the title's &amp; is
    // decoded in the row.
    const std::string page = converterPage("Tom &amp; Jerry", 2);
    const std::string path = folder.write("Image1.html", page);
    std::optional<MosaicRow> row = scanPage(folder.path(), "Image1.html");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->title, "Tom & Jerry");
    EXPECT_EQ(row->fileName, "Image1.html");
    EXPECT_EQ(row->sizeText, paddedSizeText(page.size()));
    EXPECT_EQ(row->fontSize, "CSS - 60%");
    EXPECT_EQ(row->bgColor, "#0080FF");
    EXPECT_EQ(row->tag, "load");
    EXPECT_EQ(row->icon, 1);
    EXPECT_FALSE(row->changed());
    EXPECT_FALSE(row->titleEdited() || row->fontSizeEdited() || row->bgColorEdited());
    const std::optional<DateTime> date = GetFileDate(path);
    ASSERT_TRUE(date.has_value());
    // With no kept date, the row lists the file's own date, formatted month-day-year on a 12-hour
    // clock, and the same text is the sixth column.
    EXPECT_EQ(row->createdOn, rt::formatDateTimeMDY12(*date));
    EXPECT_EQ(row->columns()[5], row->createdOn);
    EXPECT_FALSE(GetFileDate(folder.file("missing.html")).has_value());
}

TEST_F(ScanPageTest, WhatIsNoReadableMosaicIsSkipped) {
    folder.write("plain.html", "<html><head><title>Not ours</title></head></html>");
    folder.write("short.htm", "<meta");
    folder.write("empty.htm", "");
    // Ten bytes, including a nul, so the title tag sits among binary bytes.
    folder.write("binary.htm", std::string("\0\xFF<title>\x01", 10));
    std::filesystem::create_directory(folder.file("folder.html"));
    ASSERT_EQ(::mkfifo(folder.file("pipe.html").c_str(), 0600), 0);  // must not wait for a writer
    for (const char* name : {"plain.html", "short.htm", "empty.htm", "binary.htm", "folder.html",
                             "pipe.html", "missing.html"}) {
        EXPECT_FALSE(scanPage(folder.path(), name).has_value()) << name;
    }
}

TEST_F(ScanPageTest, TheDateASaveKeptIsListedAndADamagedOneIsPassedOver) {
    const std::string path = folder.write("Image1.html", converterPage("T", 0));
    const std::optional<DateTime> own = GetFileDate(path);
    ASSERT_TRUE(own.has_value());
    const std::string ownText = rt::formatDateTimeMDY12(*own);
    // This probe also leaves a kept value in place; a file system that refuses it cannot run the
    // cases below.
    if (::setxattr(path.c_str(), PageFile::kCreatedAttribute, "0.000000000", 11, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";
    // A local time of 31 December 2004, 14:30: tm_year counts from 1900 and tm_mon from 0, and
    // tm_isdst -1 lets mktime decide daylight saving.
    std::tm local{};
    local.tm_year = 104;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 14;
    local.tm_min = 30;
    local.tm_isdst = -1;
    const std::string seconds = std::to_string(::mktime(&local));
    struct Case {
        std::string kept;
        std::string listed;
    };
    // Only seconds, a dot and exactly nine digits are taken, and the fraction never moves the
    // minute shown. Every other form falls back to the file's own date: empty, no fraction, ten
    // digits, a letter, a leading letter, or seconds too large.
    const Case cases[] = {
        {seconds + ".000000000", "12-31-04 02:30 PM"},
        {seconds + ".999999999", "12-31-04 02:30 PM"},
        {"", ownText},
        {seconds, ownText},
        {seconds + ".5", ownText},
        {seconds + ".0000000000", ownText},
        {seconds + ".00000000x", ownText},
        {"x" + seconds + ".000000000", ownText},
        {"99999999999999999999.000000000", ownText},
        {std::string(39, '9'), ownText},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(
            ::setxattr(path.c_str(), PageFile::kCreatedAttribute, c.kept.data(), c.kept.size(), 0),
            0);
        std::optional<MosaicRow> row = scanPage(folder.path(), "Image1.html");
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->createdOn, c.listed) << c.kept;
    }
}

TEST_F(ScanPageTest, OnlyTheHeadIsReadAndAMarkupInTheTitleIsNotThePages) {
    // The generator line is in the head; the title runs past the window.
    const std::string longTitle = converterPage(std::string(6000, 'L'), 1);
    folder.write("long.html", longTitle);
    std::optional<MosaicRow> row = scanPage(folder.path(), "long.html");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->title, "Unknown");
    EXPECT_EQ(row->fontSize, "Unknown");
    EXPECT_EQ(row->sizeText, paddedSizeText(longTitle.size()));

    // Font and body markup typed into the title comes back whole in the title, while the row keeps
    // the page's own font size and colour.
    const std::string markup =
        converterPage("see <font size=\"-2\"> <body bgcolor=\"#123456\">", 2);
    folder.write("markup.html", markup);
    row = scanPage(folder.path(), "markup.html");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->title, "see <font size=\"-2\"> <body bgcolor=\"#123456\">");
    EXPECT_EQ(row->fontSize, "CSS - 60%");
    EXPECT_EQ(row->bgColor, "#0080FF");
}

}  // namespace
}  // namespace tess::explorer
