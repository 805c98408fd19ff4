/*
 * Reads a page's head for what the list shows. FindNoCase is the search behind every lookup of
 * tags and rules. FindTitle locates the title's text. MaskTitle overwrites it with 'x' of the same
 * length, so searches for the colour and size cannot match inside the title and other offsets stay
 * put. The colour comes from the body tag, and the font size from a size tag or a CSS rule. A
 * missing field yields kUnknown. HTMLChars decodes a few entities in the title.
 */
#include "explorer/PageReader.h"

#include <array>
#include <cstring>

#include "platform/Runtime.h"
#include "shared/MosaicSite.h"

namespace tess::explorer {

namespace {

constexpr std::string_view kTitleOpen = "<title>";
constexpr std::string_view kTitleClose = "</title>";
constexpr std::string_view kBodyColour = "<body bgcolor=\"#";
constexpr std::string_view kFontSizeMinus = "<font size=\"-";
constexpr std::string_view kStyleTag = "<style type=\"text/css\">";
constexpr std::string_view kSizeRule = " pre { font-size: ";
constexpr std::string_view kRuleEnd = " }";

// Every occurrence of `what` replaced by `with`, case-sensitively, left to right.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, from)) {
        out.append(text, from, at - from);
        out.append(with);
        // Searching resumes after the replaced text, so a `with` holding `what` is not replaced
        // again.
        from = at + what.size();
    }
    out.append(text, from);
    return out;
}

}  // namespace

// The pattern must be given in lower case; only the text is lowered, and only for ASCII letters.
// An empty pattern matches at `from` when that lies within the text.
std::size_t FindNoCase(std::string_view text, std::string_view lowerPattern, std::size_t from) {
    if (lowerPattern.empty()) {
        return from <= text.size() ? from : std::string_view::npos;
    }
    if (lowerPattern.size() > text.size()) {
        return std::string_view::npos;
    }
    // The first character is no letter, so one memchr finds every candidate.
    const char first = lowerPattern.front();
    const std::string_view rest = lowerPattern.substr(1);
    // The last start at which the whole pattern still fits, so the compare below never reads past
    // the text.
    const std::size_t last = text.size() - lowerPattern.size();
    while (from <= last) {
        const void* hit = std::memchr(text.data() + from, first, last - from + 1);
        if (hit == nullptr) {
            return std::string_view::npos;
        }
        const std::size_t at =
            static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        const char* candidate = text.data() + at + 1;
        std::size_t i = 0;
        // E.g. for "<TITLE>" and the pattern "<title>", memchr finds '<' at 0 and each later
        // letter lowers to match, giving 0.
        while (i < rest.size() && rt::asciiLower(candidate[i]) == rest[i]) {
            ++i;
        }
        if (i == rest.size()) {
            return at;
        }
        // A failed candidate moves the search on by one character.
        from = at + 1;
    }
    return std::string_view::npos;
}

bool IsMosaicPage(std::string_view sTheData) {
    // Built once; each form is searched case-sensitively, and any one of them marks the page.
    static const std::array<std::string, 4> patterns = [] {
        const std::string line(site::kGeneratorLineStart);
        const std::string mark = std::string(site::kGeneratorSite) + std::string(site::kBannerMark);
        return std::array<std::string, 4>{line + " Tessaryn-32 ", line + "Tessaryn-32 ",
                                          line + mark, line + " " + mark};
    }();
    for (const std::string& pattern : patterns) {
        if (sTheData.find(pattern) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::optional<TitleSpan> FindTitle(std::string_view sTheData) {
    const std::size_t open = FindNoCase(sTheData, kTitleOpen);
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    // The close tag is searched only from the open tag on, so a "</title>" earlier in the text is
    // ignored.
    const std::size_t close = FindNoCase(sTheData, kTitleClose, open);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return TitleSpan{open + kTitleOpen.size(), close};
}

std::optional<TitleSpan> MaskTitle(std::string& sTheData) {
    const std::optional<TitleSpan> span = FindTitle(sTheData);
    if (span) {
        std::memset(sTheData.data() + span->begin, 'x', span->size());
    }
    return span;
}

std::string GetTitle(std::string_view sTheData) {
    const std::optional<TitleSpan> span = FindTitle(sTheData);
    if (!span) {
        return std::string(kUnknown);
    }
    return HTMLChars(sTheData.substr(span->begin, span->size()));
}

std::string GetBGColor(std::string_view sTheData) {
    const std::size_t at = FindNoCase(sTheData, kBodyColour);
    if (at == std::string_view::npos) {
        return std::string(kUnknown);
    }
    // Takes the six characters after "#", or fewer where the text ends sooner.
    return "#" + std::string(sTheData.substr(at + kBodyColour.size(), 6));
}

namespace {

// The size text of the CSS rule, or nothing.
std::optional<std::string> cssSize(std::string_view sTheData) {
    if (FindNoCase(sTheData, kStyleTag) == std::string_view::npos) {
        return std::nullopt;
    }
    // The rule is searched from the start of the text, not from the style tag; the tag only has to
    // be somewhere.
    const std::size_t rule = FindNoCase(sTheData, kSizeRule);
    if (rule == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t start = rule + kSizeRule.size();
    // E.g. " pre { font-size: 9pt }" gives "9pt", the text up to the first " }" after the rule.
    const std::size_t end = FindNoCase(sTheData, kRuleEnd, start);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(sTheData.substr(start, end - start));
}

}  // namespace

std::string GetSimpleFontSize(std::string_view sTheData) {
    const std::size_t font = FindNoCase(sTheData, kFontSizeMinus);
    if (font != std::string_view::npos) {
        // One character after the minus, e.g. `<font size="-2">` gives "-2". A size tag is
        // preferred over any CSS rule.
        return "-" + std::string(sTheData.substr(font + kFontSizeMinus.size(), 1));
    }
    return cssSize(sTheData).value_or(std::string(kUnknown));
}

std::string GetFontSize(std::string_view sTheData) {
    const std::size_t font = FindNoCase(sTheData, kFontSizeMinus);
    if (font != std::string_view::npos) {
        return "-" + std::string(sTheData.substr(font + kFontSizeMinus.size(), 1));
    }
    const std::optional<std::string> size = cssSize(sTheData);
    // The CSS form is marked as such, e.g. "CSS - 9pt".
    return size ? "CSS - " + *size : std::string(kUnknown);
}

std::string HTMLChars(std::string_view sText) {
    // Each replacement runs over the output of the one before, in this order. For example,
    // "a&lt;b&amp;c" becomes "a<b&c".
    std::string text = replaceAll(sText, "&nbsp;", " ");
    text = replaceAll(text, "&quot;", "\"");
    text = replaceAll(text, "&amp;", "&");
    text = replaceAll(text, "&lt;", "<");
    text = replaceAll(text, "&gt;", ">");
    return replaceAll(text, "&quot;", "\"");
}

}  // namespace tess::explorer
