/*
 * Connects the mosaic-option controls to their handlers and carries those handlers out.
 * selectComboIndex is the way to set a list from code and still run its handler, because Qt's
 * activated signal fires only on user choice. Index 8 of Combo1 opens the CSS dialog. Index 0 of
 * Combo2 enables the custom-text controls. Ticking Check3 sends the output to the clipboard and
 * greys out the file controls. The background-colour and text-file commands refuse to run while a
 * mosaic run is active.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>
#include <new>

#include "platform/qt/FocusReturn.h"
#include "platform/qt/QtText.h"
#include "shell/CheckValue.h"
#include "shell/Hourglass.h"
#include "shell/frmCSS.h"
#include "workspace/Loading.h"

// The mosaic options: the character and page options, the background colour, the output target,
// the custom text file and the priority menu.

namespace tess {

using qt::PictureBoxWidget;
using qt::toQ;

void frmMain::connectOptions() {
    // activated fires only when the user picks an entry, so code that sets an index goes through
    // selectComboIndex to get the same effect.
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2_Click(); });
    connect(mnuBGColor, &QAction::triggered, this, [this] { mnuBGColor_Click(); });
    connect(Picture5, &PictureBoxWidget::clicked, this, [this] { Picture5_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // textChanged fires for programmatic text as well, so a proposed or chosen path also scrolls
    // to its end.
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    // A name the user typed is the user's, even where it reads as the proposal did.
    connect(Text2, &QLineEdit::textEdited, this, [this] { outputProposal_.forget(); });
    connect(Check3, &QCheckBox::stateChanged, this, [this] { Check3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(mnuLoadText, &QAction::triggered, this, [this] { mnuLoadText_Click(); });
    connect(mnuNormalP, &QAction::triggered, this, [this] { mnuNormalP_Click(); });
    connect(mnuHighP, &QAction::triggered, this, [this] { mnuHighP_Click(); });
}

// Lists not named here, such as Combo3, only get their index set and run no handler.
void frmMain::selectComboIndex(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    if (combo == Combo1) {
        Combo1_Click();
    } else if (combo == Combo2) {
        Combo2_Click();
    } else if (combo == Combo1b) {
        Combo1b_Click();
    } else if (combo == Combo2b) {
        Combo2b_Click();
    } else if (combo == Combo3b) {
        Combo3b_Click();
    } else if (combo == Combo4b) {
        Combo4b_Click();
    } else if (combo == Combo5b) {
        Combo5b_Click();
    }
}

void frmMain::Combo1_Click() {
    // The dialog opens only for index 8. A second one is refused while the first is visible, and
    // NoCSSDialog suppresses it entirely.
    if (Combo1->currentIndex() != 8)
        return;
    if (cssDialog_ && cssDialog_->isVisible())
        return;
    if (state_.NoCSSDialog)
        return;
    const qt::FocusReturn focus;
    // Holding the dialog in a QPointer makes the delete a no-op if the dialog is destroyed during
    // exec.
    QPointer<frmCSS> dialog = new frmCSS(*this, state_, services_.settings);
    cssDialog_ = dialog;
    dialog->exec();
    delete dialog.data();
}

void frmMain::Combo2_Click() {
    // An empty list reports −1, and then nothing changes.
    const int index = Combo2->currentIndex();
    if (index < 0)
        return;
    if (index == 0) {
        Text3->setReadOnly(false);
        Text3->setEnabled(true);
        Command4->setEnabled(true);
        Combo3->setEnabled(true);
        Label27->setEnabled(true);
        // Focus and full selection let the user type straight over the current custom text.
        Text3->setFocus();
        Text3->selectAll();
        return;
    }
    // Every non-zero mode leaves the text field editable but disabled, together with its button,
    // spacer list and label.
    if (Text3->isEnabled()) {
        Text3->setEnabled(false);
        Label27->setEnabled(false);
        Command4->setEnabled(false);
        Combo3->setEnabled(false);
    }
    Text3->setReadOnly(false);
}

void frmMain::mnuBGColor_Click() {
    // Its shortcut still reaches it while a run has the Tools menu locked.
    if (!mosaicIdle())
        return;
    if (!CommonDialog1.CancelError)
        CommonDialog1.CancelError = true;
    CommonDialog1.Flags = 1;
    CommonDialog1.ShowColor(services_.dialogs);
    // ShowColor's return is not checked; the swatch takes whatever CommonDialog1.Color holds
    // afterwards.
    Picture5->box().setBackColor(CommonDialog1.Color);
    Picture5->update();
}

void frmMain::Picture5_Click() {
    mnuBGColor_Click();
}

void frmMain::Command3_Click() {
    CMDialog1.Filter = "HTML Document (*.html;*.htm)|*.htm;*.html|All Files (*.*)|*.*";
    CMDialog1.Flags = 133126;
    CMDialog1.FileName = OutputDlgPath;
    // A cancelled dialog leaves the output path, the field and the proposal untouched.
    if (!CMDialog1.ShowSave(services_.dialogs))
        return;
    OutputDlgPath = CMDialog1.FileName;
    // A path chosen in the dialog counts as the user's own, so the proposal no longer applies.
    outputProposal_.forget();
    Text2->setText(toQ(OutputDlgPath));
}

void frmMain::Text2_Change() {
    // The end of a long path, the file name, stays in view.
    Text2->setCursorPosition(static_cast<int>(Text2->text().size()));
}

void frmMain::Check3_Click() {
    CopyToCBUI();
}

void frmMain::CopyToCBUI() {
    // A check value of 1 means ticked; with clipboard output the file name, its browse button and
    // the browser options are greyed out.
    const bool toClipboard = checkValue(*Check3) == 1;
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label2, Text2, Command3, Check1, Frame1})
        control->setEnabled(!toClipboard);
}

void frmMain::Command4_Click() {
    // The File menu's shortcut still reaches it while a run has the menu locked.
    if (!mosaicIdle())
        return;
    CMDialog1.Filter = "Text Documents (*.txt)|*.txt|Stripped Rich Text Format (*.rtf)|*.rtf";
    CMDialog1.Flags = 137220;
    CMDialog1.FileName = TextFilePath;
    if (!CMDialog1.ShowOpen(services_.dialogs))
        return;
    TextFilePath = CMDialog1.FileName;
    loadCustomTextFile(TextFilePath);
}

void frmMain::loadCustomTextFile(const std::string& path) {
    Hourglass hourglass(*this);
    Message refusal;
    try {
        TextFileLoad load = loadTextFile(path);
        refusal = std::move(load.refusal);
        // On a refusal, the field keeps its previous text and only the message is shown.
        if (refusal.text.empty())
            Text3->setUtf8Text(std::move(load.text));
    } catch (const std::bad_alloc&) {
        refusal = customTextMemoryMessage(path);
    }
    // The wait cursor is restored before any message appears.
    hourglass.restore();
    if (!refusal.text.empty())
        showMessage(services_.dialogs, refusal);
}

void frmMain::mnuLoadText_Click() {
    Command4_Click();
}

void frmMain::mnuNormalP_Click() {
    // The two priority items are kept mutually exclusive by hand.
    mnuNormalP->setChecked(true);
    mnuHighP->setChecked(false);
}

void frmMain::mnuHighP_Click() {
    mnuNormalP->setChecked(false);
    mnuHighP->setChecked(true);
}

}  // namespace tess
