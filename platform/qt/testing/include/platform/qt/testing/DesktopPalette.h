#pragma once

#include <QImage>
#include <QPalette>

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
