#include <QApplication>
#include <QListWidget>
#include <QStyleFactory>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "platform/Bmp.h"
#include "platform/qt/testing/WindowOpacity.h"
#include "platform/testing/Pictures.h"
#include "projects/GraphicsLibrary.h"
#include "projects/qt/ProgressWindow.h"
#include "projects/qt/frmGFXLib.h"
#include "projects/qt/frmSLProj.h"
#include "shell/ConverterProgram.h"
#include "shell/VisualStyle.h"
#include "shell/frmCResize.h"
#include "shell/frmCSS.h"
#include "shell/frmFX.h"
#include "shell/frmSplash.h"

namespace tess {
namespace {

using qt::testing::seeThroughPixels;

// A Wayland window's buffer keeps the alpha the window paints, and the compositor shows the
// desktop through every pixel that is not opaque: each window, with a picture loaded where it
// shows one, paints all of its pixels opaque, in both looks the converter starts with.
class WindowOpacity : public ShellFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    WindowOpacity() {
        QApplication::setStyle(QStyleFactory::create(GetParam()));
        Result<std::string> library =
            writeLibrary({{"sky_blue.bmp", encodeBmp24(testing::gradient(60, 40))}});
        touch(inProgram("Graphics/default.tgl"));
        std::ofstream(inProgram("Graphics/default.tgl"), std::ios::binary | std::ios::trunc)
            << library.value();
        w = openMain();
        w->srcPic->box().setPicture(testing::gradient(300, 150));
        w->show();
        QCoreApplication::processEvents();
    }
    ~WindowOpacity() override { QApplication::setStyle(QStyleFactory::create("Fusion")); }

    // Runs `check` on the modal window `open` shows, while it is open; false when none opened.
    bool whileModal(const std::function<void()>& open, const std::function<void(QWidget&)>& check) {
        bool opened = false;
        QTimer::singleShot(0, w.get(), [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = true;
            QCoreApplication::processEvents();
            check(*modal);
            modal->close();
        });
        open();
        return opened;
    }

    std::unique_ptr<frmMain> w;
};

INSTANTIATE_TEST_SUITE_P(BothLooks, WindowOpacity,
                         ::testing::Values(converterStyleName(true), converterStyleName(false)));

TEST_P(WindowOpacity, EveryWindowPaintsEveryPixelOpaque) {
    using Check = std::function<void(QWidget&)>;
    struct Window {
        const char* name;
        std::function<void(const Check&)> show;
    };
    const Window windows[] = {
        {"main window, picture tab",
         [this](const Check& check) {
             w->SSTab1->setCurrentIndex(0);
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"main window, options tab",
         [this](const Check& check) {
             w->SSTab1->setCurrentIndex(1);
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"main window, output tab",
         [this](const Check& check) {
             w->SSTab1->setCurrentIndex(2);
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"main window, preferences",
         [this](const Check& check) {
             w->mnuSettings_Click();
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"main window, about panel",
         [this](const Check& check) {
             w->mnuAboutMe_Click();
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"effects dialog",
         [this](const Check& check) {
             w->mnuImgEfx_Click();
             frmFX* dialog = w->loadedEffectsDialog();
             ASSERT_NE(dialog, nullptr);
             dialog->List1->setCurrentRow(26);
             QCoreApplication::processEvents();
             check(*dialog);
         }},
        {"style sheet dialog",
         [this](const Check& check) {
             EXPECT_TRUE(whileModal([&] { w->selectComboIndex(w->Combo1, 8); }, check));
         }},
        {"custom size dialog",
         [this](const Check& check) {
             EXPECT_TRUE(whileModal([&] { w->mnuCResize_Click(); }, check));
         }},
        {"library browser",
         [this](const Check& check) {
             EXPECT_TRUE(whileModal([&] { w->mnuGFXLib->trigger(); },
                                    [&](QWidget& browser) {
                                        w->libraryBrowser()->Image3_MouseUp(1, 0, 1, 1);
                                        QCoreApplication::processEvents();
                                        check(browser);
                                    }));
         }},
        {"progress window",
         [this](const Check& check) {
             w->showProgress("Saving...", "a.tpw", "Compiling data...");
             check(w->progressWindow().form());
             w->progressWindow().unload();
         }},
        {"splash",
         [this](const Check& check) {
             ConverterProgram program(services, {});
             program.endProgram = [] {};
             program.start();
             ASSERT_NE(program.splash(), nullptr);
             QCoreApplication::processEvents();
             check(*program.splash());
         }},
    };
    for (const Window& window : windows) {
        bool checked = false;
        window.show([&](QWidget& shown) {
            checked = true;
            EXPECT_EQ(seeThroughPixels(shown), "") << window.name;
        });
        EXPECT_TRUE(checked) << window.name;
    }
}

}  // namespace
}  // namespace tess
