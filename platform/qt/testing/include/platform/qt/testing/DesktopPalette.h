#pragma once

#include <QImage>
#include <QPalette>
#include <functional>
#include <string>

class QWidget;

namespace tess::qt::testing {

// The palette a dark desktop theme hands to Qt (GNOME's Adwaita-dark through Qt's GTK theme):
// light text on dark faces and a dark base.
QPalette darkDesktopPalette();

// The window as it is drawn now, without the desktop around it.
QImage drawn(QWidget& window);

// How many pixels of two pictures differ; every pixel when their sizes do.
long long differingPixels(const QImage& a, const QImage& b);

// While alive, the application runs under `desktop` as the desktop's theme, as Qt gives it one
// when the program starts and again whenever the desktop switches theme: every colour the
// program set keeps its value, every other one takes the desktop's. Puts the palette back when
// it ends.
// Shows a window, calls the check with it and tells whether it could.
using WhileShowing = std::function<bool(const std::function<void(QWidget&)>&)>;

// What a dark desktop theme changes in a window: drawn under the light palette, then after the
// desktop switches to the dark one while it shows, then shown again with the desktop dark from
// the start. An empty text where every pixel stays as the light desktop draws it.
std::string darkDesktopChanges(const WhileShowing& whileShowing);

class DesktopPalette {
  public:
    explicit DesktopPalette(const QPalette& desktop);
    ~DesktopPalette();
    DesktopPalette(const DesktopPalette&) = delete;
    DesktopPalette& operator=(const DesktopPalette&) = delete;

  private:
    QPalette before_;
};

}  // namespace tess::qt::testing
