#pragma once

#include <string>
#include <string_view>
#include <tuple>

namespace tess::explorer {

// What the mosaic list orders a text column by: letters without regard to case and, first, without
// regard to accents, so "Äpfel" stands beside "Apfel" and not after "Zebra"; of two texts that
// differ only in accents, the one without them comes first. The rule is the same on every machine,
// whatever the user's locale. Texts are UTF-8.
struct SortText {
    std::string letters;  // lower case, accents taken off, "æ" as "ae", "ß" as "ss"
    std::string lower;    // lower case with the accents

    explicit SortText(std::string_view utf8);
    bool operator<(const SortText& other) const {
        return std::tie(letters, lower) < std::tie(other.letters, other.lower);
    }
};

}  // namespace tess::explorer
