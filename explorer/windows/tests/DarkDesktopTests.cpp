#include <memory>
#include <ostream>

#include "ExplorerFixture.h"
#include "platform/qt/testing/DesktopPalette.h"
#include "windows/frmFont.h"
#include "windows/frmTitle.h"

namespace tess::explorer {
namespace {

using qt::testing::DesktopPalette;
using qt::testing::differingPixels;
using qt::testing::drawn;

// The explorer's windows: the main one over a listed page, selected, and its two dialogs.
enum class Window { Main, Title, Font };

struct WindowCase {
    const char* name;
    Window window;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kWindows[] = {
    {"Main", Window::Main}, {"Title", Window::Title}, {"Font", Window::Font}};

class DarkDesktop : public ExplorerFixture, public ::testing::WithParamInterface<WindowCase> {
  protected:
    void SetUp() override { writePage("Image1.html", "A mosaic"); }

    std::unique_ptr<QWidget> open() {
        std::unique_ptr<QWidget> window;
        switch (GetParam().window) {
            case Window::Main: {
                auto main = openOnPages();
                main->ListView1->selectRow(0);
                window = std::move(main);
                break;
            }
            case Window::Title:
                window = std::make_unique<frmTitle>(nullptr, "Image1.html", "A title");
                break;
            case Window::Font:
                window = std::make_unique<frmFont>(nullptr, state, "Image1.html", "CSS - 60%");
                break;
        }
        window->show();
        QCoreApplication::processEvents();
        return window;
    }
};

INSTANTIATE_TEST_SUITE_P(Windows, DarkDesktop, ::testing::ValuesIn(kWindows),
                         [](const auto& param) { return std::string(param.param.name); });

// A dark desktop theme, at the start or switched to while the window shows, leaves every pixel
// of the window as a light one draws it: the band and the status bar painted in the system
// colours keep their dark text.
TEST_P(DarkDesktop, DrawsTheWindowAsALightDesktopDoes) {
    QImage light;
    {
        auto window = open();
        light = drawn(*window);
        DesktopPalette dark(qt::testing::darkDesktopPalette());
        QCoreApplication::processEvents();
        EXPECT_EQ(differingPixels(drawn(*window), light), 0) << "switched while showing";
    }
    DesktopPalette dark(qt::testing::darkDesktopPalette());
    auto window = open();
    EXPECT_EQ(differingPixels(drawn(*window), light), 0) << "started dark";
}

}  // namespace
}  // namespace tess::explorer
