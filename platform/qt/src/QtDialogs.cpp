/*
 * Shows the program's message boxes and its file, colour and folder pickers through Qt's dialogs,
 * and turns the program's style bits, filter strings and answer codes into Qt's and back. Each
 * dialog is parented by dialogParent and holds a FocusReturn on that parent while it runs. msgBox
 * builds its buttons, default button and escape button from one list, so the clicked button maps
 * back to an answer by its index. fileDialog turns the program's "description|patterns" filter
 * into Qt name filters, and turns the filter the user chose back into a 1-based index.
 */
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include "platform/SystemColours.h"
#include "platform/qt/FocusReturn.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

namespace {

// Pairs a Qt button with the answer code msgBox returns for it; the order in buttonsOf is the
// order DefaultButton2 and DefaultButton3 count in.
struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonAnswer> buttonsOf(int style) {
    using B = QMessageBox;
    // The low three bits choose the set of buttons; a value no case names gets the lone OK.
    switch (style & 7) {
        case mb::OKCancel:
            return {{B::Ok, mb::OK}, {B::Cancel, mb::Cancel}};
        case mb::AbortRetryIgnore:
            return {{B::Abort, mb::Abort}, {B::Retry, mb::Retry}, {B::Ignore, mb::Ignore}};
        case mb::YesNoCancel:
            return {{B::Yes, mb::Yes}, {B::No, mb::No}, {B::Cancel, mb::Cancel}};
        case mb::YesNo:
            return {{B::Yes, mb::Yes}, {B::No, mb::No}};
        case mb::RetryCancel:
            return {{B::Retry, mb::Retry}, {B::Cancel, mb::Cancel}};
        default:
            return {{B::Ok, mb::OK}};
    }
}

QMessageBox::Icon iconOf(int style) {
    // Bits 0x70 choose the icon; any other value in them shows none.
    switch (style & 0x70) {
        case mb::Critical:
            return QMessageBox::Critical;
        case mb::Question:
            return QMessageBox::Question;
        case mb::Exclamation:
            return QMessageBox::Warning;
        case mb::Information:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The button Escape and the close button stand for: Cancel where there is one, else No, Abort or
// the lone OK.
std::size_t escapeIndex(const std::vector<ButtonAnswer>& buttons) {
    for (int answer : {mb::Cancel, mb::No, mb::Abort}) {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].answer == answer)
                return i;
        }
    }
    // Only the lone OK set has no Cancel, No or Abort, so it lands here at index 0.
    return 0;
}

}  // namespace

// Preference order: the explicit parent, then the active modal dialog, then the active window,
// then a main window; null when none of these exists.
QWidget* QtDialogs::dialogParent() const {
    if (parent_)
        return parent_;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // A disabled window still asks: its dialogs stay enabled, as windows of their own.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // No window of the program is active: it is not in front, or its main window is still loading
    // and not shown yet. The main window asks then; its place is where it is or will be shown.
    QWidget* hiddenMain = nullptr;
    // A visible main window wins at once; the first hidden one found is kept only as the fallback.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QMainWindow*>(top))
            continue;
        if (top->isVisible())
            return top;
        if (!hiddenMain)
            hiddenMain = top;
    }
    return hiddenMain;
}

QString QtDialogs::messageText(const std::string& prompt) {
    QString text = toQ(prompt);
    // Converts CRLF before lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int QtDialogs::msgBox(const std::string& prompt, int style, const std::string& title) {
    const FocusReturn focus(dialogParent());
    const QString caption = title.empty() ? QGuiApplication::applicationDisplayName() : toQ(title);
    QMessageBox box(iconOf(style), caption, messageText(prompt), QMessageBox::NoButton,
                    dialogParent());
    // The prompt shows literally even where it looks like markup.
    box.setTextFormat(Qt::PlainText);

    const std::vector<ButtonAnswer> buttons = buttonsOf(style);
    std::vector<QAbstractButton*> added;
    for (const auto& b : buttons)
        added.push_back(box.addButton(b.button));

    std::size_t defaultIndex = 0;
    // DefaultButton3 is tested first, so a style with both bits set picks the third button.
    if (style & mb::DefaultButton3) {
        defaultIndex = 2;
    } else if (style & mb::DefaultButton2) {
        defaultIndex = 1;
    }
    // An index past the buttons falls back to the first: DefaultButton3 on YesNo gives Yes.
    if (defaultIndex >= added.size())
        defaultIndex = 0;
    box.setDefaultButton(qobject_cast<QPushButton*>(added[defaultIndex]));
    const std::size_t escape = escapeIndex(buttons);
    box.setEscapeButton(added[escape]);

    box.exec();
    // added[i] and buttons[i] share an index. A box closed without a listed button gets the escape
    // button's answer.
    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (added[i] == clicked)
            return buttons[i].answer;
    }
    return buttons[escape].answer;
}

