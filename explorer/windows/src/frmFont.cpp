/*
 * Dialog that asks for a font size for one file: a preset pane (Picture1) and a custom CSS pane
 * (Picture2) share the same rectangle, and only one is shown and enabled at a time. Choosing the
 * last combo entry swaps to the custom pane, where the scroll bar sets the number and the radio
 * buttons set the unit, both kept in the shared ExplorerState. The custom OK rewrites the last
 * combo entry with the chosen size and swaps back. The main OK turns the combo text into rowText_
 * and accepts. Enter on the combo, scroll bar or text box is routed through eventFilter to the
 * matching OK.
 */
#include "windows/frmFont.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>

#include "platform/qt/Controls.h"
#include "platform/qt/DesignFont.h"
#include "platform/qt/PictureBoxWidget.h"
#include "platform/qt/QtPicture.h"
#include "platform/qt/QtText.h"
#include "windows/ExplorerArt.h"

namespace tess::explorer {

using qt::fromQ;
using qt::makeButton;
using qt::makeLabel;
using qt::placed;
using qt::toQ;

namespace {

// Top of the scroll bar's range; the shown size is this minus the bar's value.
constexpr int kSpinMax = 100;
constexpr int kPaneWidth = 310;
constexpr int kPaneHeight = 170;

// Index 8, the last entry, opens the custom pane; the entries before it are taken as they stand by
// the main OK.
constexpr std::array<const char*, 9> kSizes = {"-1",        "-2",        "CSS - 60%",
                                               "CSS - 50%", "CSS - 40%", "CSS - 30%",
                                               "CSS - 20%", "CSS - 10%", "CSS - Custom..."};

// Both the main Return key and the keypad Enter key count.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast holds because only KeyPress events get past the check above.
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

frmFont::frmFont(QWidget* owner, ExplorerState& state, const std::string& fileName,
                 const std::string& fontSize)
    : QDialog(owner), state_(state), fileName_(fileName), fontSize_(fontSize) {
    setObjectName("frmFont");
    setWindowTitle("Modify Selected Font Size");
    // A dialog takes no font from its owner by itself; without an owner, the design font.
    setFont(owner ? owner->font() : qt::designFont());

    // Both panes fill the whole fixed-size dialog at its origin, one over the other.
    const QRect pane(0, 0, kPaneWidth, kPaneHeight);
    Picture1 = placed(new QWidget(this), "Picture1", pane);
    Image1 = placed(new qt::PictureBoxWidget(Picture1, 0x00FFFFFF), "Image1", {0, 0, 310, 59});
    Label1 = makeLabel(Picture1, "Label1", "Please select the font size for \"%s\" below...",
                       {8, 64, 294, 30});
    Label1->setWordWrap(true);
    Label2 = makeLabel(Picture1, "Label2", "Current font size: %s", {8, 98, 294, 15});
    Label3 = makeLabel(Picture1, "Label3", "New font size:", {8, 120, 96, 15});
    Combo1 = placed(new QComboBox(Picture1), "Combo1", {106, 116, 196, 22});
    Command1 = makeButton(Picture1, "Command1", "OK", {140, 142, 78, 24});
    Command2 = makeButton(Picture1, "Command2", "Cancel", {224, 142, 78, 24});

    Picture2 = placed(new QWidget(this), "Picture2", pane);
    Image1b = placed(new qt::PictureBoxWidget(Picture2, 0x00FFFFFF), "Image1b", {0, 0, 310, 59});
    Label1b = makeLabel(Picture2, "Label1b", "Please select a custom CSS font size below...",
                        {8, 64, 294, 15});
    Label2b = makeLabel(Picture2, "Label2b", "Font-Size:", {8, 96, 62, 15});
    Text1b = placed(new QLineEdit("60%", Picture2), "Text1b", {72, 92, 58, 22});
    Text1b->setReadOnly(true);
    VScroll1b = placed(new QScrollBar(Qt::Vertical, Picture2), "VScroll1b", {132, 90, 16, 26});
    // Qt counts from the top, so the bar holds 100 minus the size: the up arrow adds one.
    VScroll1b->setRange(0, kSpinMax);
    // A page step of one makes a click in the trough move the size by one as well.
    VScroll1b->setSingleStep(1);
    VScroll1b->setPageStep(1);
    VScroll1b->setFocusPolicy(Qt::StrongFocus);
    Option1b = placed(new QRadioButton("Percent", Picture2), "Option1b", {172, 82, 120, 18});
    Option2b = placed(new QRadioButton("Pixels", Picture2), "Option2b", {172, 102, 120, 18});
    Option3b = placed(new QRadioButton("Point", Picture2), "Option3b", {172, 122, 120, 18});
    Option1b->setChecked(true);
    Command1b = makeButton(Picture2, "Command1b", "OK", {140, 142, 78, 24});
    Command2b = makeButton(Picture2, "Command2b", "Cancel", {224, 142, 78, 24});
    // The custom pane starts hidden and disabled, so it takes no input until the custom entry is
    // chosen.
    Picture2->hide();
    Picture2->setEnabled(false);
    setFixedSize(kPaneWidth, kPaneHeight);
    // Set before the signals are connected, so the text box keeps its own "60%" here; bar value 40
    // shows 60.
    setSpinValue(60);

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1b, &QPushButton::clicked, this, [this] { Command1b_Click(); });
    connect(Command2b, &QPushButton::clicked, this, [this] {
        // OK builds the custom size from CSSUnit: a unit clicked in the pane and then turned down
        // with it must not reach the row, whose list entry still shows the unit before.
        state_.CSSUnit = paneUnit_;
        Command2b_Click();
    });
    connect(Option1b, &QRadioButton::clicked, this, [this] { Option1b_Click(); });
    connect(Option2b, &QRadioButton::clicked, this, [this] { Option2b_Click(); });
    connect(Option3b, &QRadioButton::clicked, this, [this] { Option3b_Click(); });
    connect(VScroll1b, &QScrollBar::valueChanged, this, [this] { VScroll1b_Change(); });
    // Enter presses on these three controls are caught in eventFilter.
    Combo1->installEventFilter(this);
    Text1b->installEventFilter(this);
    VScroll1b->installEventFilter(this);

