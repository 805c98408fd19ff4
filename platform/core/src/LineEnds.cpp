/*
 * Converts UTF-16 text between line-end styles in two steps. A size function counts the output
 * length so the caller can allocate, then the matching write function fills a buffer of exactly
 * that length. toCrLf rewrites a TextPieces chain in place and carries across piece boundaries
 * whether the previous piece ended in CR.
 */
#include "platform/LineEnds.h"

namespace tess::lineEnds {

namespace {

bool crLfAt(std::u16string_view text, std::size_t i) {
    // A CR at the last index is never part of a pair.
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

}  // namespace

// Each CR LF shrinks the text by one, while a lone CR keeps its size as an LF: "a\r\nb\rc" (6
// units) becomes "a\nb\nc" (5).
std::size_t lfSize(std::u16string_view text) {
    std::size_t size = text.size();
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        size -= crLfAt(text, i) ? 1 : 0;
    return size;
}

void writeLf(std::u16string_view text, char16_t* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            *out++ = u'\n';
            i += crLfAt(text, i) ? 1 : 0;
        } else {
            *out++ = text[i];
        }
    }
}

std::size_t crLfSize(std::u16string_view text) {
    std::size_t size = text.size();
    // Each lone CR or LF grows the text by one, while pairs stay as they are: "a\nb\r\n" (5 units)
    // becomes "a\r\nb\r\n" (6).
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (crLfAt(text, i))
            ++i;
        else if (text[i] == u'\r' || text[i] == u'\n')
            ++size;
    }
    return size;
}

void writeCrLf(std::u16string_view text, char16_t* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            i += crLfAt(text, i) ? 1 : 0;
        } else {
            *out++ = text[i];
        }
    }
}

void toCrLf(TextPieces& text) {
    bool afterCr = false;  // the last piece ended in a CR, written already as CR LF
    for (std::string& piece : text.pieces()) {
        std::size_t lone = 0;
        // Counts the lone line ends, both to decide whether the piece needs rewriting and to size
        // the reservation. An LF at index 0 after a piece ending in CR is not lone.
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const bool lf = piece[i] == '\n' && !(i == 0 ? afterCr : piece[i - 1] == '\r');
            const bool cr = piece[i] == '\r' && (i + 1 == piece.size() || piece[i + 1] != '\n');
            lone += lf || cr ? 1 : 0;
        }
        // An LF whose CR ended the previous piece was already written as CR LF, so it must be
        // dropped even when nothing here is lone.
        const bool leadingLf = afterCr && !piece.empty() && piece.front() == '\n';
        if (lone == 0 && !leadingLf) {
            // Its line ends are CR LF already; a CR at its end would have been a lone one.
            afterCr = afterCr && piece.empty();
            continue;
        }
        std::string out;
        out.reserve(piece.size() + lone);
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const char c = piece[i];
            // An LF right after a CR, in this piece or the previous one, is skipped, because the
            // CR already produced CR LF.
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\r' || c == '\n') {
                out += "\r\n";
            } else {
                out += c;
            }
        }
        piece = std::move(out);
    }
}

}  // namespace tess::lineEnds
