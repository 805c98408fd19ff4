/*
 * Fills the preferences panel from the settings store, tracks the user's edits, and on Apply
 * writes only the values that changed. Command3b_Click reloads every control with OptionsLoaded
 * false, so selections made by code do not enable Apply, and then records the shown values as a
 * baseline in preferencesRead_. The control handlers call markPreferencesChanged. Command1b_Click
 * saves the differences, rewrites the visual-style manifest and offers a restart. parkPanel and
 * showPanelOverTabs swap the panels in place of the tab control and return focus when they leave.
 */
#include "shell/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <string_view>

#include "engine/MosaicOptions.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/qt/QtText.h"
#include "shell/CheckValue.h"
#include "shell/ProgramVersion.h"
#include "shell/StoredSettings.h"
#include "shell/VisualStyle.h"
#include "workspace/Message.h"

// The preferences panel: the start-up settings and the defaults of the mosaic options, kept in the
// settings store; Apply offers the restart that makes them take effect. Also the tab control's
// option summary.

namespace tess {

using qt::PictureBoxWidget;
using qt::toQ;

namespace {

// The stored defaults cannot be the custom CSS size or "None" as the spacer.
constexpr std::array<std::string_view, 8> kDefaultFontSizes = {
    "-1", "-2", "CSS - 60%", "CSS - 50%", "CSS - 40%", "CSS - 30%", "CSS - 20%", "CSS - 10%"};
// The order gives each entry its stored index, as saved by preferencesShown.
constexpr std::array<std::string_view, 5> kDefaultSpacers = {"+", "^", "-", "~", "_"};

template <class Texts>
void fill(QComboBox* combo, const Texts& texts) {
    for (std::string_view text : texts)
        combo->addItem(toQ(text));
}

// A stored check value: "0" or "1" as they are, anything else ticked.
void setStoredCheck(QCheckBox* box, const std::string& stored) {
    // Example: an empty or "2" value ticks the box; only "0" clears it.
    box->setChecked(stored != "0");
}

}  // namespace

void frmMain::connectPreferences() {
    connect(mnuSettings, &QAction::triggered, this, [this] { mnuSettings_Click(); });
    connect(Command1b, &QPushButton::clicked, this, [this] { Command1b_Click(); });
    connect(Command2b, &QPushButton::clicked, this, [this] { Command2b_Click(); });
    connect(Command3b, &QPushButton::clicked, this, [this] { Command3b_Click(); });
    connect(Check1b, &QCheckBox::toggled, this, [this] { Check1b_Click(); });
    connect(Check2b, &QCheckBox::toggled, this, [this] { Check2b_Click(); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
    connect(Combo1b, &QComboBox::activated, this, [this](int) { Combo1b_Click(); });
    connect(Combo2b, &QComboBox::activated, this, [this](int) { Combo2b_Click(); });
    connect(Combo3b, &QComboBox::activated, this, [this](int) { Combo3b_Click(); });
    connect(Combo4b, &QComboBox::activated, this, [this](int) { Combo4b_Click(); });
    connect(Combo5b, &QComboBox::activated, this, [this](int) { Combo5b_Click(); });
    connect(Picture3b, &PictureBoxWidget::clicked, this, [this] { Picture3b_Click(); });
    // The key goes through without modifiers; Picture3b_KeyDown ignores the shift argument.
    connect(Picture3b, &PictureBoxWidget::keyPressed, this,
            [this](QKeyEvent* event) { Picture3b_KeyDown(event->key(), 0); });
    connect(Picture3b, &PictureBoxWidget::focusEntered, this, [this] { Picture3b_GotFocus(); });
    connect(Picture3b, &PictureBoxWidget::focusLeft, this, [this] { Picture3b_LostFocus(); });
    // The summary is refreshed on every tab change; the previous tab index is not passed on.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(0); });
}

void frmMain::parkPanel(PictureBoxWidget* panel) {
    // Whether the panel was visible has to be read before it is hidden, to know if this call is
    // what uncovers the tabs.
    const bool wasShown = !panel->isHidden();
    // Parked below the client area, so even if it were shown it would lie out of sight.
    panel->move(panel->x(), kClientHeight + kParkedOffset);
    panel->hide();
    // Example: with the settings panel up and the about panel parked, parking settings leaves both
    // hidden, so the tabs return; parking a panel that was already hidden changes nothing else.
    if (!wasShown || !HIDEABOUT->isHidden() || !HIDESET->isHidden())
        return;
    SSTab1->show();
    QWidget* before = focusBeforePanel_.data();
    focusBeforePanel_.clear();
    // Focus goes back only to a remembered widget that still exists, is visible and is enabled;
    // otherwise it stays wherever Qt put it.
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
}

void frmMain::showPanelOverTabs(PictureBoxWidget* panel) {
    // Only the first panel over the tabs takes the place to go back to.
    if (!SSTab1->isHidden())
        focusBeforePanel_ = focusWidget();
    // The panel takes exactly the tab control's place and is raised above its siblings.
    panel->setGeometry(SSTab1->geometry());
    panel->raise();
    panel->show();
    SSTab1->hide();
    // Walks the focus chain from the panel and focuses its first visible, enabled, tab-reachable
    // descendant; the loop stops on returning to the panel if there is none.
    for (QWidget* next = panel->nextInFocusChain(); next != panel;
         next = next->nextInFocusChain()) {
        if (panel->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) &&
            next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void frmMain::mnuSettings_Click() {
    // The panel is reloaded from the store before it is shown, so it never shows edits left from
    // an earlier visit; the about panel is parked first.
    Command3b_Click();
    parkPanel(HIDEABOUT);
    showPanelOverTabs(HIDESET);
}

void frmMain::Command3b_Click() {
    // Also serves as the panel's reset: everything is re-read from the store, and the panel ends
    // hidden until showPanelOverTabs shows it.
    parkPanel(HIDESET);
    // While this is false, the handlers run by selectComboIndex below leave Apply disabled.
    OptionsLoaded = false;
    for (QComboBox* combo : {Combo1b, Combo2b, Combo3b, Combo4b, Combo5b})
        combo->clear();
    Command1b->setEnabled(false);

    setStoredCheck(Check1b, settings::read(services_.settings, "Splash", "1"));
    Check1b->setEnabled(true);
    Check2b->setEnabled(true);
    setStoredCheck(Check2b, settings::read(services_.settings, "Tooltips", "1"));
    setStoredCheck(Check2, settings::read(services_.settings, "DisplayMode", "1"));

    fill(Combo1b, kDefaultFontSizes);
    selectComboIndex(
        Combo1b, settings::listIndex(settings::read(services_.settings, "FontSize", "0"), 8, 0));
    fill(Combo2b, MosaicOptions::kModeTexts);
    selectComboIndex(Combo2b,
                     settings::listIndex(settings::read(services_.settings, "Mode", "3"), 7, 3));
    // Combo2b_Click has already run here through selectComboIndex, before Combo3b was filled.
    if (Combo2b->currentIndex() == 0)
        Combo3b->setEnabled(true);
    fill(Combo3b, kDefaultSpacers);
    selectComboIndex(Combo3b,
                     settings::listIndex(settings::read(services_.settings, "Spacer", "0"), 5, 0));
    Combo4b->addItems({"Yes", "No"});
    selectComboIndex(Combo4b,
                     settings::listIndex(settings::read(services_.settings, "Browser", "1"), 2, 1));
    Combo5b->addItems({"Normal", "High"});
    // Index 0 first, so the list holds a selection even if the stored step fails.
    selectComboIndex(Combo5b, 0);
    selectComboIndex(
        Combo5b, settings::listIndex(settings::read(services_.settings, "Priority", "0"), 2, 0));

    Picture3b->box().setBackColor(
        settings::backgroundColour(settings::read(services_.settings, "BGColor", "0")));
    Picture3b->update();
    // The baseline is the values as shown after filling; Apply writes only the keys whose shown
    // value now differs from it.
    preferencesRead_.take(preferencesShown());
    OptionsLoaded = true;
    HIDESET->hide();
}

SettingsBaseline::Values frmMain::preferencesShown() const {
    // Lists and checks are stored as their index or check value in text; the colour is stored as
    // its integer value.
    const auto number = [](int value) { return std::to_string(value); };
    return {{"Splash", number(checkValue(*Check1b))},
            {"Tooltips", number(checkValue(*Check2b))},
            {"DisplayMode", number(checkValue(*Check2))},
            {"FontSize", number(Combo1b->currentIndex())},
            {"Mode", number(Combo2b->currentIndex())},
            {"Spacer", number(Combo3b->currentIndex())},
            {"Browser", number(Combo4b->currentIndex())},
            {"Priority", number(Combo5b->currentIndex())},
            {"BGColor", number(static_cast<int>(Picture3b->box().backColor()))}};
}

void frmMain::markPreferencesChanged() {
    // Edits also enable Command3b, which discards them by reloading from the store.
    if (!OptionsLoaded)
        return;
    Command1b->setEnabled(true);
    Command3b->setEnabled(true);
}

void frmMain::Check1b_Click() {
    markPreferencesChanged();
}
void frmMain::Check2b_Click() {
    markPreferencesChanged();
}
void frmMain::Check2_Click() {
    markPreferencesChanged();
}
void frmMain::Combo1b_Click() {
    markPreferencesChanged();
}
void frmMain::Combo3b_Click() {
    markPreferencesChanged();
}
void frmMain::Combo4b_Click() {
    markPreferencesChanged();
}
void frmMain::Combo5b_Click() {
    markPreferencesChanged();
}

void frmMain::Combo2b_Click() {
    const int mode = Combo2b->currentIndex();
    // Modes 0 and 6 allow a spacer and every other mode greys it out; an empty list (−1) leaves it
    // as it was.
    if (mode == 0 || mode == 6) {
        Combo3b->setEnabled(true);
    } else if (mode > 0) {
        Combo3b->setEnabled(false);
    }
    markPreferencesChanged();
}

void frmMain::Command1b_Click() {
    // Another converter may have applied its own preferences since this panel was filled: only
    // what the user changed here is written, the rest stays as the settings file has it. Nothing
    // stored, nothing to restart for: the panel stays as the user left it.
    std::string displayMode;
    const Status stored = preferencesRead_.save(
        services_.settings, std::string(settings::kApp), std::string(settings::kSection),
        preferencesShown(), [&](SettingsStore::Edit& now) {
            // This reads DisplayMode as the store holds it after the save, with "1" when the key
            // is missing.
            displayMode = now.get(std::string(settings::kSection), "DisplayMode", "1");
        });
    if (!settingsNotice_.answer(stored))
        return;
    // The look follows the stored choice, whichever converter made it. A folder that cannot be
    // written keeps the old look; the user is told, and Apply goes on.
    if (const Status styled = WriteXPManifest(displayMode != "0", services_.folders.data); !styled)
        showMessage(services_.dialogs,
                    {"The visual style could not be changed.\r\n" + styled.error().reason,
                     mb::Exclamation, "XP Buttons"});

    OptionsLoaded = true;
    Command1b->setEnabled(false);
    // Label8b stays red until SSTab1_Click sets it back to black.
    QPalette red = Label8b->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label8b->setPalette(red);

    const std::string program = joinPath(services_.folders.program, kProgramFileName);
    // A restart is offered only when the program file exists in the program folder; otherwise the
    // user is only told to restart.
    if (FileExists(program)) {
        const int answer = services_.dialogs.msgBox(
            "You must restart tessaryn q4 for changes to take affect!\r\n\r\n"
            "Would you like to restart tessaryn q4 now?",
            mb::YesNo | mb::Question | mb::DefaultButton2, "Restart tessaryn q4 now?");
        if (answer == mb::Yes) {
            // Everything is written by now: the new instance starts last.
            if (services_.shell.start(program, "").ok()) {
                close();
                return;
            }
            services_.dialogs.msgBox("You must restart tessaryn q4 for changes to take affect!",
                                     mb::OKOnly | mb::Information, "tessaryn q4");
        }
    } else {
        services_.dialogs.msgBox("You must restart tessaryn q4 for changes to take affect!",
                                 mb::OKOnly | mb::Information, "tessaryn q4");
    }
    // Reached on every path except a successful restart.
    parkPanel(HIDESET);
}

void frmMain::Command2b_Click() {
    Check1b->setChecked(true);
    Check2b->setChecked(true);
    // Before XP, Check2 keeps its current state.
    if (IsWinXPOrLater())
        Check2->setChecked(true);
    selectComboIndex(Combo4b, 1);
    selectComboIndex(Combo1b, 0);
    selectComboIndex(Combo2b, 3);
    selectComboIndex(Combo3b, 0);
    selectComboIndex(Combo5b, 0);
    Picture3b->box().setBackColor(0);
    Picture3b->update();
    // Apply and Reset are enabled even when OptionsLoaded is false, since the handlers would not
    // enable them in that case.
    Command1b->setEnabled(true);
    Command3b->setEnabled(true);
}

void frmMain::Picture3b_Click() {
    CommonDialog1b.Flags = 1;
    // A cancelled colour dialog leaves the swatch and the buttons as they were.
    if (!CommonDialog1b.ShowColor(services_.dialogs))
        return;
    Picture3b->box().setBackColor(CommonDialog1b.Color);
    Picture3b->update();
    if (OptionsLoaded) {
        Command1b->setEnabled(true);
        Command3b->setEnabled(true);
    }
}

void frmMain::Picture3b_KeyDown(int KeyCode, int /*Shift*/) {
    // Return, Enter and Space act like a click, so the swatch works from the keyboard.
    if (KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter || KeyCode == Qt::Key_Space)
        Picture3b_Click();
}

void frmMain::Picture3b_GotFocus() {
    // Example: a swatch at 10,10 sized 20×20 gives an outline at 8,8 sized 23×23, spanning 8 to 30
    // around a box that covers 10 to 29.
    Shape1->setGeometry(Picture3b->x() - 2, Picture3b->y() - 2, Picture3b->width() + 3,
                        Picture3b->height() + 3);
    Shape1->show();
}

void frmMain::Picture3b_LostFocus() {
    Shape1->hide();
}

void frmMain::SSTab1_Click(int /*PreviousTab*/) {
    QPalette black = Label8b->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label8b->setPalette(black);
    // The summary reads the main window's current option lists and page caption, not the stored
    // preferences.
    Label29->setText("Font Size: " + Combo1->currentText() + ", Spacer: " + Combo3->currentText() +
                     ", Mode: " + Combo2->currentText());
    Label9->setText("Page Caption: " + Text4->text());
}

}  // namespace tess
