#pragma once

#include <cstddef>
#include <string_view>

#include "platform/TextPieces.h"

namespace tess::lineEnds {

// The line ends of a text as it crosses between a text box and other programs. A box keeps
// every line end as it came, CR LF, lone CR or lone LF, and Return types CR LF there; the
// desktop's programs end lines with LF. Each conversion is told as a size, then written into a
// block of that size, so a long text is made once in the block that will hold it.

// Each CR LF and each lone CR becomes one LF: the text handed out.
std::size_t lfSize(std::u16string_view text);
void writeLf(std::u16string_view text, char16_t* out);

// Each LF, lone CR and CR LF becomes one CR LF: the text taken in. The size is the text's own
// exactly when the text is already so.
std::size_t crLfSize(std::u16string_view text);
void writeCrLf(std::u16string_view text, char16_t* out);

// The same in place for a text in pieces (a plain-text file as it is read), a CR LF possibly cut
// between two of them: a file then gives the text of its lines typed, whatever its line ends.
void toCrLf(TextPieces& text);

}  // namespace tess::lineEnds
