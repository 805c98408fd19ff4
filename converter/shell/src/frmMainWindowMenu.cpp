/*
 * Runs the Window menu's two features: remembering where the main window sits, and how transparent
 * it is. connectWindowMenu wires the menu items to the click handlers. LoadSizePos reads the
 * stored place at startup. mnuRWSP_Click and saveWindowPosition/storeWindowPlace write it.
 * Positions and sizes are stored in twips, so every pixel coordinate is multiplied or divided by
 * kTwipsPerPixel on the way through. The transparency items act as one exclusive group:
 * applyTransparency keeps exactly one of them checked, and transparencyChoice reads that mark
 * back.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <optional>

#include "platform/Dialogs.h"
#include "platform/qt/QtText.h"
#include "shell/StoredSettings.h"
#include "shell/Trans.h"
#include "shell/WindowPlacement.h"

// The Window menu: remembering the window's position, and the main window's transparency.

namespace tess {

using qt::fromQ;

namespace {

// Returns an empty size when there is no primary screen, so the stored screen width and height
// become 0.
QSize screenPixels() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    return {};
}

// Uses each screen's available geometry, which leaves out areas such as task bars, so a restored
// window is not pushed under them.
std::vector<ScreenRect> screenAreas() {
    std::vector<ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        areas.push_back({r.x(), r.y(), r.width(), r.height()});
    }
    return areas;
}

}  // namespace

void frmMain::connectWindowMenu() {
    // A checkable item ticks itself before the handler runs; the handler decides the mark.
    connect(mnuRWSP, &QAction::triggered, this, [this] {
        // Undoes the automatic tick so that mnuRWSP_Click, which branches on isChecked, sees the
        // state from before the click and sets the mark itself.
        mnuRWSP->setChecked(!mnuRWSP->isChecked());
        mnuRWSP_Click();
    });
    // The item's position in mnuTransVal is the transparency index that is passed on and stored as
    // TransMode.
    for (std::size_t k = 0; k < mnuTransVal.size(); ++k) {
        connect(mnuTransVal[k], &QAction::triggered, this,
                [this, k] { mnuTransVal_Click(static_cast<int>(k)); });
    }
}

// A failed store update is handed to settingsNotice_ rather than thrown.
void frmMain::saveSetting(const std::string& key, const std::string& value) {
    settingsNotice_.check(services_.settings.update(
        std::string(settings::kApp),
        [&](SettingsStore::Edit& now) { now.save(std::string(settings::kSection), key, value); }));
}

void frmMain::LoadSizePos() {
    // Only the exact stored text "True" turns remembering on; any other value leaves the window
    // where it was laid out.
    if (settings::read(services_.settings, "WRemember", "False") != "True")
        return;
    mnuRWSP->setChecked(true);
    const QSize screen = screenPixels();
    // The fallbacks are the current screen size, so a missing WSOldX/WSOldY counts as an unchanged
    // screen.
    const std::optional<int> oldX = storedWholeNumber(
        settings::read(services_.settings, "WSOldX", std::to_string(screen.width())));
    const std::optional<int> oldY = storedWholeNumber(
        settings::read(services_.settings, "WSOldY", std::to_string(screen.height())));
    // A stored value that is not a whole number ends the restore without moving the window.
    if (!oldX || !oldY)
        return;
    if (screenShrank(screen.width(), screen.height(), *oldX, *oldY)) {
        const int answer = services_.dialogs.msgBox(
            "Your display resolution has been changed since the last time Tessaryn q4 ran.\r"
            "This resolution change may cause Tessaryn q4 to display incorrectly.\r\r"
            "Would you like to load the default Tessaryn q4 display settings instead?",
            mb::YesNo | mb::Question, "Window Position");
        // Answering Yes keeps the default layout, so the stored position is never applied.
        if (answer == mb::Yes)
            return;
    }
    const std::optional<int> left = storedWholeNumber(
        settings::read(services_.settings, "WX", std::to_string(x() * kTwipsPerPixel)));
    const std::optional<int> top = storedWholeNumber(
        settings::read(services_.settings, "WY", std::to_string(y() * kTwipsPerPixel)));
    if (!left || !top)
        return;
    const QRect frame = frameGeometry();
    // The stored twips are divided back to pixels with integer division. The current frame size is
    // kept, and ontoNearestScreen pulls the rectangle onto a screen if it would land off every
    // screen.
    const ScreenRect placed = ontoNearestScreen(
        {*left / kTwipsPerPixel, *top / kTwipsPerPixel, frame.width(), frame.height()},
        screenAreas());
    move(placed.left, placed.top);
}

void frmMain::mnuRWSP_Click() {
    const std::string app(settings::kApp);
    const std::string section(settings::kSection);
    // Turning remembering on also stores the current screen size and position at once, so the next
    // start has a place even if the program never saves at exit.
    if (!mnuRWSP->isChecked()) {
        mnuRWSP->setChecked(true);
        settingsNotice_.check(
            statesRead_.save(services_.settings, app, section, {{"WRemember", "True"}},
                             [&](SettingsStore::Edit& now) {
                                 const QSize screen = screenPixels();
                                 now.save(section, "WSOldX", std::to_string(screen.width()));
                                 now.save(section, "WSOldY", std::to_string(screen.height()));
                                 now.save(section, "WX", std::to_string(x() * kTwipsPerPixel));
                                 now.save(section, "WY", std::to_string(y() * kTwipsPerPixel));
                             }));
    } else {
        mnuRWSP->setChecked(false);
        settingsNotice_.check(
            statesRead_.save(services_.settings, app, section, {{"WRemember", "False"}}));
    }
}

// These are the states compared against statesRead_ at exit. LastFX is encoded from the caption
// together with whether that item is visible.
SettingsBaseline::Values frmMain::statesKeptAtExit() const {
    return {
        {"WRemember", mnuRWSP->isChecked() ? "True" : "False"},
        {"LastFX", settings::storedLastEffect(fromQ(mnuLastFX->text()), mnuLastFX->isVisible())}};
}

void frmMain::saveWindowPosition() {
    // Another converter may have changed these states since this one started: only what changed
    // here is written. The place is the last closed window's, as long as it is remembered.
    settingsNotice_.check(statesRead_.save(
        services_.settings, std::string(settings::kApp), std::string(settings::kSection),
        statesKeptAtExit(), [this](SettingsStore::Edit& now) { storeWindowPlace(now); }));
}

void frmMain::storeWindowPlace(SettingsStore::Edit& now) const {
    if (!mnuRWSP->isChecked())
        return;
    const std::string section(settings::kSection);
    const QSize screen = screenPixels();
    now.save(section, "WSOldX", std::to_string(screen.width()));
    now.save(section, "WSOldY", std::to_string(screen.height()));
    // 1 is minimized, 2 maximized and 0 normal. Minimized is tested first.
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    now.save(section, "WState", std::to_string(state));
    // A minimized window's geometry is not a useful place, so only its state is written and the
    // previous size and position stay stored.
    if (state == 1)
        return;
    const QRect frame = frameGeometry();
    now.save(section, "WWidth", std::to_string(frame.width() * kTwipsPerPixel));
    now.save(section, "WHeight", std::to_string(frame.height() * kTwipsPerPixel));
    now.save(section, "WX", std::to_string(x() * kTwipsPerPixel));
    now.save(section, "WY", std::to_string(y() * kTwipsPerPixel));
}

void frmMain::mnuTransVal_Click(int Index) {
    // Out-of-range indexes are ignored before anything is saved.
    if (Index < 0 || Index >= static_cast<int>(mnuTransVal.size()))
        return;
    saveSetting("TransMode", std::to_string(Index));
    applyTransparency(Index);
}

void frmMain::applyTransparency(int Index) {
    if (Index < 0 || Index >= static_cast<int>(mnuTransVal.size()))
        return;
    for (QAction* item : mnuTransVal)
        item->setChecked(false);
    mnuTransVal[static_cast<std::size_t>(Index)]->setChecked(true);
    // Index 0 is fully opaque. Every other index gets its alpha from transparencyAlpha.
    if (Index == 0) {
        MakeOpaque(*this);
    } else {
        SetTranslucency(*this, transparencyAlpha(Index));
    }
}

int frmMain::transparencyChoice() const {
    // Gives the last checked index, or 0 when no item is checked.
    int choice = 0;
    for (std::size_t k = 0; k < mnuTransVal.size(); ++k) {
        if (mnuTransVal[k]->isChecked())
            choice = static_cast<int>(k);
    }
    return choice;
}

}  // namespace tess
