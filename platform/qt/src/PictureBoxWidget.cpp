/*
 * Shows a Picture surface held in box_ on a Qt widget and reports the widget's mouse, key, focus
 * and file-drop events as signals carrying small integer codes. paintEvent emits paintRequested,
 * then copies the damaged part of the surface in strips converted to opaque RGB32, and fills any
 * area beyond the surface with the box's back colour. Mouse buttons are coded 1, 2 and 4 and
 * modifiers Shift, Ctrl and Alt as 1, 2 and 4. Key events are ignored before being emitted, so an
 * unhandled key goes on to the parent. Drags are accepted as copies only when they carry local
 * file paths.
 */
#include "platform/qt/PictureBoxWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cstdint>

#include "platform/SystemColours.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

namespace {

// Picture pixels are 0x00BBGGRR words, whose fourth byte Qt's 32-bit formats require to be 255:
// a Wayland window's buffer keeps that byte as the pixel's alpha, and the desktop would show
// through. A painted part of the surface reaches Qt as opaque RGB32 (0xFFRRGGBB) rows, a strip of
// them at a time, so the copy stays a few kilobytes however large the part.
QRgb opaqueRgb32(std::uint32_t c) {
    // Moves the low byte to the red position and the third byte to blue, keeps green and sets
    // alpha to 255. Example: 0x00332211 becomes 0xFF112233.
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

void paintOpaque(QPainter& painter, const Picture& surface, const QRect& part) {
    constexpr int kStripPixels = 16384;
    // The strip holds about 16384 pixels: width 1000 gives 16 rows. Width over 16384 still gives 1
    // row, and a short part caps the strip at its own height.
    QImage strip(part.width(), std::clamp(kStripPixels / part.width(), 1, part.height()),
                 QImage::Format_RGB32);
    for (int top = part.top(); top <= part.bottom(); top += strip.height()) {
        // The last strip may be partial: a 40-row part with 16-row strips draws 16, 16 and 8 rows.
        const int rows = std::min(strip.height(), part.bottom() + 1 - top);
        for (int y = 0; y < rows; ++y) {
            const std::uint32_t* from = surface.row(top + y) + part.left();
            auto* to = reinterpret_cast<QRgb*>(strip.scanLine(y));
            int x = 0;
            // Eight pixels read before any is written: the compiler then converts them in vector
            // registers, a few times faster than pixel by pixel.
            for (; x + 8 <= part.width(); x += 8) {
                std::uint32_t block[8];
                for (int k = 0; k < 8; ++k)
                    block[k] = from[x + k];
                for (int k = 0; k < 8; ++k)
                    to[x + k] = opaqueRgb32(block[k]);
            }
            // Pixels beyond the last whole group of eight, width modulo 8 of them.
            for (; x < part.width(); ++x)
                to[x] = opaqueRgb32(from[x]);
        }
        painter.drawImage(QPoint(part.left(), top), strip, QRect(0, 0, part.width(), rows));
    }
}

// All buttons held, as a bit mask, for move events. buttonCode gives the single button that
// changed.
int buttonsCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

QColor toQColor(Colour c) {
    const Colour plain = SystemColours::resolve(c);
    return QColor(redOf(plain), greenOf(plain), blueOf(plain));
}

}  // namespace

// The widget is opaque: paintEvent covers every pixel, with the surface or the back colour.
PictureBoxWidget::PictureBoxWidget(QWidget* parent, Colour backColor, Colour foreColor)
    : QWidget(parent), box_(backColor, foreColor) {
    // Every pixel is painted by paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBoxWidget::Refresh() {
    repaint();
}

QSize PictureBoxWidget::sizeHint() const {
    return QSize(box_.width(), box_.height());
}

void PictureBoxWidget::paintEvent(QPaintEvent* event) {
    // Emitted before the surface is read, so a directly connected handler can draw into it first.
    emit paintRequested();
    QPainter painter(this);
    const Picture& surface = box_.surface();
    const QRect shown(0, 0, surface.width(), surface.height());
    for (const QRect& part : event->region().intersected(shown))
        paintOpaque(painter, surface, part);
    const QRegion rest = QRegion(rect()).subtracted(shown);
    if (!rest.isEmpty()) {
        const QColor back = toQColor(box_.backColor());
        for (const QRect& r : rest)
            painter.fillRect(r, back);
    }
}

void PictureBoxWidget::mousePressEvent(QMouseEvent* event) {
    // A new press cancels any pending double-click suppression.
    releaseEndsDoubleClick_ = false;
    const QPoint p = event->position().toPoint();
    emit mousePressed(buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
}

void PictureBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseReleased(buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y());
    // The release that ends a double click emits no clicked(), since doubleClicked() was already
    // sent.
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    // Only a left release inside the widget counts as a click, so dragging off it cancels.
    if (event->button() == Qt::LeftButton && rect().contains(p))
        emit clicked();
}

void PictureBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // A double click of another button is reported as a second press.
        mousePressEvent(event);
        return;
    }
    releaseEndsDoubleClick_ = true;
    emit doubleClicked();
}

void PictureBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    emit mouseMoved(buttonsCode(event->buttons()), shiftCode(event->modifiers()), p.x(), p.y());
}

// A handler accepts the event to swallow the key; otherwise it goes on to the parent.
void PictureBoxWidget::keyPressEvent(QKeyEvent* event) {
    // Ignored first: a handler that wants the key accepts the event itself.
    event->ignore();
    emit keyPressed(event);
}

void PictureBoxWidget::keyReleaseEvent(QKeyEvent* event) {
    event->ignore();
    emit keyReleased(event);
}

void PictureBoxWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusEntered();
}

void PictureBoxWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    emit focusLeft();
}

int PictureBoxWidget::buttonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int PictureBoxWidget::shiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// Only URLs naming local files are kept. Other URLs are skipped, and missing data gives an empty
// list.
std::vector<std::string> PictureBoxWidget::localFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(fromQ(url.toLocalFile()));
    }
    return paths;
}

void PictureBoxWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Without local files the event is left as it came, and no copy action is offered.
    if (localFiles(event->mimeData()).empty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PictureBoxWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (localFiles(event->mimeData()).empty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PictureBoxWidget::dropEvent(QDropEvent* event) {
    // filesDropped is emitted only when at least one local path came with the drop.
    std::vector<std::string> paths = localFiles(event->mimeData());
    if (paths.empty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(paths);
}

}  // namespace tess::qt
