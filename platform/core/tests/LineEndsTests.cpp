#include <gtest/gtest.h>

#include <string>

#include "platform/LineEnds.h"
#include "platform/TextPieces.h"

namespace tess {
namespace {

// Each conversion made in a block one longer than its size, so a write past the size shows.
std::u16string converted(std::u16string_view text, std::size_t (*size)(std::u16string_view),
                         void (*write)(std::u16string_view, char16_t*)) {
    const std::size_t length = size(text);
    std::u16string out(length + 1, u'#');
    write(text, out.data());
    EXPECT_EQ(out[length], u'#') << "written past the size";
    out.resize(length);
    return out;
}
std::u16string lf(std::u16string_view text) {
    return converted(text, lineEnds::lfSize, lineEnds::writeLf);
}
std::u16string crLf(std::u16string_view text) {
    return converted(text, lineEnds::crLfSize, lineEnds::writeCrLf);
}

std::string shown(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text)
        out += c == u'\r'   ? std::string("<CR>")
               : c == u'\n' ? std::string("<LF>")
               : c < 0x80   ? std::string(1, static_cast<char>(c))
                            : "<U+" + std::to_string(static_cast<unsigned>(c)) + ">";
    return out;
}

// `unit` `count` times.
std::u16string times(std::u16string_view unit, std::size_t count) {
    std::u16string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}

TEST(LineEnds, EachLineEndBecomesOneLfOutAndOneCrLfIn) {
    const std::u16string long1 = times(u"line\r\n", 1 << 20);
    const std::u16string long2 = times(u"a\rb\nc\r\n\r\r\n", 1 << 18);
    const struct {
        std::u16string text, lf, crLf;
    } cases[] = {
        {u"", u"", u""},
        {u"a", u"a", u"a"},
        {u"\n", u"\n", u"\r\n"},
        {u"\r", u"\n", u"\r\n"},
        {u"\r\n", u"\n", u"\r\n"},
        {u"\r\r\n", u"\n\n", u"\r\n\r\n"},
        {u"\n\r", u"\n\n", u"\r\n\r\n"},
        {u"\n\n", u"\n\n", u"\r\n\r\n"},
        {u"\r\r", u"\n\n", u"\r\n\r\n"},
        {u"\r\n\r\n", u"\n\n", u"\r\n\r\n"},
        {u"\n\r\n\r", u"\n\n\n", u"\r\n\r\n\r\n"},
        {u"x\ny", u"x\ny", u"x\r\ny"},
        {u"x\r\ny", u"x\ny", u"x\r\ny"},
        {u"a\rb\nc\r\nd", u"a\nb\nc\nd", u"a\r\nb\r\nc\r\nd"},
        {u"end\r\n", u"end\n", u"end\r\n"},
        {u"end\r", u"end\n", u"end\r\n"},
        {u"end\n", u"end\n", u"end\r\n"},
        {u"\r\nstart", u"\nstart", u"\r\nstart"},
        // Only CR and LF are line ends here; other breaks and the rest of Unicode pass as they are.
        {u"\u00e9\r\n\U0001F600\u2028\u0085\t\v\f", u"\u00e9\n\U0001F600\u2028\u0085\t\v\f",
         u"\u00e9\r\n\U0001F600\u2028\u0085\t\v\f"},
        {long1, times(u"line\n", 1 << 20), long1},
        {long2, times(u"a\nb\nc\n\n\n", 1 << 18), times(u"a\r\nb\r\nc\r\n\r\n\r\n", 1 << 18)},
    };
    for (const auto& c : cases) {
        const std::string name = shown(c.text.substr(0, 40));
        EXPECT_TRUE(lf(c.text) == c.lf) << name << " gives " << shown(lf(c.text).substr(0, 40));
        EXPECT_TRUE(crLf(c.text) == c.crLf)
            << name << " gives " << shown(crLf(c.text).substr(0, 40));
        // Taken out and in again, a text is as a box that typed it holds it; already so, it is
        // the same size and text.
        EXPECT_TRUE(crLf(lf(c.text)) == c.crLf) << name;
        EXPECT_TRUE(lf(c.lf) == c.lf) << name;
        EXPECT_EQ(lineEnds::crLfSize(c.crLf), c.crLf.size()) << name;
        EXPECT_EQ(lineEnds::crLfSize(c.text) == c.text.size(), c.text == c.crLf) << name;
    }
}

// A file's text comes in pieces: a CR LF cut between two of them is still one line end, and a
// piece that ends in a lone CR does not take the LF of a later line.
TEST(LineEnds, PiecesOfAFileTakeCrLfWhereverTheyAreCut) {
    const std::string texts[] = {"a\nb\rc\r\nd", "\r\n\r\n", "\r\r\n\n", "x\r",
                                 "\ny\n",        "plain",    ""};
    const std::string expected[] = {
        "a\r\nb\r\nc\r\nd", "\r\n\r\n", "\r\n\r\n\r\n", "x\r\n", "\r\ny\r\n", "plain", ""};
    for (std::size_t t = 0; t < std::size(texts); ++t) {
        const std::string& text = texts[t];
        TextPieces whole{text};
        lineEnds::toCrLf(whole);
        EXPECT_EQ(whole.joined(), expected[t]) << text;
        std::vector<std::string> bytes;
        for (char c : text) {
            bytes.emplace_back(1, c);
        }
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), std::string());
        TextPieces single{std::move(bytes)};
        lineEnds::toCrLf(single);
        EXPECT_EQ(single.joined(), expected[t]) << text << " a byte a piece";
        for (std::size_t at = 1; at < text.size(); ++at) {
            TextPieces two{std::vector<std::string>{text.substr(0, at), text.substr(at)}};
            lineEnds::toCrLf(two);
            EXPECT_EQ(two.joined(), expected[t]) << text << " cut at " << at;
        }
    }
}

}  // namespace
}  // namespace tess
