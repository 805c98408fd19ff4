/*
 * Test helpers that put the application under a dark desktop palette the way Qt applies a theme,
 * grab what a window draws and count the pixels that differ. darkDesktopChanges shows a window
 * twice, once switched to dark while showing and once dark from the start. It compares both with
 * the light drawing and returns the differences as text.
 */
#include "platform/qt/testing/DesktopPalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace tess::qt::testing {

QPalette darkDesktopPalette() {
    const QColor text(0xF0, 0xF0, 0xF0);
    const QColor face(0x32, 0x32, 0x32);
    const QColor disabledText(0x82, 0x82, 0x82);
    // The nine-colour constructor gives every group the same colours; the lines below then set the
    // disabled text and base apart.
    QPalette dark(text, face, QColor(0x4B, 0x4B, 0x4B), QColor(0x21, 0x21, 0x21),
                  QColor(0x26, 0x26, 0x26), text, QColor(0x4B, 0x4B, 0x4B),
                  QColor(0x24, 0x24, 0x24), face);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, disabledText);
    dark.setColor(QPalette::Disabled, QPalette::Base, face);
    dark.setColor(QPalette::AlternateBase, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::Link, QColor(0x30, 0x8C, 0xC6));
    dark.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ToolTipText, text);
    QColor placeholder = text;
    placeholder.setAlpha(128);
    dark.setColor(QPalette::PlaceholderText, placeholder);
    return dark;
}

QImage drawn(QWidget& window) {
    // Alpha is dropped, so two drawings compare on their colour alone.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

long long differingPixels(const QImage& a, const QImage& b) {
    // Sizes that differ count the larger width times the larger height: 100×50 against 80×60 gives
    // 6000.
    if (a.size() != b.size())
        return static_cast<long long>(std::max(a.width(), b.width())) *
               std::max(a.height(), b.height());
    long long count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

// before_ is kept so that the destructor can put the palette back.
DesktopPalette::DesktopPalette(const QPalette& desktop) : before_(QApplication::palette()) {
    // What Qt does with the theme's palette: a colour the application set stays, every other one
    // is the theme's. All of them are set here, or Qt would fill them from the platform's own.
    QPalette handed;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            handed.setBrush(g, r,
                            before_.isBrushSet(g, r) ? before_.brush(g, r) : desktop.brush(g, r));
        }
    }
    QApplication::setPalette(handed);
}

DesktopPalette::~DesktopPalette() {
    QApplication::setPalette(before_);
}

std::string darkDesktopChanges(const WhileShowing& whileShowing) {
    std::string changes;
    // Each difference is appended as "when: N pixels differ", joined by "; ".
    const auto differs = [&](const char* when, const QImage& now, const QImage& light) {
        if (const long long pixels = differingPixels(now, light); pixels != 0)
            changes += std::string(changes.empty() ? "" : "; ") + when + ": " +
                       std::to_string(pixels) + " pixels differ";
    };
    QImage light;
    const bool shownLight = whileShowing([&](QWidget& window) {
        light = drawn(window);
        // Lives only inside the first showing, so the light palette is back before the second one.
        DesktopPalette dark(darkDesktopPalette());
        // Lets the palette change reach the window before it is grabbed again.
        QCoreApplication::processEvents();
        differs("switched while showing", drawn(window), light);
    });
    // Dark for the whole second showing, until this function returns.
    DesktopPalette dark(darkDesktopPalette());
    const bool shownDark =
        whileShowing([&](QWidget& window) { differs("started dark", drawn(window), light); });
    if (!shownLight || !shownDark)
        changes += std::string(changes.empty() ? "" : "; ") + "the window did not show";
    return changes;
}

}  // namespace tess::qt::testing
