/*
 * Tests the texts MosaicOptions derives from its fields and the page head and trailer that page::
 * builds from them. Table-driven tests loop over cases, setting fields on a fresh options object
 * and comparing one derived text each time. The head tests compare against lines joined by crlf,
 * so every expected line ends in CR LF. Font pages (FontSize 0 or 1) and CSS pages (FontSize above
 * 1) get different head layouts and trailers.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/MosaicOptions.h"
#include "engine/PageFormat.h"

namespace tess {
namespace {

using enginetest::crlf;

TEST(MosaicOptionsTest, SizeTextByFontSizeChoice) {
    struct Case {
        std::int16_t fontSize;
        std::int16_t cssSize;
        const char* unit;
        const char* expected;
    };
    // FontSize 0 and 1 give the font sizes "-1" and "-2". Sizes 2 through 7 step from "60%" down
    // to "10%" by tens. Size 8 joins CSSSize and CSSUnit, so 12 with "px" gives "12px", and 0 with
    // "pt" still gives "0pt".
    for (const Case& c :
         {Case{0, 60, "%", "-1"}, Case{1, 60, "%", "-2"}, Case{2, 60, "%", "60%"},
          Case{3, 60, "%", "50%"}, Case{4, 60, "%", "40%"}, Case{5, 60, "%", "30%"},
          Case{6, 60, "%", "20%"}, Case{7, 60, "%", "10%"}, Case{8, 12, "px", "12px"},
          Case{8, 0, "pt", "0pt"}, Case{8, 100, "%", "100%"}}) {
        MosaicOptions options;
        options.FontSize = c.fontSize;
        options.CSSSize = c.cssSize;
        options.CSSUnit = c.unit;
        EXPECT_EQ(options.sizeText(), c.expected) << "FontSize " << c.fontSize;
        // Only FontSize 2 and above count as a CSS page, matching the split between the "-1"/"-2"
        // texts and the percentage texts.
        EXPECT_EQ(options.isCssPage(), c.fontSize > 1);
    }
}

TEST(MosaicOptionsTest, ColourTextIsRedGreenBlueInUpperCaseHex) {
    // The integer holds red in its low byte, then green, then blue. For example, 0xFFC80A is red
    // 0A, green C8 and blue FF, so it is written "#0AC8FF"; 255 is pure red.
    for (auto [colour, expected] :
         {std::pair{255, "#FF0000"}, std::pair{16, "#100000"}, std::pair{65535, "#FFFF00"},
          std::pair{0, "#000000"}, std::pair{0xFFC80A, "#0AC8FF"}}) {
        MosaicOptions options;
        options.BGColor = colour;
        EXPECT_EQ(options.bgColourText(), expected);
        EXPECT_EQ(page::colourText(colour), expected);
    }
}

TEST(MosaicOptionsTest, ListTextsOfModeSpacerAndPriority) {
    MosaicOptions options;
    options.Mode = 6;
    EXPECT_EQ(options.modeText(), "Smart Text");
    options.Mode = 0;
    EXPECT_EQ(options.modeText(), "Custom Text");
    options.Spacer = 0;
    EXPECT_EQ(options.spacerText(), "+");
    options.Spacer = 4;
    EXPECT_EQ(options.spacerText(), "_");
    options.Spacer = 5;  // "None"
    EXPECT_EQ(options.spacerText(), "");
    // Priority reads "Normal" on a fresh options object, before anything sets it.
    EXPECT_EQ(options.priorityText(), "Normal");
    options.Priority = RunPriority::High;
    EXPECT_EQ(options.priorityText(), "High");
}

TEST(MosaicOptionsTest, OnlyATickedBoxSendsThePageToTheClipboard) {
    MosaicOptions options;
    // Only the value 1 counts as ticked; 2 reads as unticked, just like 0.
    for (auto [value, expected] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}}) {
        options.ToClipboard = value;
        EXPECT_EQ(options.toClipboard(), expected) << value;
    }
}

TEST(PageFormatTest, CssHeadLineByLine) {
    MosaicOptions options;
    options.FontSize = 8;
    options.CSSSize = 12;
    options.CSSUnit = std::string("px");
    options.Title = "Image From /pics/a.bmp";
    // Read low byte first, 0x00FF8000 is red 00, green 80 and blue FF, which the body tag writes
    // as "#0080FF".
    options.BGColor = 0x00FF8000;
    // The CSS head puts <html> and <head> on separate lines, and its style block sets pre's font
    // size from sizeText.
    EXPECT_EQ(page::head(options),
              crlf({"<html>", "<head>",
                    "<meta name=\"Generator\" content=\"tessaryn.example presents tessaryn q4 "
                    "(beta 1)\">",
                    "<meta name=\"Description\" content=\"tessaryn q4, "
                    "http://tessaryn.example/q4/\">",
                    "<title>Image From /pics/a.bmp</title>", "</head>", "",
                    "<body bgcolor=\"#0080FF\">", "<style type=\"text/css\">", " <!--",
                    "  pre { font-size: 12px }", " -->", "</style>", "<center><pre>"}));
}

TEST(PageFormatTest, FontHeadLineByLine) {
    MosaicOptions options;
    options.FontSize = 0;
    options.Title = "x";
    options.BGColor = 0xFFFFFF;
    // The font head joins <html><head> and </title></head> on single lines, and opens a font tag
    // whose size is the "-1" that sizeText gives for FontSize 0.
    EXPECT_EQ(page::head(options),
              crlf({"<html><head>",
                    "<meta name=\"Generator\" content=\"tessaryn.example presents tessaryn q4 "
                    "(beta 1)\">",
                    "<meta name=\"Description\" content=\"tessaryn q4, "
                    "http://tessaryn.example/q4/\">",
                    "<title>x</title></head>", "", "<body bgcolor=\"#FFFFFF\">",
                    "<center><pre><font size=\"-1\">"}));
}

TEST(PageFormatTest, GeneratorLineStartsWithTheBannerTheExplorerLooksFor) {
    MosaicOptions options;
    for (std::int16_t fontSize : {0, 5}) {
        options.FontSize = fontSize;
        const std::string head = page::head(options);
        const std::string expected = std::string(page::kGeneratorLineStart) +
                                     std::string(page::kGeneratorSite) + " presents tessaryn q4 ";
        // The generator line is the third line of a CSS page and the second of a font page, so the
        // loop skips that many line ends.
        const std::size_t line =
            fontSize > 1 ? 2 : 1;  // third line of a CSS page, second of a font page
        std::size_t start = 0;
        for (std::size_t i = 0; i < line; ++i) {
            // find returns the position of the CR; adding 2 steps past the CR LF to the start of
            // the next line.
            start = head.find("\r\n", start) + 2;
        }
        EXPECT_EQ(head.compare(start, expected.size(), expected), 0) << head;
    }
}

TEST(PageFormatTest, TitleIsWrittenUnescapedInWindows1252) {
    MosaicOptions options;
    // The title is UTF-8 in the options and Windows-1252 in the page. "é" becomes the single byte
    // E9, and "Ω", which has no byte there, becomes "?". The "<b>" and "&" are left as they are.
    options.Title = "<b>Caf\xC3\xA9 & \xCE\xA9</b>";  // "é" has a byte of its own, "Ω" has none
    EXPECT_NE(page::head(options).find("<title><b>Caf\xE9 & ?</b></title>"), std::string::npos);
}

// Only the text that would end the title element early is escaped: its "<" (the explorer reads
// "&lt;" as "<", so it shows the title as typed).
TEST(PageFormatTest, TitleCannotEndItsElementEarly) {
    struct Case {
        const char* title;
        const char* written;
    };
    // Only a "</title" in any letter case is escaped. "</titl", which is cut short, and
    // "<//title>", which has an extra slash, are kept unchanged.
    for (const Case& c : {Case{"a</title>b", "a&lt;/title>b"},
                          Case{"</TITLE><title></Title", "&lt;/TITLE><title>&lt;/Title"},
                          Case{"</titl", "</titl"}, Case{"<//title>", "<//title>"}}) {
        MosaicOptions options;
        options.Title = c.title;
        // Both head layouts must escape the title the same way.
        for (std::int16_t fontSize : {0, 2}) {
            options.FontSize = fontSize;
            EXPECT_NE(page::head(options).find(std::string("<title>") + c.written + "</title>"),
                      std::string::npos)
                << c.title << " " << page::head(options);
        }
    }
}

TEST(PageFormatTest, TrailersOfBothPageKindsAndOutcomes) {
    // The first argument marks a CSS page, which closes one font tag; a font page closes two. The
    // second argument adds the "FILE INCOMPLETE!" heading after </pre> and before </center>.
    EXPECT_EQ(page::trailer(true, false), crlf({"</font></pre></center>", "</body>", "</html>"}));
    EXPECT_EQ(page::trailer(false, false),
              crlf({"</font></font></pre></center>", "</body>", "</html>"}));
    EXPECT_EQ(page::trailer(true, true),
              crlf({"</font></pre><br><br><h2><font color=\"#FFFFFF\">FILE INCOMPLETE!</font></h2>"
                    "</center>",
                    "</body>", "</html>"}));
    EXPECT_EQ(page::trailer(false, true),
              crlf({"</font></font></pre><br><br><h2><font color=\"#FFFFFF\">FILE INCOMPLETE!"
                    "</font></h2></center>",
                    "</body>", "</html>"}));
}

}  // namespace
}  // namespace tess
