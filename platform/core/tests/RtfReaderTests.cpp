#include <gtest/gtest.h>

#include <string>

#include "platform/RtfReader.h"

namespace tess {
namespace {

// One table row: name labels a failure, rtf is the input and text is the exact UTF-8 output
// expected.
struct RtfCase {
    const char* name;
    std::string rtf;
    std::string text;
};

// EXPECT_EQ records a mismatch and goes on, so every row of a table is checked even after one
// fails.
void expectAll(const std::vector<RtfCase>& cases) {
    for (const RtfCase& c : cases) {
        EXPECT_EQ(rtfToPlainText(c.rtf), c.text) << c.name;
    }
}

// \par and \line both give "\r\n", except that a \par which is the last text before the closing
// braces gives nothing. In "One\par Two\par" only the first mark shows, while "One\par\par" keeps
// one break. A starred group after that mark does not count as text. Raw CR and LF in the source
// are not text, but a backslash before a newline counts as a paragraph.
TEST(RtfReader, LineBreaksTabsAndTheFinalParagraphMark) {
    expectAll({
        {"plain", R"({\rtf1\ansi Hello})", "Hello"},
        {"paragraphs", R"({\rtf1 One\par Two})", "One\r\nTwo"},
        {"final mark gives no break", R"({\rtf1 One\par Two\par})", "One\r\nTwo"},
        {"empty last paragraph stays", R"({\rtf1 One\par\par})", "One\r\n"},
        {"final mark before closing groups", "{\\rtf1 One\\par\r\n{\\*\\themedata 0102}\r\n}",
         "One"},
        {"line break", R"({\rtf1 a\line b})", "a\r\nb"},
        {"line break at the end stays", R"({\rtf1 a\line})", "a\r\n"},
        {"backslash and newline is a paragraph", "{\\rtf1 a\\\nb}", "a\r\nb"},
        {"tab", R"({\rtf1 a\tab b})", "a\tb"},
        {"table cells and rows", R"({\rtf1\trowd a\cell b\cell\row c})", "a\tb\t\r\nc"},
        {"raw line ends are not text", "{\\rtf1 a\r\nb}", "ab"},
    });
}

// \'hh bytes and raw 8-bit bytes are read as Windows-1252 and written as UTF-8, so one input byte
// can become two or three. The first blank after a control word is its delimiter and is dropped:
// "\b0  x" keeps one blank, and "\fs24 y" keeps none.
TEST(RtfReader, CharactersEscapesAndCodePages) {
    expectAll({
        {"escaped symbols", R"({\rtf1 \\ \{ \}})", "\\ { }"},
        {"hex bytes in Windows-1252", R"({\rtf1 caf\'e9 \'80})", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"raw 8-bit text", "{\\rtf1 caf\xE9}", "caf\xC3\xA9"},
        {"non-breaking space, optional and non-breaking hyphen", R"({\rtf1 a\~b\-c\_d})",
         "a\xC2\xA0"
         "bc-d"},
        {"typographic characters",
         R"({\rtf1 \lquote x\rquote \ldblquote y\rdblquote \emdash\endash\bullet})",
         "\xE2\x80\x98x\xE2\x80\x99\xE2\x80\x9Cy\xE2\x80\x9D\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2"},
        {"formatting words and their delimiter", R"({\rtf1\b bold\b0  x\fs24 y})", "bold xy"},
    });
}

TEST(RtfReader, UnicodeWithFallbackSkipping) {
    expectAll({
        {"default skip of one", R"({\rtf1 \u8364?x})",
         "\xE2\x82\xAC"
         "x"},
        {"skip of none", R"({\rtf1\uc0 \u8364 x})",
         "\xE2\x82\xAC"
         "x"},
        {"hex fallback of two", R"({\rtf1\uc2 \u8364\'80\'80x})",
         "\xE2\x82\xAC"
         "x"},
        {"negative values and surrogate pairs", R"({\rtf1 \u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
        {"lone surrogate", R"({\rtf1 \u-10179?x})",
         "\xEF\xBF\xBD"
         "x"},
        {"skip count ends with the group", R"({\rtf1 {\uc2 \u8364??}\u8364?})",
         "\xE2\x82\xAC\xE2\x82\xAC"},
        {"a brace ends the fallback early", R"({\rtf1\uc3 {\u8364?}ab})",
         "\xE2\x82\xAC"
         "ab"},
        {"large positive value", R"({\rtf1\uc0 \u20013})", "\xE4\xB8\xAD"},
    });
}

// Header tables, info, headers, footers, footnotes, pictures and objects are dropped together with
// their nested groups, and so is any group that opens with \*. A field keeps only its \fldrslt.
// \binN skips N raw bytes unread: in "\bin4 }{}\}" the blank is the delimiter, the four bytes
// "}{}\" are skipped, and the last "}" closes the picture.
TEST(RtfReader, SkipsDestinationsThatAreNotText) {
    expectAll({
        {"document head",
         R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1 Times;}}{\colortbl;\red255\green0\blue0;})"
         R"({\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\generator Riched20 10.0;}Body})",
         "Body"},
        {"headers, footers and footnotes",
         R"({\rtf1{\header Head}{\footerl Foot}Text{\footnote Note}})", "Text"},
        {"pictures and objects",
         R"({\rtf1 a{\pict\wmetafile8\picw10 0123abcd}b{\object\objemb{\*\objdata 01}{\result R}}c})",
         "abc"},
        {"fields keep their result",
         R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "see link"},
        {"unknown starred destination", R"({\rtf1 a{\*\mynewthing hidden {nested}}b})", "ab"},
        {"a star inside text skips nothing", R"({\rtf1 a\*b})", "ab"},
        {"list numbering text", R"({\rtf1{\pntext\f1 1.\tab}{\*\pn\pnlvlbody}Item})", "Item"},
        {"binary data with braces", std::string("{\\rtf1 a{\\pict\\bin4 }{}\\}b}"), "ab"},
    });
}

