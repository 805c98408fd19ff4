#pragma once

#include <QString>
#include <QStringDecoder>
#include <string>
#include <string_view>

#include "platform/LineEnds.h"

namespace tess::qt {

// The programs keep texts as UTF-8 in std::string; Qt keeps them as QString. A U+FEFF at the
// start is part of the text (QString::fromUtf8 would drop it as a byte-order mark), and a
// sequence cut short at the end becomes U+FFFD as one anywhere else does (a decoder that keeps
// its state would wait for the rest and drop it).
inline QString toQ(std::string_view utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// The characters of `text`, for the programs' own UTF-16 stores.
inline std::u16string_view utf16Of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// `text` with LF line ends, as a text box hands it to other programs; the same text when it holds
// no CR.
inline QString withLfLineEnds(const QString& text) {
    if (!text.contains(QLatin1Char('\r')))
        return text;
    const std::u16string_view chars = utf16Of(text);
    QString out(static_cast<qsizetype>(lineEnds::lfSize(chars)), Qt::Uninitialized);
    lineEnds::writeLf(chars, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

// `text` with CR LF line ends, as a text box takes it in; the same text when it is already so.
inline QString withCrLfLineEnds(const QString& text) {
    const std::u16string_view chars = utf16Of(text);
    const std::size_t size = lineEnds::crLfSize(chars);
    if (size == chars.size())
        return text;
    QString out(static_cast<qsizetype>(size), Qt::Uninitialized);
    lineEnds::writeCrLf(chars, reinterpret_cast<char16_t*>(out.data()));
    return out;
}

inline std::string fromQ(const QString& text) {
    return text.toStdString();
}

}  // namespace tess::qt
