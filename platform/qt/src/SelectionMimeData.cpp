/*
 * MIME data for a text box's selection. It reads the box's selected text each time it is asked,
 * until keep stores a copy and lets go of the box. It offers plain text, plus an exact UTF-8
 * format for boxes of this program; textForBox reads either back, or any other data's text with
 * CRLF line ends.
 */
#include "platform/qt/SelectionMimeData.h"

#include <new>
#include <string_view>
#include <utility>

#include "platform/qt/MultiLineTextBox.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SharedTextMimeData.h"

namespace tess::qt {

SelectionMimeData::SelectionMimeData(const MultiLineTextBox* box) : box_(box) {}

SelectionMimeData::SelectionMimeData(QString text) {
    keep(std::move(text));
}

const QString& SelectionMimeData::exactText() {
    static const QString format = QStringLiteral("application/x-tessaryn-text");
    return format;
}

QString SelectionMimeData::textForBox(const QMimeData& data) {
    // Offered by a box of this program: its text itself, not a copy through UTF-8.
    if (const auto* own = dynamic_cast<const SelectionMimeData*>(&data))
        return own->offers() ? own->selection() : QString();
    if (data.hasFormat(exactText())) {
        const QByteArray utf8 = data.data(exactText());
        return toQ(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    return withCrLfLineEnds(data.text());
}

void SelectionMimeData::keep(QString text) {
    text_ = std::move(text);
    kept_ = true;
    // After keep, selection no longer reads the box, so the box may go away.
    box_ = nullptr;
}

QString SelectionMimeData::selection() const {
    // Without keep, box_ must point to a live box.
    return kept_ ? text_ : box_->selectedText();
}

bool SelectionMimeData::hasFormat(const QString& mimeType) const {
    // Both formats are listed only while offers() is true.
    return (mimeType == SharedTextMimeData::plainText() || mimeType == exactText()) && offers();
}

QStringList SelectionMimeData::formats() const {
    return offers() ? QStringList{SharedTextMimeData::plainText(), exactText()} : QStringList{};
}

QVariant SelectionMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    const bool plain = mimeType == SharedTextMimeData::plainText();
    if ((!plain && mimeType != exactText()) || !offers())
        return {};
    // Asked for by another program, from inside Qt: running out of memory gives it nothing.
    try {
        // The exact format is UTF-8 with line ends untouched. Plain text gets LF ends, as a
        // QString when a string is asked for and as UTF-8 bytes otherwise.
        if (!plain)
            return selection().toUtf8();
        const QString text = withLfLineEnds(selection());
        if (type.id() == QMetaType::QString)
            return text;
        return text.toUtf8();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace tess::qt
