/*
 * Tests for PictureBoxWidget, the Qt widget that shows a picture box's surface and turns Qt input
 * into the box's signals. The paint tests fill a surface and compare grabbed or rendered pixels
 * with it and with the back colour. A fixture sends synthetic mouse events and records every
 * signal as a text line, so a sequence can be compared as a whole. The remaining tests check that
 * accepted keys stop at the widget and that only local file URLs from a drag are kept or dropped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegion>
#include <QUrl>
#include <string>
#include <vector>

#include "platform/SystemColours.h"
#include "platform/qt/PictureBoxWidget.h"
#include "platform/testing/Pictures.h"

namespace tess::qt {
namespace {

// Builds an opaque QRgb from a Colour through its channel accessors; the tests below show red in
// the low byte, so 0x123456 gives qRgb(0x56, 0x34, 0x12).
QRgb rgbOf(Colour c) {
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

TEST(PictureBoxWidget, PaintsTheSurfaceOneToOneAndTheBackColourAroundIt) {
    // The surround is expected to come from this system colour, so 0x332211 must read back as
    // qRgb(0x11, 0x22, 0x33).
    SystemColours::set(15, 0x332211);
    PictureBoxWidget widget;  // back colour: the button face
    ASSERT_TRUE(widget.box().setSize(3, 2));
    widget.box().surface().fill(0x0000FF);
    widget.box().pset(1, 0, 0x00FF00);
    widget.box().pset(2, 1, 0x123456);
    // The widget is larger than the 3 by 2 surface, leaving a column at the right and rows at the
    // bottom with nothing to draw.
    widget.resize(5, 4);

    const QImage shown = widget.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(5, 4));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0x56, 0x34, 0x12));
    // Points right of the surface (x 3 or 4) or below it (y 2 or 3) must show the back colour.
    for (QPoint outside : {QPoint(3, 0), QPoint(4, 3), QPoint(0, 2), QPoint(2, 3)}) {
        EXPECT_EQ(shown.pixel(outside), qRgb(0x11, 0x22, 0x33))
            << outside.x() << "," << outside.y();
    }

    // Changing the back colour must repaint the surround; 0x00FFFF maps to red and green full,
    // blue zero.
    widget.box().setBackColor(0x00FFFF);
    EXPECT_EQ(widget.grab().toImage().pixel(4, 3), rgbOf(0x00FFFF));
    // System colours are shared between tests, so the default is put back here.
    SystemColours::resetToDefaults();
}

// A window's buffer keeps the alpha the box paints (a Wayland window's does): every pixel of the
// parts repainted is the surface's colour and opaque, the rest of the buffer is left alone. The
// surface is larger than one strip of the copy Qt is handed, and the parts lie off the origin.
TEST(PictureBoxWidget, PaintsTheRepaintedPartsOpaqueAndNothingElse) {
    PictureBoxWidget widget;
    widget.box().setPicture(testing::gradient(300, 200));
    widget.resize(widget.sizeHint());
    const Picture& surface = widget.box().surface();
    QRegion parts(17, 9, 250, 150);
    parts += QRect(0, 180, 40, 20);
    parts += QRect(299, 0, 1, 200);
    QImage buffer(300, 200, QImage::Format_ARGB32_Premultiplied);
    // Transparent fill lets pixels outside the region be checked as still untouched, alpha zero.
    buffer.fill(Qt::transparent);
    // Renders only the given region at the buffer's origin, as a windowing system would on a
    // partial repaint.
    widget.render(&buffer, QPoint(), parts, QWidget::RenderFlags());

    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QRgb expected =
                parts.contains(QPoint(x, y)) ? rgbOf(surface.pixel(x, y)) : qRgba(0, 0, 0, 0);
            // Every mismatch is counted, but only the first five are reported so a wholly wrong
            // buffer does not flood the output.
            if (buffer.pixel(x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << buffer.pixel(x, y)
                              << " where " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(PictureBoxWidget, SizeHintIsTheSurface) {
    PictureBoxWidget widget;
    ASSERT_TRUE(widget.box().setSize(140, 92));
    EXPECT_EQ(widget.sizeHint(), QSize(140, 92));
}

// Fixture that logs each mouse signal of a 50 by 50 widget in the order it fires.
class PictureBoxWidgetMouse : public ::testing::Test {
  protected:
    void SetUp() override {
        widget.resize(50, 50);
        // Makes one slot per signal; each line is the signal's word, button number, shift number
        // and position, such as "down 1 0 3,4".
        auto record = [this](const char* what) {
            return [this, what](int button, int shift, int x, int y) {
                log.push_back(std::string(what) + " " + std::to_string(button) + " " +
                              std::to_string(shift) + " " + std::to_string(x) + "," +
                              std::to_string(y));
            };
        };
        QObject::connect(&widget, &PictureBoxWidget::mousePressed, record("down"));
        QObject::connect(&widget, &PictureBoxWidget::mouseReleased, record("up"));
        QObject::connect(&widget, &PictureBoxWidget::clicked, [this] { log.push_back("click"); });
        QObject::connect(&widget, &PictureBoxWidget::doubleClicked,
                         [this] { log.push_back("dblclick"); });
    }

    void send(QEvent::Type type, Qt::MouseButton button, QPoint at,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A release reports no held button; a press or double click holds the button it names.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held,
                          modifiers);
        QApplication::sendEvent(&widget, &event);
    }

    PictureBoxWidget widget;
    std::vector<std::string> log;
};

// Qt sends a double click as press, release, double click, release. The double click yields only
// "dblclick", its release yields "up" without "click", and the next plain press and release click
// again.
TEST_F(PictureBoxWidgetMouse, DoubleClickFollowsTheOriginalOrder) {
    send(QEvent::MouseButtonPress, Qt::LeftButton, {3, 4});
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {3, 4});
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, {3, 4});
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {3, 4});
    send(QEvent::MouseButtonPress, Qt::LeftButton, {5, 6});
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 6});
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 0 3,4", "up 1 0 3,4", "click", "dblclick",
                                             "up 1 0 3,4", "down 1 0 5,6", "up 1 0 5,6", "click"}));
}

TEST_F(PictureBoxWidgetMouse, ReportsButtonsAndShiftInTheOriginalNumbers) {
    // Right is button 2 and Shift is 1, giving "down 2 1 7,8"; Shift with Control sums to 3.
    send(QEvent::MouseButtonPress, Qt::RightButton, {7, 8}, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, Qt::RightButton, {7, 8},
         Qt::ShiftModifier | Qt::ControlModifier);
    // A release with no matching press is still reported; middle is button 4 and Alt is shift 4.
    send(QEvent::MouseButtonRelease, Qt::MiddleButton, {1, 2}, Qt::AltModifier);
    // A left release outside the widget is no click.
    send(QEvent::MouseButtonPress, Qt::LeftButton, {1, 1});
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {60, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"down 2 1 7,8", "up 2 3 7,8", "up 4 4 1,2",
                                             "down 1 0 1,1", "up 1 0 60,1"}));
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
  public:
    // Returns false so the key press goes on after being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
    int presses = 0;
};

TEST(PictureBoxWidget, KeyHandlersSwallowKeysByAcceptingThem) {
    QWidget parent;
    KeyCounter counter;
    parent.installEventFilter(&counter);
    // Parent owns the widget, so it is deleted with the parent; an ignored key then propagates to
    // the parent.
    auto* widget = new PictureBoxWidget(&parent);
    std::vector<int> keys;
    // Only Return is accepted; A is left ignored, so both reach the handler but only A goes on.
    QObject::connect(widget, &PictureBoxWidget::keyPressed, [&](QKeyEvent* event) {
        keys.push_back(event->key());
        if (event->key() == Qt::Key_Return)
            event->accept();
    });

    for (int key : {Qt::Key_Return, Qt::Key_A}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Return, Qt::Key_A}));
    EXPECT_EQ(counter.presses, 1);  // only the ignored "A" went on to the parent
}

TEST(PictureBoxWidget, KeepsOnlyLocalFilesOfADrag) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/Photo.JPEG"), QUrl("https://example.org/a.bmp"),
                  QUrl::fromLocalFile("/tmp/dir with space/b #1.bmp")});
    // File URLs keep their order and come back as decoded paths, spaces and "#" included; the
    // https URL is dropped.
    EXPECT_EQ(PictureBoxWidget::localFiles(&data),
              (std::vector<std::string>{"/tmp/Photo.JPEG", "/tmp/dir with space/b #1.bmp"}));
    QMimeData text;
    text.setText("/tmp/Photo.JPEG");
    // Plain text holding a path is not a file list, and null data gives an empty list too.
    EXPECT_TRUE(PictureBoxWidget::localFiles(&text).empty());
    EXPECT_TRUE(PictureBoxWidget::localFiles(nullptr).empty());
}

TEST(PictureBoxWidget, DropsFilesOnlyWhenEnabledAndOnlyLocalOnes) {
    PictureBoxWidget widget;
    widget.resize(20, 20);
    std::vector<std::vector<std::string>> drops;
    QObject::connect(&widget, &PictureBoxWidget::filesDropped,
                     [&](const std::vector<std::string>& paths) { drops.push_back(paths); });

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.bmp"), QUrl::fromLocalFile("/tmp/b.gif")});
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/a.bmp")});

    auto enter = [&](const QMimeData& data) {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // Clears the acceptance first, so the result reflects only what the widget decided.
        event.ignore();
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    };
    auto drop = [&](const QMimeData& data) {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };

    // A drag starts with its enter event; Qt delivers the drop only after an accepted enter.
    enter(files);
    // File drops are off by default, so neither this enter nor the drop emits anything.
    drop(files);
    EXPECT_TRUE(drops.empty());

    widget.setAcceptsFileDrops(true);
    // With drops on, a drag of only remote URLs is refused at its enter.
    EXPECT_FALSE(enter(remote));
    // Dropping the remote data anyway emits nothing, which the single recorded drop below
    // confirms.
    drop(remote);
    EXPECT_TRUE(enter(files));
    drop(files);
    ASSERT_EQ(drops.size(), 1u);
    // Both local paths arrive together in one signal, in their drag order.
    EXPECT_EQ(drops[0], (std::vector<std::string>{"/tmp/a.bmp", "/tmp/b.gif"}));
}

}  // namespace
}  // namespace tess::qt
