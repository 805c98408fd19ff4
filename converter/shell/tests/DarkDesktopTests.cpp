#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "WindowCatalogue.h"
#include "platform/qt/testing/DesktopPalette.h"

namespace tess {
namespace {

using qt::testing::DesktopPalette;
using qt::testing::differingPixels;
using qt::testing::drawn;

class DarkDesktop : public WindowCatalogue {};

INSTANTIATE_TEST_SUITE_P(Windows, DarkDesktop, everyWindowInBothLooks(), WindowCatalogue::caseName);

// A dark desktop theme, at the start or switched to while the window shows, leaves every pixel
// of the window as a light one draws it.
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
}  // namespace tess