QStringList QtDialogs::toQtFilters(const std::string& filter) {
    // Parts pair up as description then patterns, and an unpaired last part is dropped:
    // "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*)".
    const QStringList parts = toQ(filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (pattern.isEmpty())
                continue;
            // "*.*" becomes "*", so that files without an extension also match.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        // A filter with no patterns left matches everything.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString description = parts[i].trimmed();
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

int QtDialogs::filterIndexOf(const QStringList& filters, const QString& selected) {
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& f = filters[i];
        // Without its details a filter is the text before the " (patterns)" toQtFilters added.
        if (f == selected || f.left(f.lastIndexOf(QStringLiteral(" ("))) == selected) {
            // The result is 1-based, like request.filterIndex; an unknown filter gives 1.
            return static_cast<int>(i) + 1;
        }
    }
    return 1;
}

QString QtDialogs::startPath(const FileDialogRequest& request) {
    const QString name = toQ(request.fileName);
    const QString dir = toQ(request.initialDir);
    // With no name, the dir alone. An absolute name, or no dir, gives the name alone. Otherwise
    // they are joined: "/home/u" and "a.tpw" give "/home/u/a.tpw".
    if (name.isEmpty())
        return dir;
    if (QDir::isAbsolutePath(name) || dir.isEmpty())
        return name;
    return QDir(dir).filePath(name);
}

std::optional<FileDialogAnswer> QtDialogs::fileDialog(const FileDialogRequest& request, bool save) {
    const QStringList filters = toQtFilters(request.filter);
    QString selected;
    // filterIndex is 1-based. An index out of range preselects the first filter, and no filters at
    // all leaves nothing selected.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        selected = filters[request.filterIndex - 1];
    } else if (!filters.isEmpty()) {
        selected = filters.front();
    }

    // Qt then shows only descriptions and may hand back the selected filter without its "
    // (patterns)", which filterIndexOf allows for.
    QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
    // Only a save with kOverwritePrompt asks before replacing an existing file.
    if (save && !(request.flags & kOverwritePrompt))
        options |= QFileDialog::DontConfirmOverwrite;

    const FocusReturn focus(dialogParent());
    const QString caption = toQ(request.title);
    const QString start = startPath(request);
    const QString filterText = filters.join(QStringLiteral(";;"));
    const QString chosen = save ? QFileDialog::getSaveFileName(dialogParent(), caption, start,
                                                               filterText, &selected, options)
                                : QFileDialog::getOpenFileName(dialogParent(), caption, start,
                                                               filterText, &selected, options);
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return std::nullopt;

    return FileDialogAnswer{fromQ(chosen), filterIndexOf(filters, selected)};
}

std::optional<FileDialogAnswer> QtDialogs::openFile(const FileDialogRequest& request) {
    return fileDialog(request, false);
}

std::optional<FileDialogAnswer> QtDialogs::saveFile(const FileDialogRequest& request) {
    return fileDialog(request, true);
}

std::optional<Colour> QtDialogs::chooseColour(Colour initial, int flags) {
    const FocusReturn focus(dialogParent());
    // Without kColourInit the dialog starts at the colour value 0; with it, the initial colour is
    // first resolved through SystemColours.
    const Colour start = (flags & kColourInit) ? SystemColours::resolve(initial) : 0;
    const QColor chosen =
        QColorDialog::getColor(QColor(redOf(start), greenOf(start), blueOf(start)), dialogParent());
    // Qt returns an invalid colour when the dialog is cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return rgb(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<std::string> QtDialogs::chooseFolder(const std::string& title,
                                                   const std::string& startDir) {
    const FocusReturn focus(dialogParent());
    const QString chosen = QFileDialog::getExistingDirectory(
        dialogParent(), toQ(title), toQ(startDir), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    return fromQ(chosen);
}

}  // namespace tess::qt
