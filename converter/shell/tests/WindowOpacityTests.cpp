#include <QWidget>

#include "WindowCatalogue.h"
#include "platform/qt/testing/WindowOpacity.h"

namespace tess {
namespace {

using qt::testing::seeThroughPixels;

// A Wayland window's buffer keeps the alpha the window paints, and the compositor shows the
// desktop through every pixel that is not opaque: each window, with a picture loaded where it
// shows one, paints all of its pixels opaque, in both looks the converter starts with.
class WindowOpacity : public WindowCatalogue {};

INSTANTIATE_TEST_SUITE_P(Windows, WindowOpacity, everyWindowInBothLooks(),
                         WindowCatalogue::caseName);

TEST_P(WindowOpacity, EveryPixelIsOpaque) {
    EXPECT_TRUE(whileShowing([](QWidget& shown) { EXPECT_EQ(seeThroughPixels(shown), ""); }));
}

}  // namespace
}  // namespace tess
