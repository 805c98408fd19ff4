/*
 * Renders a window into a transparent image that keeps alpha and counts every pixel that is not
 * fully opaque. It returns the count out of the image's total, with the first such pixel's place,
 * alpha and the name of the control under it.
 */
#include "platform/qt/testing/WindowOpacity.h"

#include <QImage>
#include <QWidget>
#include <sstream>

namespace tess::qt::testing {

std::string seeThroughPixels(QWidget& window) {
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window.render(&image);
    long count = 0;
    std::ostringstream first;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 255)
                continue;
            // Only the first see-through pixel is described; the count goes on for every one.
            if (count++ == 0) {
                const QWidget* under = window.childAt(x, y);
                first << "first at " << x << "," << y << " (alpha " << qAlpha(line[x]) << ", in "
                      << (under ? under->objectName() : window.objectName()).toStdString() << ")";
            }
        }
    }
    if (count == 0)
        return {};
    std::ostringstream out;
    out << count << " of " << image.width() * image.height() << " pixels see-through, "
        << first.str();
    return out.str();
}

}  // namespace tess::qt::testing
