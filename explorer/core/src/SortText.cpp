#include "explorer/SortText.h"

#include "platform/Runtime.h"
#include "platform/Text.h"

namespace tess::explorer {

namespace {

// The letters of the lower-case letters from U+00DF to U+00FF without their accents, in code
// order ("" for the division sign among them, which stays as it is).
constexpr std::string_view kPlainLatin1[] = {
    "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i",  "i", "i",
    "d",  "n", "o", "o", "o", "o", "o", "",   "o", "u", "u", "u", "u", "y", "th", "y"};

// The letters of a lower-case letter of the pages' code page without its accent; nothing for a
// character that has none.
std::string_view plainLetters(char32_t c) {
    if (c >= 0xDF && c <= 0xFF)
        return kPlainLatin1[c - 0xDF];
    switch (c) {
        case 0x153:
            return "oe";
        case 0x161:
            return "s";
        case 0x17E:
            return "z";
        case 0x192:
            return "f";
        default:
            return {};
    }
}

}  // namespace

SortText::SortText(std::string_view utf8) : lower(rt::toLower(utf8)) {
    if (isAscii(lower)) {
        letters = lower;
        return;
    }
    letters.reserve(lower.size());
    for (const char32_t c : utf8::decode(lower)) {
        const std::string_view plain = plainLetters(c);
        letters += plain.empty() ? utf8::encode(c) : std::string(plain);
    }
}

}  // namespace tess::explorer
