#pragma once

#include <string>

class QWidget;

namespace tess::qt::testing {

// The pixels a window leaves see-through when it is drawn into a buffer that keeps alpha, as a
// Wayland window's is: the window with its children is rendered into a transparent
// ARGB32_Premultiplied image. Returns how many pixels are not opaque and where the first lies
// (with the control under it), or an empty text when every pixel is opaque.
std::string seeThroughPixels(QWidget& window);

}  // namespace tess::qt::testing
