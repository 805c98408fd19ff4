#include <QWidget>

#include "WindowCatalogue.h"
#include "platform/qt/testing/WindowOpacity.h"

namespace tess::explorer {
namespace {

using qt::testing::seeThroughPixels;

// A Wayland window's buffer keeps the alpha the window paints, and the compositor shows the
// desktop through every pixel that is not opaque: each window, in each state that paints
// something of its own, paints all of its pixels opaque.
class WindowOpacity : public WindowCatalogue {};

INSTANTIATE_TEST_SUITE_P(Windows, WindowOpacity, ::testing::ValuesIn(everyWindow()),
                         WindowCatalogue::caseName);

TEST_P(WindowOpacity, EveryPixelIsOpaque) {
    EXPECT_TRUE(whileShowing([](QWidget& shown) { EXPECT_EQ(seeThroughPixels(shown), ""); }));
}

}  // namespace
}  // namespace tess::explorer
