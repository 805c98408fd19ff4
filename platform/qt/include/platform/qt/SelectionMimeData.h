#pragma once

#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>

namespace tess::qt {

class MultiLineTextBox;

// The text selected in a text box as the desktop's clipboards carry it. Other programs get it
// as plain text with LF line ends; a box gets it, in the format exactText(), with every line end
// as the box held it, so a copy and a paste inside the boxes give back the same text.
//
// On the selection clipboard (a middle click pastes it) it offers the text selected in the box
// when a program asks, not a copy made at every change of the selection, which may be the whole
// of a long text. Once the selection goes, the box has it keep a copy, so it stays on offer as a
// selection does in every other box; a selection longer than kMostKept stays offered from the
// box, as whatever the box then has selected.
class SelectionMimeData : public QMimeData {
  public:
    // 2 Mi characters: 4 MiB of UTF-16.
    static constexpr std::size_t kMostKept = std::size_t{1} << 21;

    // The selection of `box`, read when it is asked for.
    explicit SelectionMimeData(const MultiLineTextBox* box);
    // A copy of a selection, as Copy and Cut put it on the clipboard.
    explicit SelectionMimeData(QString text);

    // The format of the text as the box held it, in UTF-8.
    static const QString& exactText();
    // The text a box takes in from `data`: a box's text as it was, else the plain text with the
    // CR LF line ends that Return types; empty when it holds no text.
    static QString textForBox(const QMimeData& data);

    // Offers `text`, the box's selection before it went, and no longer reads the box.
    void keep(QString text);

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    bool offers() const { return box_ != nullptr || kept_; }
    // The text as the box holds it.
    QString selection() const;

    QPointer<const MultiLineTextBox> box_;
    bool kept_ = false;
    QString text_;
};

}  // namespace tess::qt