    Form_Load();
}

int frmFont::spinValue() const {
    // Example: a bar value of 40 gives 100 - 40 = 60.
    return kSpinMax - VScroll1b->value();
}

void frmFont::setSpinValue(int value) {
    VScroll1b->setValue(kSpinMax - value);
}

void frmFont::showSpin() {
    Text1b->setText(QString::number(spinValue()) + toQ(state_.CSSUnit));
}

void frmFont::Form_Load() {
    Image1->box().setPicture(fromQImage(resourceBitmap("XP_MFS"), 0x00FFFFFF));
    Image1b->box().setPicture(fromQImage(resourceBitmap("XP_CSS"), 0x00FFFFFF));
    // Fills the caption's placeholder with the file name, e.g. "a.htm" gives: Please select the
    // font size for "a.htm" below...
    Label1->setText(Label1->text().replace("%s", toQ(fileName_)));
    Label2->setText(Label2->text().replace("%s", toQ(fontSize_)));
    // The shared state is reset on each load, so the custom pane always opens at 60%.
    state_.CSSSize = 60;
    state_.CSSUnit = "%";
    Combo1->clear();
    for (const char* size : kSizes)
        Combo1->addItem(size);
    Combo1->setCurrentIndex(0);
}

void frmFont::Combo1_Click() {
    // Acts only on the custom entry and only while the custom pane is not already shown.
    if (Combo1->currentIndex() != 8 || !Picture2->isHidden())
        return;
    // Kept so that Cancel in the pane can put back the unit that was current when the pane opened.
    paneUnit_ = state_.CSSUnit;
    Picture1->hide();
    Picture1->setEnabled(false);
    Text1b->setText(QString::number(state_.CSSSize) + toQ(state_.CSSUnit));
    setSpinValue(state_.CSSSize);
    // A unit other than these three leaves the radio buttons as they were.
    if (state_.CSSUnit == "px") {
        Option2b->setChecked(true);
    } else if (state_.CSSUnit == "pt") {
        Option3b->setChecked(true);
    } else if (state_.CSSUnit == "%") {
        Option1b->setChecked(true);
    }
    Picture2->show();
    Picture2->setEnabled(true);
    // The focus goes to the bar so the arrow keys change the size at once.
    VScroll1b->setFocus();
}

bool frmFont::Combo1_KeyPress(int KeyAscii) {
    if (KeyAscii != 13)
        return false;
    Command1_Click();
    return true;
}

void frmFont::Command1_Click() {
    // A held Enter key repeats; a press that reaches the closed dialog must not choose again.
    if (okPressed_)
        return;
    const std::string entry = fromQ(Combo1->currentText());
    // Stops before the last entry: the custom entry never matches as it stands and is handled
    // below.
    for (std::size_t i = 0; i + 1 < kSizes.size(); ++i) {
        if (entry == kSizes[i]) {
            rowText_ = entry;
            break;
        }
    }
    // The custom entry is matched on its first 12 characters, so its rewritten form still matches;
    // with size 45 and unit "px" the row text becomes "CSS - 45px".
    if (!rowText_ && entry.compare(0, 12, "CSS - Custom") == 0)
        rowText_ = "CSS - " + std::to_string(state_.CSSSize) + state_.CSSUnit;
    okPressed_ = true;
    accept();
}

void frmFont::Command2_Click() {
    reject();
}

void frmFont::Command1b_Click() {
    // Only acts while the custom pane is shown.
    if (Picture2->isHidden())
        return;
    // The last entry is replaced, so the custom entry stays at index 8 and shows the size, e.g.
    // "CSS - Custom... (45px)".
    Combo1->removeItem(Combo1->count() - 1);
    Combo1->addItem("CSS - Custom... (" + QString::number(spinValue()) + toQ(state_.CSSUnit) + ")");
    Combo1->setCurrentIndex(Combo1->count() - 1);
    // The custom pane is still shown here, so Combo1_Click returns without reopening it.
    Combo1_Click();
    // The size is stored only on OK; the unit was already stored by the radio buttons.
    state_.CSSSize = static_cast<std::int16_t>(spinValue());
    Command2b_Click();
}

void frmFont::Command2b_Click() {
    // Disables the custom pane before the preset pane takes it back, so the hidden pane takes no
    // more input.
    Picture2->setEnabled(false);
    Picture1->setEnabled(true);
    Picture2->hide();
    Picture1->show();
    Combo1->setFocus();
}

void frmFont::Option1b_Click() {
    // Each unit button stores its unit in the shared state and refreshes the shown text with the
    // current number.
    state_.CSSUnit = "%";
    showSpin();
}

void frmFont::Option2b_Click() {
    state_.CSSUnit = "px";
    showSpin();
}

void frmFont::Option3b_Click() {
    state_.CSSUnit = "pt";
    showSpin();
}

void frmFont::VScroll1b_Change() {
    showSpin();
}

bool frmFont::VScroll1b_KeyPress(int KeyAscii) {
    if (KeyAscii != 13)
        return false;
    Command1b_Click();
    return true;
}

bool frmFont::Text1b_KeyPress(int KeyAscii) {
    // The text box gives Enter the same meaning as the scroll bar: the custom OK.
    return VScroll1b_KeyPress(KeyAscii);
}

void frmFont::Text1b_GotFocus() {
    // The read-only text box hands its focus to the bar, so typed keys reach the spinner.
    VScroll1b->setFocus();
}

bool frmFont::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1b && event->type() == QEvent::FocusIn) {
        Text1b_GotFocus();
        // Returns false so Qt still delivers the focus event after the focus is moved.
        return false;
    }
    // An Enter that one of the handlers takes is consumed; any other key goes on to the base
    // filter.
    if (isEnter(event)) {
        if (watched == Combo1 && Combo1_KeyPress(13))
            return true;
        if (watched == VScroll1b && VScroll1b_KeyPress(13))
            return true;
        if (watched == Text1b && Text1b_KeyPress(13))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmFont::keyPressEvent(QKeyEvent* event) {
    // Escape is accepted and dropped, so QDialog's default handling does not reject the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tess::explorer
