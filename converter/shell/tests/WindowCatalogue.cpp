/*
 * Builds the parameterised fixture that opens each converter window in one of two Qt styles and
 * runs a caller's check while that window is on screen. The constructor applies the style named by
 * the first element of the test parameter. It also writes a library holding one 60x40 picture into
 * the program folder, and the destructor puts Fusion back. `whileShowing` dispatches on the case's
 * `Window`: the splash comes from a started `ConverterProgram`, and every other window from a main
 * window showing a 300x150 gradient. That window is reached by switching a tab, calling a menu
 * handler, or through `whileModal` for dialogs that run their own event loop. The returned flag
 * tells whether the check was reached at all.
 */
#include "WindowCatalogue.h"

#include <QApplication>
#include <QListWidget>
#include <QStyleFactory>
#include <QTimer>
#include <fstream>
#include <string_view>

#include "platform/Bmp.h"
#include "platform/testing/Pictures.h"
#include "projects/GraphicsLibrary.h"
#include "projects/qt/ProgressWindow.h"
#include "projects/qt/frmGFXLib.h"
#include "projects/qt/frmSLProj.h"
#include "shell/ConverterProgram.h"
#include "shell/frmFX.h"
#include "shell/frmSplash.h"

namespace tess {

// Google Test calls this to print a parameter, so failure messages and listings show the case's
// name instead of the struct's raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<WindowCase>& everyWindow() {
    // A function-local static, built on the first call and reused afterwards, so every `ValuesIn`
    // over it sees the same eleven cases in this order.
    static const std::vector<WindowCase> windows = {
        {"SelectAnImage", Window::SelectAnImage},
        {"SelectOptions", Window::SelectOptions},
        {"CreateMosaic", Window::CreateMosaic},
        {"Preferences", Window::Preferences},
        {"About", Window::About},
        {"Effects", Window::Effects},
        {"StyleSheet", Window::StyleSheet},
        {"Resize", Window::Resize},
        {"LibraryBrowser", Window::LibraryBrowser},
        {"Progress", Window::Progress},
        {"Splash", Window::Splash},
    };
    return windows;
}

std::string WindowCatalogue::caseName(const ::testing::TestParamInfo<ParamType>& info) {
    // The style is compared by content through `string_view`, not by pointer. For example, a
    // parameter whose style equals `converterStyleName(true)` and whose case is "About" gives
    // "AboutThemed"; any other style name gives "AboutClassic".
    return std::string(std::get<1>(info.param).name) +
           (std::string_view(std::get<0>(info.param)) == converterStyleName(true) ? "Themed"
                                                                                  : "Classic");
}

WindowCatalogue::WindowCatalogue() {
    QApplication::setStyle(QStyleFactory::create(std::get<0>(GetParam())));
    // The library holds a single 60x40 gradient encoded as a 24-bit BMP under the name
    // sky_blue.bmp. Windows that list library pictures then have one entry to paint.
    Result<std::string> library =
        writeLibrary({{"sky_blue.bmp", encodeBmp24(testing::gradient(60, 40))}});
    touch(inProgram("Graphics/default.tgl"));
    // The stream opens with truncation, so earlier contents of default.tgl are replaced, and in
    // binary mode, so the library bytes are written unchanged.
    std::ofstream(inProgram("Graphics/default.tgl"), std::ios::binary | std::ios::trunc)
        << library.value();
}

WindowCatalogue::~WindowCatalogue() {
    // Without this reset, the next test, in this suite or another, would inherit whichever style
    // the parameter set.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}

std::unique_ptr<frmMain> WindowCatalogue::openMainWithPicture() {
    std::unique_ptr<frmMain> w = openMain();
    // The gradient is 300x150. Windows that show the source picture therefore paint real pixels
    // rather than an empty box.
    w->srcPic->box().setPicture(testing::gradient(300, 150));
    w->show();
    // Pending show and layout events are handled before the window is returned, so a check sees
    // the window as it first paints.
    QCoreApplication::processEvents();
    return w;
}

bool WindowCatalogue::whileModal(frmMain& main, const std::function<void()>& open,
                                 const std::function<void(QWidget&)>& check) {
    bool opened = false;
    // The zero-delay timer is queued before `open()` runs. When `open()` enters a modal dialog's
    // event loop, that loop fires the timer while the dialog is the active modal widget, so the
    // check runs inside the dialog's lifetime.
    QTimer::singleShot(0, &main, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // When no modal widget is active at that moment, the check is skipped and `opened` stays
        // false.
        if (!modal)
            return;
        opened = true;
        QCoreApplication::processEvents();
        check(*modal);
        // Closing the dialog ends its modal loop, which lets `open()` return to this method.
        modal->close();
    });
    open();
    return opened;
}

