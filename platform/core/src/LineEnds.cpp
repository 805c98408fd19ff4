#include "platform/LineEnds.h"

namespace tess::lineEnds {

namespace {

bool crLfAt(std::u16string_view text, std::size_t i) {
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
}

}  // namespace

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

}  // namespace tess::lineEnds
