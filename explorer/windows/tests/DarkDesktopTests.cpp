#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "WindowCatalogue.h"
#include "platform/qt/testing/DesktopPalette.h"

namespace tess::explorer {
namespace {

using qt::testing::DesktopPalette;
using qt::testing::differingPixels;
using qt::testing::drawn;

class DarkDesktop : public WindowCatalogue {};

INSTANTIATE_TEST_SUITE_P(Windows, DarkDesktop, ::testing::ValuesIn(everyWindow()),
                         WindowCatalogue::caseName);

// A dark desktop theme, at the start or switched to while the window shows, leaves every pixel
// of the window as a light one draws it: the band and the status bar painted in the system
// colours keep their dark text.
TEST_P(DarkDesktop, DrawsTheWindowAsALightDesktopDoes) {
    QImage light;
    EXPECT_TRUE(whileShowing([&](QWidget& window) {
        light = drawn(window);
        DesktopPalette dark(qt::testing::darkDesktopPalette());
        QCoreApplication::processEvents();
        EXPECT_EQ(differingPixels(drawn(window), light), 0) << "switched while showing";
    }));
    DesktopPalette dark(qt::testing::darkDesktopPalette());
    EXPECT_TRUE(whileShowing([&](QWidget& window) {
        EXPECT_EQ(differingPixels(drawn(window), light), 0) << "started dark";
    }));
}

}  // namespace
}  // namespace tess::explorer
