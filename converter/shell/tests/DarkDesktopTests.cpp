#include "WindowCatalogue.h"
#include "platform/qt/testing/DesktopPalette.h"

namespace tess {
namespace {

using qt::testing::darkDesktopChanges;

class DarkDesktop : public WindowCatalogue {};

INSTANTIATE_TEST_SUITE_P(Windows, DarkDesktop, everyWindowInBothLooks(), WindowCatalogue::caseName);

// A dark desktop theme, at the start or switched to while the window shows, leaves every pixel
// of the window as a light one draws it.
TEST_P(DarkDesktop, DrawsTheWindowAsALightDesktopDoes) {
    EXPECT_EQ(darkDesktopChanges([this](const auto& check) { return whileShowing(check); }), "");
}

}  // namespace
}  // namespace tess
