#include <QApplication>
#include <QListWidget>
#include <QStyleFactory>
#include <memory>
#include <string_view>

#include "ShellFixture.h"
#include "platform/qt/testing/DesktopPalette.h"
#include "shell/ConverterProgram.h"
#include "shell/VisualStyle.h"
#include "shell/frmCResize.h"
#include "shell/frmCSS.h"
#include "shell/frmFX.h"
#include "shell/frmSplash.h"

namespace tess {
namespace {

using qt::testing::DesktopPalette;
using qt::testing::differingPixels;
using qt::testing::drawn;

// The converter's windows as the user meets them.
enum class Window {
    SelectAnImage,
    SelectOptions,
    CreateMosaic,
    Preferences,
    About,
    Effects,
    StyleSheet,
    Resize,
    Splash
};

struct WindowCase {
    const char* name;
    Window window;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kWindows[] = {
    {"SelectAnImage", Window::SelectAnImage},
    {"SelectOptions", Window::SelectOptions},
    {"CreateMosaic", Window::CreateMosaic},
    {"Preferences", Window::Preferences},
    {"About", Window::About},
    {"Effects", Window::Effects},
    {"StyleSheet", Window::StyleSheet},
    {"Resize", Window::Resize},
    {"Splash", Window::Splash},
};

// One of the windows, with what has to stay alive while it shows.
struct Opened {
    std::unique_ptr<frmMain> main;
    std::unique_ptr<QWidget> dialog;
    std::unique_ptr<ConverterProgram> program;
    QWidget* window = nullptr;
};

class DarkDesktop : public ShellFixture,
                    public ::testing::WithParamInterface<std::tuple<const char*, WindowCase>> {
  protected:
    DarkDesktop() { QApplication::setStyle(QStyleFactory::create(std::get<0>(GetParam()))); }
    ~DarkDesktop() override { QApplication::setStyle(QStyleFactory::create("Fusion")); }

    Opened open() {
        Opened o;
        const Window which = std::get<1>(GetParam()).window;
        if (which == Window::Splash) {
            o.program = std::make_unique<ConverterProgram>(services, std::vector<std::string>{});
            o.program->endProgram = [] {};
            o.program->start();
            o.window = o.program->splash();
        } else {
            o.main = openMain();
            o.main->show();
            o.window = o.main.get();
        }
        switch (which) {
            case Window::SelectOptions:
                o.main->SSTab1->setCurrentIndex(1);
                break;
            case Window::CreateMosaic:
                o.main->SSTab1->setCurrentIndex(2);
                break;
            case Window::Preferences:
                o.main->mnuSettings_Click();
                break;
            case Window::About:
                o.main->mnuAboutMe_Click();
                break;
            case Window::Effects:
                o.main->mnuImgEfx_Click();
                o.main->loadedEffectsDialog()->List1->setCurrentRow(26);
                o.window = o.main->loadedEffectsDialog();
                break;
            case Window::StyleSheet:
                o.dialog = std::make_unique<frmCSS>(*o.main, state, settings);
                o.window = o.dialog.get();
                break;
            case Window::Resize:
                o.dialog = std::make_unique<frmCResize>(*o.main, state, settings);
                o.window = o.dialog.get();
                break;
            default:
                break;
        }
        o.window->show();
        QCoreApplication::processEvents();
        return o;
    }
};

INSTANTIATE_TEST_SUITE_P(
    Windows, DarkDesktop,
    ::testing::Combine(::testing::Values(converterStyleName(true), converterStyleName(false)),
                       ::testing::ValuesIn(kWindows)),
    [](const auto& param) {
        return std::string(std::get<1>(param.param).name) +
               (std::string_view(std::get<0>(param.param)) == converterStyleName(true) ? "Themed"
                                                                                       : "Classic");
    });

// A dark desktop theme, at the start or switched to while the window shows, leaves every pixel
// of the window as a light one draws it.
TEST_P(DarkDesktop, DrawsTheWindowAsALightDesktopDoes) {
    QImage light;
    {
        Opened o = open();
        light = drawn(*o.window);
        DesktopPalette dark(qt::testing::darkDesktopPalette());
        QCoreApplication::processEvents();
        EXPECT_EQ(differingPixels(drawn(*o.window), light), 0) << "switched while showing";
    }
    DesktopPalette dark(qt::testing::darkDesktopPalette());
    Opened o = open();
    EXPECT_EQ(differingPixels(drawn(*o.window), light), 0) << "started dark";
}

}  // namespace
}  // namespace tess