bool WindowCatalogue::whileShowing(const std::function<void(QWidget&)>& check) {
    bool shown = false;
    // The caller's check is wrapped so that `shown` records whether it was reached. Every path
    // below therefore reports a window that never appeared as false.
    const auto checkShown = [&](QWidget& window) {
        shown = true;
        check(window);
    };
    const Window which = std::get<1>(GetParam()).window;
    // The splash does not belong to the main window. It is reached by starting a whole program
    // with the fixture's services and an empty argument list.
    if (which == Window::Splash) {
        ConverterProgram program(services, {});
        program.endProgram = [] {};
        program.start();
        EXPECT_NE(program.splash(), nullptr);
        // `EXPECT_NE` only records the failure; this early return keeps the null splash from being
        // dereferenced.
        if (!program.splash())
            return false;
        QCoreApplication::processEvents();
        checkShown(*program.splash());
        return shown;
    }
    std::unique_ptr<frmMain> w = openMainWithPicture();
    switch (which) {
        case Window::SelectAnImage:
            // Indexes 0, 1 and 2 select the main window's three tabs. After each switch, events
            // are processed so the tab repaints before the check.
            w->SSTab1->setCurrentIndex(0);
            QCoreApplication::processEvents();
            checkShown(*w);
            break;
        case Window::SelectOptions:
            w->SSTab1->setCurrentIndex(1);
            QCoreApplication::processEvents();
            checkShown(*w);
            break;
        case Window::CreateMosaic:
            w->SSTab1->setCurrentIndex(2);
            QCoreApplication::processEvents();
            checkShown(*w);
            break;
        case Window::Preferences:
            w->mnuSettings_Click();
            QCoreApplication::processEvents();
            checkShown(*w);
            break;
        case Window::About:
            w->mnuAboutMe_Click();
            QCoreApplication::processEvents();
            checkShown(*w);
            break;
        case Window::Effects: {
            w->mnuImgEfx_Click();
            frmFX* dialog = w->loadedEffectsDialog();
            EXPECT_NE(dialog, nullptr);
            // `EXPECT_NE` has already recorded a missing dialog, so `break` leaves `shown` false
            // without touching the null pointer.
            if (!dialog)
                break;
            // A fixed row, 26, is selected so the list shows a current selection while the check
            // runs.
            dialog->List1->setCurrentRow(26);
            QCoreApplication::processEvents();
            checkShown(*dialog);
            break;
        }
        case Window::StyleSheet:
            // Selecting index 8 of `Combo1` opens a modal dialog. The check therefore runs from
            // inside that dialog's loop through `whileModal`.
            EXPECT_TRUE(whileModal(
                *w, [&] { w->selectComboIndex(w->Combo1, 8); }, checkShown));
            break;
        case Window::Resize:
            EXPECT_TRUE(whileModal(
                *w, [&] { w->mnuCResize_Click(); }, checkShown));
            break;
        case Window::LibraryBrowser:
            EXPECT_TRUE(whileModal(
                *w, [&] { w->mnuGFXLib->trigger(); },
                [&](QWidget& browser) {
                    // A mouse-up on the browser's `Image3` is sent before the check, so the
                    // browser is checked in the state that event leaves it in.
                    w->libraryBrowser()->Image3_MouseUp(1, 0, 1, 1);
                    QCoreApplication::processEvents();
                    checkShown(browser);
                }));
            break;
        case Window::Progress:
            // The progress window is not modal, so it is checked straight away and then unloaded
            // before the main window goes out of scope.
            w->showProgress("Saving...", "a.tpw", "Compiling data...");
            checkShown(w->progressWindow().form());
            w->progressWindow().unload();
            break;
        // Splash was handled and returned from above. This case only keeps the switch covering
        // every enumerator.
        case Window::Splash:
            break;
    }
    return shown;
}

}  // namespace tess