TEST(RtfReader, MalformedInputNeverFails) {
    expectAll({
        {"empty", "", ""},
        {"unbalanced closing braces", R"(}}}{\rtf1 x)", "x"},
        {"unclosed group", R"({\rtf1 {x)", "x"},
        {"backslash at the end", "{\\rtf1 x\\", "x"},
        {"hex escape at the end", "{\\rtf1 x\\'", "x"},
        {"half a hex escape", "{\\rtf1 x\\'4", "x\x04"},
        {"bad hex escape", R"({\rtf1 \'zz})", "zz"},
        {"unicode word at the end", "{\\rtf1 x\\u", "x"},
        {"huge parameters", R"({\rtf1 \u99999999999999999999?\uc99999999999 a})",
         "\xEF\xBF\xBD"
         "a"},
        {"binary length past the end", R"({\rtf1 a\bin999999999 bcd})", "a"},
        {"not rich text at all", "just words", "just words"},
    });
    // 200,000 levels of nesting must still give the inner text; a reader that recursed once per
    // group would need that many stack frames.
    const std::string deep = std::string(200000, '{') + "x" + std::string(200000, '}');
    EXPECT_EQ(rtfToPlainText(deep), "x");
}

TEST(RtfReader, AGroupOfBlanksAndManySymbolsEnds) {
    // Read in linear time this takes milliseconds; a reader that looks back over the blanks at
    // every "\*" takes far longer than any test run.
    std::string rtf = "{\\rtf1 {" + std::string(2'000'000, ' ');
    for (int i = 0; i < 1'000'000; ++i) {
        rtf += "\\*";
    }
    // Only blanks stand before the \* in the inner group, so the group still counts as starred and
    // "hidden" is dropped, while the blanks already read stay in the output.
    rtf += "hidden}}";
    const Result<std::string> text = rtfDocumentToPlainText(rtf);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, std::string(2'000'000, ' '));
}

// Unlike rtfToPlainText, rtfDocumentToPlainText returns an error unless the input, after leading
// blanks and line ends, opens with a full "{\rtf" group. Anything after the outer group closes is
// ignored, and a header cut short fails.
TEST(RtfReader, FilesMustBeRichTextDocuments) {
    const auto ok = rtfDocumentToPlainText("\r\n  {\\rtf1 Hi\\par}");
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(*ok, "Hi");
    EXPECT_EQ(*rtfDocumentToPlainText("{\\rtf1 Hi}\r\ntrailing junk {x}"), "Hi");
    EXPECT_FALSE(rtfDocumentToPlainText("Hi there").ok());
    EXPECT_FALSE(rtfDocumentToPlainText("").ok());
    EXPECT_FALSE(rtfDocumentToPlainText("{\\rt").ok());
}

}  // namespace
}  // namespace tess
