/*
 * Tests the converter's main window around its source picture: scrolling, edge lines, loading,
 * undo, drops, the clipboard and the Edit menu. The fixture opens a fresh main window for each
 * test, with a pictures folder beside the program folder, and remembers the picture shown at start
 * as `sample`. Pictures are loaded the way a user does it: the path is queued as the answer to the
 * next file dialog, then Browse is clicked. Results are read back as the shown picture, the bytes
 * of ~tesundo.dat in the program folder, and the two source text fields. Message boxes, file
 * dialogs and the clipboard are the fixture's recording fakes, so each test asserts exactly which
 * prompts appeared and what they said.
 */
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

#include "ShellFixture.h"
#include "platform/Bmp.h"
#include "platform/SystemColours.h"
#include "platform/qt/QtPicture.h"
#include "platform/qt/testing/WindowActivation.h"
#include "platform/testing/GifFixture.h"
#include "workspace/PictureView.h"

namespace tess {
namespace {

// `readBytes` returns this text for a file it cannot open. Comparing `undoFile()` against it
// asserts that no undo copy exists, which keeps "no file" apart from "empty file".
constexpr const char* kNoFile = "<no file>";

// A picture whose corners tell it apart from any other of the same size.
Picture marked(int width, int height, Colour fill) {
    Picture picture(width, height, fill);
    // The two corners get different colours, so two pictures of the same size and fill still
    // compare unequal when one is flipped or shifted. On a 1x1 picture both writes land on (0, 0)
    // and the second colour wins.
    picture.setPixel(0, 0, 0x123456);
    picture.setPixel(width - 1, height - 1, 0x654321);
    return picture;
}

// The bytes Qt writes for the picture in one of its formats ("JPEG", "ICO").
std::string encodedBy(const Picture& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A format Qt cannot write fails this expectation with the format's name attached, and the
    // returned bytes are then empty.
    EXPECT_TRUE(toQImage(picture).save(&buffer, format, 100)) << format;
    return bytes.toStdString();
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kNoFile;
    // `istreambuf_iterator` copies every byte, whitespace included. The result is byte-for-byte
    // comparable with an encoded BMP.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The main window after its load, with a folder of pictures beside the program folder.
class WorkspaceWindow : public ShellFixture {
  protected:
    // The pictures folder is created under the test root, beside the program folder. `sample` is
    // read only after `openMain`, so it holds the picture the window shows at start.
    WorkspaceWindow() : pictures(QDir(root.path()).filePath("pictures").toStdString()) {
        QDir().mkpath(QString::fromStdString(pictures));
        w = openMain();
        sample = shown();
    }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = pictures + "/" + name;
        // An existing file of the same name is overwritten. The full path is returned for use in
        // dialogs and drops.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string writeBmp(const std::string& name, const Picture& picture) const {
        return write(name, encodeBmp24(picture));
    }

    // Loads through the Browse button's dialog.
    void open(const std::string& path) {
        // The queued path is consumed by the file dialog that `Command1_Click` opens, so the load
        // follows the same route as the Browse button.
        dialogs.answerOpen(path);
        w->Command1_Click();
    }
    void open(const Picture& picture) {
        std::ostringstream name;
        // The counter makes each load use a new file. For example, the third call with a 140x500
        // picture writes "p3-140x500.bmp", so `ImagePath` changes on every load.
        name << "p" << ++opened << "-" << picture.width() << "x" << picture.height() << ".bmp";
        open(writeBmp(name.str(), picture));
    }

    Picture shown() const { return w->srcPic->box().pictureOrImage(); }
    std::string undoFile() const { return readBytes(inProgram("~tesundo.dat")); }
    std::string texts() const {
        return w->Text4->text().toStdString() + " | " + w->Text1->text().toStdString();
    }

    // The viewport as designed: bars 15 pixels thick.
    void useDesignBars() {
        // This restores the designed layout: a 404x186 room, a vertical bar at x=404, a horizontal
        // bar at y=186, and `Picture2` filling the corner. `UpdateScrollBars` must run afterwards,
        // because the bars' ranges are computed from this geometry.
        w->VScroll1->setGeometry(404, 0, 15, 186);
        w->HScroll1->setGeometry(0, 186, 404, 15);
        w->Picture2->setGeometry(404, 186, 15, 15);
        w->UpdateScrollBars();
    }

    // A drop from the desktop, delivered as Qt delivers it, then the window's deferred handling.
    bool dropOn(QWidget* target, const std::vector<std::string>& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        mime.setUrls(urls);
        // Qt delivers a drop only to a widget that accepted the drag enter, so the enter is sent
        // first with the same mime data.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // The window handles a drop later, so pending events are processed before the caller looks
        // at its effects.
        QCoreApplication::processEvents();
        // True only when both the enter and the drop were accepted by the target.
        return enter.isAccepted() && drop.isAccepted();
    }

    std::string pictures;
    std::unique_ptr<frmMain> w;
    Picture sample;
    int opened = 0;
};

TEST_F(WorkspaceWindow, SamplePictureAtStartFitsWithItsEdgeLines) {
    // The 140x92 sample fits the viewport, so it sits at the origin with both bars disabled and at
    // 0.
    EXPECT_EQ(w->srcPic->geometry(), QRect(0, 0, 140, 92));
    EXPECT_FALSE(w->HScroll1->isEnabled());
    EXPECT_FALSE(w->VScroll1->isEnabled());
    EXPECT_EQ(w->HScroll1->value(), 0);
    EXPECT_EQ(w->VScroll1->value(), 0);
    EXPECT_EQ(w->Label6->text(), "0x0 of 140x92 (Idle)");
    // The horizontal edge line runs along y=92, just below the picture, from x 0 to 141, one past
    // the vertical line. The vertical line stands at x=140 from y 0 to 93.
    EXPECT_EQ((std::array{w->Line3.x1, w->Line3.y1, w->Line3.x2, w->Line3.y2}),
              (std::array{0, 92, 141, 92}));
    EXPECT_EQ((std::array{w->Line4.x1, w->Line4.y1, w->Line4.x2, w->Line4.y2}),
              (std::array{140, 0, 140, 93}));
    // The viewport's back colour is a system colour without an inverse: the design colour stays.
    EXPECT_EQ(w->Line3.borderColor, kEdgeLineDesignColour);
    EXPECT_EQ(w->Line4.borderColor, kEdgeLineDesignColour);

    // The lines show beside the picture, on the viewport behind it.
    const QImage view = w->Picture1->grab().toImage();
    // The design colour is a system colour, so it is resolved to RGB before it can be compared
    // with grabbed pixels.
    const Colour highlight = SystemColours::resolve(kEdgeLineDesignColour);
    const QRgb line = qRgb(redOf(highlight), greenOf(highlight), blueOf(highlight));
    // (140, 50) lies on the vertical line and (70, 92) on the horizontal one. Column 141 lies past
    // the line, and column 139 is still picture, matching the sample there.
    EXPECT_EQ(view.pixel(140, 50), line);
    EXPECT_EQ(view.pixel(70, 92), line);
    EXPECT_NE(view.pixel(141, 50), line);
    EXPECT_EQ(view.pixel(139, 50), toQImage(sample).pixel(139, 50));

    // The scratch picture waits hidden, without a picture of its own.
    EXPECT_TRUE(w->flipPic->isHidden());
    // The scratch box has no picture assigned. Its colours are the system window colours, checked
    // below.
    EXPECT_FALSE(w->flipPic->box().picture().has_value());
    EXPECT_EQ(w->flipPic->box().backColor(), syscolour::Window);
    EXPECT_EQ(w->flipPic->box().foreColor(), syscolour::WindowText);
}

TEST_F(WorkspaceWindow, ScrollBarsFollowThePictureSizeInTheDesignLayout) {
    useDesignBars();
    struct Case {
        int width, height;
        bool hEnabled;
        int hMax;
        bool vEnabled;
        int vMax;
    };
    // With the 404x186 room, each maximum is the size minus the room: 500-186=314, 900-404=496,
    // 700-186=514. The rows at 186 high and 404 wide show that a size equal to the room already
    // enables its bar, with maximum 0.
    const Case cases[] = {
        {140, 185, false, 0, false, 0},  // fits: one pixel less than the 186 available
        {140, 186, false, 0, true, 0},   // exactly as high as the room counts as not fitting
        {140, 500, false, 0, true, 314}, {403, 92, false, 0, false, 0},
        {404, 92, true, 0, false, 0},    {900, 700, true, 496, true, 514},
    };
    for (const Case& c : cases) {
        open(marked(c.width, c.height, 0x808080));
        const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(w->srcPic->size(), QSize(c.width, c.height)) << at;
        EXPECT_EQ(w->HScroll1->isEnabled(), c.hEnabled) << at;
        EXPECT_EQ(w->VScroll1->isEnabled(), c.vEnabled) << at;
        // Both bars are checked with the same rule; only an enabled bar is expected to carry a
        // page step of 20 and a single step of 10.
        for (auto [bar, enabled, max] : {std::tuple{w->HScroll1, c.hEnabled, c.hMax},
                                         std::tuple{w->VScroll1, c.vEnabled, c.vMax}}) {
            if (!enabled)
                continue;
            EXPECT_EQ(bar->maximum(), max) << at;
            EXPECT_EQ(bar->pageStep(), 20) << at;
            EXPECT_EQ(bar->singleStep(), 10) << at;
        }
        // The status label reads "0x0 of WxH (Idle)", with the loaded picture's size.
        EXPECT_EQ(w->Label6->text().toStdString(), "0x0 of " + at + " (Idle)");
    }
}

TEST_F(WorkspaceWindow, TallPictureScrolledToTheEndEndsAboveTheHorizontalBar) {
    useDesignBars();
    open(marked(140, 500, 0x808080));
    // Scrolled to 314, the 500-high picture has its top at -314, so its bottom is at 186, exactly
    // the horizontal bar's top.
    w->VScroll1->setValue(314);
    EXPECT_EQ(w->srcPic->y(), -314);
    EXPECT_EQ(w->srcPic->y() + w->srcPic->height(), w->HScroll1->y());
    // The vertical line ends one pixel below the picture: 500 + 1 - 314 = 187, just as it ends at
    // 93 for the unscrolled 92-high sample.
    EXPECT_EQ(w->Line4.y2, 187);
    // The bar goes no further than its maximum.
    w->VScroll1->setValue(400);
    EXPECT_EQ(w->srcPic->y(), -314);
}

TEST_F(WorkspaceWindow, RoomIsTheViewportLessTheStylesBarThickness) {
    // The room is measured from the bars as the current style sizes them, not from the designed 15
    // pixels. A picture exactly as high as the room enables the vertical bar with maximum 0; one 7
    // wider than the room gives the horizontal bar maximum 7.
    const int roomHigh = w->Picture1->height() - w->HScroll1->height();
    const int roomWide = w->Picture1->width() - w->VScroll1->width();
    open(marked(roomWide + 7, roomHigh, 0x808080));
    EXPECT_TRUE(w->VScroll1->isEnabled());
    EXPECT_EQ(w->VScroll1->maximum(), 0);
    EXPECT_TRUE(w->HScroll1->isEnabled());
    EXPECT_EQ(w->HScroll1->maximum(), 7);
}

TEST_F(WorkspaceWindow, EdgeLinesFollowTheScrolledPicture) {
    open(marked(1000, 92, 0x808080));
    w->HScroll1->setValue(50);
    // With the 1000-wide picture moved 50 to the left, the vertical line follows to x=950. The
    // horizontal line ends one past it at 951 and keeps y=92.
    EXPECT_EQ(w->srcPic->pos(), QPoint(-50, 0));
    EXPECT_EQ(w->Line4.x1, 950);
    EXPECT_EQ(w->Line4.x2, 950);
    EXPECT_EQ(w->Line3.x2, 951);
    EXPECT_EQ(w->Line3.y1, 92);
}

TEST_F(WorkspaceWindow, ThePictureMovesWhenTheThumbIsReleased) {
    open(marked(140, 500, 0x808080));
    // While the thumb is held down, moving it leaves the picture in place. Only the release
    // applies the position: y goes to -100, and the bottom line moves to 500-100 = 400.
    w->VScroll1->setSliderDown(true);
    w->VScroll1->setSliderPosition(100);
    EXPECT_EQ(w->srcPic->y(), 0);
    w->VScroll1->setSliderDown(false);
    EXPECT_EQ(w->srcPic->y(), -100);
    EXPECT_EQ(w->Line3.y1, 400);
}

TEST_F(WorkspaceWindow, AChangeOfSizeKeepsOrResetsTheScrollPosition) {
    useDesignBars();
    // Maxima here are 500-186=314 vertically and 600-404=196 horizontally. Both chosen values are
    // in range.
    open(marked(600, 500, 0x808080));
    w->VScroll1->setValue(314);
    w->HScroll1->setValue(150);

    // Still too large: the position stays within the new maximum and the picture follows it.
    open(marked(500, 300, 0x808080));
    // The new maxima are 300-186=114 and 500-404=96, so the old values 314 and 150 are clamped to
    // them. The picture moves to (-96, -114), and its bottom line to 300-114 = 186.
    EXPECT_EQ(w->VScroll1->maximum(), 114);
    EXPECT_EQ(w->VScroll1->value(), 114);
    EXPECT_EQ(w->HScroll1->value(), 96);
    EXPECT_EQ(w->srcPic->pos(), QPoint(-96, -114));
    EXPECT_EQ(w->Line3.y1, 300 - 114);

    // Small enough to fit: both axes go back to 0 and the bars are disabled.
    open(marked(100, 100, 0x808080));
    // A 100x100 picture fits, so both bars are disabled, set back to 0, and the edge lines sit at
    // the picture's own edges.
    EXPECT_FALSE(w->VScroll1->isEnabled());
    EXPECT_FALSE(w->HScroll1->isEnabled());
    EXPECT_EQ(w->VScroll1->value(), 0);
    EXPECT_EQ(w->HScroll1->value(), 0);
    EXPECT_EQ(w->srcPic->pos(), QPoint(0, 0));
    EXPECT_EQ(w->Line3.y1, 100);
    EXPECT_EQ(w->Line4.x1, 100);
}

TEST_F(WorkspaceWindow, OpenDialogLoadsThePictureAndKeepsTheShownOneForUndo) {
    const Picture a = marked(7, 5, 0x111111);
    const std::string path = writeBmp("a.bmp", a);
    // Set beforehand, so the test can show that a cancelled dialog keeps this flag and a completed
    // load clears it.
    state.ImageChanged = true;

    dialogs.cancelOpen();
    w->Command1_Click();
    ASSERT_EQ(dialogs.opens().size(), 1u);
    const FileDialogRequest& first = dialogs.opens()[0].request;
    // The filter holds a description and a pattern list separated by '|'. The flags value is
    // checked exactly as passed to the dialog.
    EXPECT_EQ(first.filter,
              "Images (*.bmp;*.gif;*.jpg;*.jpeg;*.dib;*.ico)|*.bmp;*.gif;*.jpg;*.jpeg;*.dib;*.ico");
    EXPECT_EQ(first.flags, 137220);
    EXPECT_EQ(first.fileName, "");
    // Cancelled: nothing changed.
    EXPECT_EQ(shown(), sample);
    EXPECT_TRUE(state.ImageChanged);
    // A cancelled dialog writes no undo copy, so the undo file is still absent.
    EXPECT_EQ(undoFile(), kNoFile);

    open(path);
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(w->ImagePath, path);
    EXPECT_EQ(texts(), "Image From " + path + " | " + path);
    EXPECT_EQ(w->Label6->text(), "0x0 of 7x5 (Idle)");
    EXPECT_FALSE(state.ImageChanged);
    // The load first stores the previously shown picture, the sample, as a 24-bit BMP undo copy.
    EXPECT_EQ(undoFile(), encodeBmp24(sample));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

    // The next dialog starts at the last picture.
    dialogs.cancelOpen();
    // Clicking through the button's signal, rather than calling the handler, shows the dialog now
    // starts at the last loaded path.
    w->Command1->click();
    EXPECT_EQ(dialogs.opens().back().request.fileName, path);
    EXPECT_TRUE(dialogs.msgBoxes().empty());
}

TEST_F(WorkspaceWindow, EverySupportedFormatLoads) {
    // Four distinct colours in a 3x2 picture mean a swapped channel, row or column fails the
    // equality. The lambda is called at once so the picture can be const.
    const Picture colours = [] {
        Picture p(3, 2, 0xFF0000);
        p.setPixel(0, 0, 0x0000FF);
        p.setPixel(1, 0, 0x00FF00);
        p.setPixel(2, 1, 0xFFFFFF);
        return p;
    }();
    struct Case {
        const char* name;
        std::string bytes;
        bool lossless;
    };
    // The upper-case ".DIB" shows extensions are matched regardless of case. JPEG is lossy, so for
    // those rows only the size is compared.
    const Case cases[] = {
        {"b.bmp", encodeBmp24(colours), true},
        {"b.DIB", encodeBmp24(colours), true},
        {"b.gif", testing::gifFixture(3, 2, {0, 1, 2, 2, 2, 3}), true},
        {"b.ico", encodedBy(colours, "ICO"), true},
        {"b.jpg", encodedBy(colours, "JPEG"), false},
        {"b.jpeg", encodedBy(colours, "JPEG"), false},
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        // Loading a 9x9 picture first means a 3x2 result can only come from this case's file.
        open(marked(9, 9, 0));  // something else first, so each case shows a change
        open(path);
        // Google Test builds the streamed message only when the expectation fails. The prompt of
        // box 0 is therefore read only when at least one box exists.
        EXPECT_TRUE(dialogs.msgBoxes().empty()) << c.name << ": " << dialogs.msgBoxes()[0].prompt;
        EXPECT_EQ(w->Text1->text().toStdString(), path);
        EXPECT_EQ(w->srcPic->size(), QSize(3, 2)) << c.name;
        if (c.lossless) {
            EXPECT_EQ(shown(), colours) << c.name;
        }
    }
}

TEST_F(WorkspaceWindow, APictureThatCannotBeDecodedKeepsThePictureAndSavesItForUndo) {
    const Picture a = marked(7, 5, 0x111111);
    const std::string pathA = writeBmp("a.bmp", a);
    open(pathA);
    state.ImageChanged = true;  // as after an effect
    const std::string textsBefore = texts();
    // The status text is overwritten here to show that the failed load resets it to the size line.
    w->Label6->setText("Completed!");  // as after a run

    // The extension is one the dialog accepts, but the bytes cannot be decoded as a picture.
    const std::string bad = write("x.jpg", "plain text, not a picture");
    open(bad);
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error Loading Image");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, 48);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "Error loading image\r\n\"" + bad +
                  "\"\r\n\r\ntessaryn q4 only supports BMP, JPG, GIF, DIB, and ICO image formats.");
    EXPECT_EQ(shown(), a);
    // The failed path is still recorded as `ImagePath`, while the text fields keep their earlier
    // values.
    EXPECT_EQ(w->ImagePath, bad);
    EXPECT_EQ(texts(), textsBefore);
    EXPECT_EQ(w->Label6->text(), "0x0 of 7x5 (Idle)");
    EXPECT_TRUE(state.ImageChanged);
    // The undo copy is written before decoding, so it holds `a`, the picture that stays on screen.
    EXPECT_EQ(undoFile(), encodeBmp24(a));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

    // The next undo brings back the same picture that is still shown; the dialog starts at the
    // file that failed.
    w->mnuUndo_Click();
    EXPECT_EQ(shown(), a);
    dialogs.cancelOpen();
    w->Command1_Click();
    EXPECT_EQ(dialogs.opens().back().request.fileName, bad);
}

TEST_F(WorkspaceWindow, LoadAThenBThenUndoTwiceSwapsThem) {
    const Picture a = marked(7, 5, 0x111111);
    // `b` is 500 high, taller than the room, so the vertical bar's state shows which picture each
    // undo brought back.
    const Picture b = marked(3, 500, 0x222222);
    open(writeBmp("a.bmp", a));
    open(writeBmp("b.bmp", b));

    // The first undo swaps: `a` is shown again and `b` becomes the undo copy.
    w->mnuUndo->trigger();
    EXPECT_EQ(shown(), a);
    EXPECT_EQ(texts(), "Image From Undo | Using Undo Image");
    EXPECT_EQ(w->Label6->text(), "0x0 of 7x5 (Idle)");
    EXPECT_FALSE(w->VScroll1->isEnabled());
    // The picture is no longer the file a project would copy.
    EXPECT_TRUE(state.ImageChanged);
    EXPECT_TRUE(w->mnuUndo->isEnabled());

    // The second undo swaps back to `b`. ~tesundo2.dat is used only during a swap and is gone
    // afterwards.
    w->mnuUndo->trigger();
    EXPECT_EQ(shown(), b);
    EXPECT_TRUE(w->VScroll1->isEnabled());
    EXPECT_EQ(w->Label6->text(), "0x0 of 3x500 (Idle)");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("~tesundo2.dat"))));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// Two converter windows at once: each undoes into its own pair, and File > Exit of one leaves
// the other's undo and redo working.
TEST_F(WorkspaceWindow, TwoWindowsEachUndoTheirOwnPicture) {
    // The second window shares the fixture's services and program folder, so its undo copy needs a
    // name of its own. It appears as ~tesundo.2.dat once that window has something to undo.
    ConverterState otherState;
    auto other = std::make_unique<frmMain>(services, otherState, std::vector<std::string>{});
    other->endProgram = [] {};
    other->Form_Load();

    const Picture red = marked(6, 4, 0x0000FF);
    const Picture blue = marked(5, 3, 0xFF0000);
    open(writeBmp("red.bmp", red));
    // Inverting saves red as `w`'s undo copy and leaves the inverted picture shown.
    w->mnuInvert_Click();
    const Picture redInverted = shown();
    dialogs.answerOpen(writeBmp("blue.bmp", blue));
    other->Command1_Click();
    other->mnuInvert_Click();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(inProgram("~tesundo.2.dat"))));

    w->mnuUndo_Click();
    EXPECT_EQ(shown(), red);
    // Exiting the other window removes only that window's undo file; `w`'s pair must survive.
    other->mnuExit->trigger();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("~tesundo.2.dat"))));
    // Opening the Edit menu recomputes the items' states before `mnuUndo` is read.
    w->mnuEdit_Click();
    EXPECT_TRUE(w->mnuUndo->isEnabled());
    // A second undo in `w` swaps back to the inverted picture, which proves `w`'s undo copy was
    // kept.
    w->mnuUndo_Click();
    EXPECT_EQ(shown(), redInverted);
}

TEST_F(WorkspaceWindow, AStaleSwapFileDoesNotBreakUndo) {
    // Garbage left at the swap name before any load must neither feed the undo nor survive it.
    std::ofstream(inProgram("~tesundo2.dat"), std::ios::binary) << "left by a run that crashed";
    const Picture a = marked(7, 5, 0x111111);
    open(writeBmp("a.bmp", a));
    w->mnuUndo_Click();
    EXPECT_EQ(shown(), sample);
    EXPECT_EQ(undoFile(), encodeBmp24(a));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("~tesundo2.dat"))));
}

// Links that another user put at the undo files' names (in a shared program folder) are replaced
// by the window's own files: a load, an undo and an effect never write through them.
TEST_F(WorkspaceWindow, LinksAtTheUndoFileNamesLeaveTheirTargetsAlone) {
    const std::string victim = write("victim.txt", "the victim's own bytes");
    // An `ASSERT` inside this lambda returns only from the lambda, but it still marks the test
    // failed.
    const auto plantLinks = [&] {
        for (const char* name : {"~tesundo.dat", "~tesundo2.dat"}) {
            QFile::remove(QString::fromStdString(inProgram(name)));
            ASSERT_TRUE(QFile::link(QString::fromStdString(victim),
                                    QString::fromStdString(inProgram(name))));
        }
    };
    plantLinks();
    const auto undoOffered = [&] {
        w->mnuEdit_Click();
        return w->mnuUndo->isEnabled();
    };
    // A link is no undo copy of ours.
    EXPECT_FALSE(undoOffered());
    const Picture a = marked(7, 5, 0x111111);
    open(writeBmp("a.bmp", a));
    EXPECT_EQ(undoFile(), encodeBmp24(sample));
    // The links are planted again after the first load, so the next load and the undo also meet
    // links rather than the window's own files.
    plantLinks();
    const Picture b = marked(4, 6, 0x222222);
    open(writeBmp("b.bmp", b));
    w->mnuUndo_Click();
    EXPECT_EQ(shown(), a);
    // The grey effect saves an undo copy too, which is a third write past the links.
    w->mnuGrey_Click();
    for (const char* name : {"~tesundo.dat", "~tesundo2.dat"})
        EXPECT_FALSE(QFileInfo(QString::fromStdString(inProgram(name))).isSymLink()) << name;
    EXPECT_TRUE(undoOffered());
    // The undo copy is readable and writable only by its owner.
    EXPECT_EQ(QFileInfo(QString::fromStdString(inProgram("~tesundo.dat"))).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // After a load, an undo and an effect, the link target still holds its original bytes.
    EXPECT_EQ(readBytes(victim), "the victim's own bytes");
}

TEST_F(WorkspaceWindow, UndoThatCannotSwapKeepsThePictureAndDisablesItself) {
    struct Case {
        const char* what;
        const char* undoBytes;  // nullptr: no undo file
    };
    // The first case runs before any undo copy exists. The second writes bytes that are not a BMP
    // at the undo name.
    for (const Case c : {Case{"no undo file", nullptr}, Case{"damaged undo file", "not a bmp"}}) {
        if (c.undoBytes)
            std::ofstream(inProgram("~tesundo.dat"), std::ios::binary) << c.undoBytes;
        // The item is enabled by hand so the click reaches the swap. A swap that fails disables
        // the item again.
        w->mnuUndo->setEnabled(true);
        const std::string before = texts();
        w->mnuUndo_Click();
        EXPECT_EQ(shown(), sample) << c.what;
        EXPECT_EQ(texts(), before) << c.what;
        EXPECT_FALSE(w->mnuUndo->isEnabled()) << c.what;
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << c.what;
        EXPECT_TRUE(dialogs.msgBoxes().empty()) << c.what;
    }
}

TEST_F(WorkspaceWindow, SaveUndoDataKeepsTheAssignedPictureNotWhatWasDrawn) {
    // `pset` draws on the box without changing its assigned picture. The undo copy stores the
    // assigned picture, the sample.
    w->srcPic->box().pset(3, 3, 0x0000FF);
    w->SaveUndoData();
    EXPECT_EQ(undoFile(), encodeBmp24(sample));
}

TEST_F(WorkspaceWindow, PictureDropsAskAndLoad) {
    const Picture b = marked(30, 20, 0x224466);
    // The upper-case ".JPEG" extension is still taken as a picture.
    const std::string jpeg = write("Photo.JPEG", encodedBy(b, "JPEG"));
    const std::string bmp = writeBmp("p.bmp", b);
    struct Case {
        const char* target;
        // A member-function pointer lets one loop run the same drop through each target's handler.
        void (frmMain::*handler)(const std::vector<std::string>&);
    };
    const Case targets[] = {{"srcPic", &frmMain::srcPic_OLEDragDrop},
                            {"Picture1", &frmMain::Picture1_OLEDragDrop},
                            {"Command1", &frmMain::Command1_OLEDragDrop},
                            {"Text1", &frmMain::Text1_OLEDragDrop}};
    for (const Case& c : targets) {
        open(marked(9, 9, 0));
        dialogs.clearRecord();
        // The queued Yes answers the confirmation box that each picture drop raises before it
        // loads.
        dialogs.answerMsgBox(mb::Yes);
        (w.get()->*c.handler)({jpeg});
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u) << c.target;
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Load Image?");
        EXPECT_EQ(dialogs.msgBoxes()[0].style, 36);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  "Are you sure you want to load the image from\r\n\"" + jpeg + "?\"");
        EXPECT_EQ(w->srcPic->size(), QSize(30, 20)) << c.target;
        EXPECT_EQ(w->ImagePath, jpeg) << c.target;
        EXPECT_EQ(texts(), "Image From " + jpeg + " | " + jpeg);
        // Each drop first saves the 9x9 picture loaded just before it as the undo copy.
        EXPECT_EQ(undoFile(), encodeBmp24(marked(9, 9, 0))) << c.target;
    }

    // Answered No: nothing changes.
    dialogs.clearRecord();
    // Answering No still records the one question, but `ImagePath` and the undo copy keep the
    // values from the last accepted drop.
    dialogs.answerMsgBox(mb::No);
    w->srcPic_OLEDragDrop({bmp});
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(w->ImagePath, jpeg);
    EXPECT_EQ(undoFile(), encodeBmp24(marked(9, 9, 0)));
}

TEST_F(WorkspaceWindow, DropsThatAreNotForTheTargetAreIgnored) {
    const std::string bmp = writeBmp("p.bmp", marked(30, 20, 0x224466));
    const std::string doc = write("notes.doc", "words");
    const std::string txt = write("notes.txt", "words");
    // Each drop is one its target does not take: a .doc on the picture, a .txt on the source line,
    // a picture on the custom text, and an empty list on the viewport. None raises a box.
    w->srcPic_OLEDragDrop({doc});
    w->Text1_OLEDragDrop({txt});
    w->Text3_OLEDragDrop({bmp});
    w->Picture1_OLEDragDrop({});
    EXPECT_TRUE(dialogs.msgBoxes().empty());

    // Two files raise an error box instead of any load.
    w->Command1_OLEDragDrop({bmp, txt});
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Cannot Load Files");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, 48);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "tessaryn q4 can only support dragging of 1 file, you have dragged 2 files.");
    EXPECT_EQ(shown(), sample);
    EXPECT_EQ(undoFile(), kNoFile);
    EXPECT_EQ(dialogs.unansweredCount(), 1);  // the box is only shown
}

TEST_F(WorkspaceWindow, TextDropsFillTheCustomText) {
    // Three files test three encodings. The first holds a single-byte character and is read as one
    // character. The second is UTF-8 whose newline becomes CRLF. The RTF is reduced to plain text,
    // with \par as CRLF.
    const std::string readme = write("README.TXT", "first line\r\nsecond \xBD line");
    const std::string rich = write("pattern.rtf",
                                   "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello\\par "
                                   "W\\'f6rld}");
    const std::string editor = write("editor.txt",
                                     "Gr\xC3\xBC\xC3\x9F"
                                     "e aus K\xC3\xB6ln\n");
    const std::string missing = pictures + "/gone.txt";
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {readme, "first line\r\nsecond \u00BD line"},
        {editor,
         "Gr\u00FC\u00DF"
         "e aus K\u00F6ln\r\n"},
        {rich, "Hello\r\nW\u00F6rld"},
        // A file that cannot be read is told after the question; the text stays.
        {missing, "Hello\r\nW\u00F6rld"},
    };
    for (const Case& c : cases) {
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::Yes);
        w->Text3_OLEDragDrop({c.path});
        // A missing file adds a second box after the Yes. The first box is always the question.
        ASSERT_EQ(dialogs.msgBoxes().size(), c.path == missing ? 2u : 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Load Custom Text?");
        EXPECT_EQ(dialogs.msgBoxes()[0].style, 36);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  "Are you sure you want to load custom text data from\r\n\"" + c.path + "?\"");
        EXPECT_EQ(w->Text3->text().toStdString(), c.text) << c.path;
        // The path is recorded even when the file could not be read.
        EXPECT_EQ(w->TextFilePath, c.path);
    }
    // The picture and the undo copy are not touched.
    EXPECT_EQ(shown(), sample);
    EXPECT_EQ(undoFile(), kNoFile);

    dialogs.clearRecord();
    dialogs.answerMsgBox(mb::No);
    // Answering No leaves the recorded path at the last accepted drop, the missing file.
    w->Text3_OLEDragDrop({readme});
    EXPECT_EQ(w->TextFilePath, missing);
}

TEST_F(WorkspaceWindow, DesktopDropsReachEveryTargetAndNeverBecomeText) {
    w->selectComboIndex(w->Combo2, 0);  // custom text mode enables Text3
    const std::string bmp = writeBmp("p.bmp", marked(30, 20, 0x224466));
    const std::string txt = write("words.txt", "dropped words");

    // Real drag-enter and drop events reach each target, so acceptance goes through Qt's delivery
    // rather than a direct handler call.
    for (QWidget* target : {static_cast<QWidget*>(w->srcPic), static_cast<QWidget*>(w->Picture1),
                            static_cast<QWidget*>(w->Command1), static_cast<QWidget*>(w->Text1)}) {
        open(marked(9, 9, 0));
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::Yes);
        EXPECT_TRUE(dropOn(target, {bmp})) << target->objectName().toStdString();
        EXPECT_EQ(w->srcPic->size(), QSize(30, 20)) << target->objectName().toStdString();
    }
    // A text file on the source line is not taken, and its address is not typed into it either.
    dialogs.clearRecord();
    // The text file's drop is accepted, so the line edit does not insert the dropped address. The
    // line still holds the path of the last picture loaded.
    EXPECT_TRUE(dropOn(w->Text1, {txt}));
    EXPECT_EQ(w->Text1->text().toStdString(), bmp);
    EXPECT_TRUE(dialogs.msgBoxes().empty());

    dialogs.answerMsgBox(mb::Yes);
    // `Text3` is a scrolling text box whose drop events arrive at its viewport, so that widget is
    // the target.
    EXPECT_TRUE(dropOn(w->Text3->viewport(), {txt}));
    EXPECT_EQ(w->Text3->text(), "dropped words");

    // A file from a Linux editor is UTF-8.
    const std::string editor = write("editor.txt",
                                     "Gr\xC3\xBC\xC3\x9F"
                                     "e aus K\xC3\xB6ln");
    dialogs.answerMsgBox(mb::Yes);
    EXPECT_TRUE(dropOn(w->Text3->viewport(), {editor}));
    EXPECT_EQ(w->Text3->text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                  "e aus K\xC3\xB6ln"));
}

TEST_F(WorkspaceWindow, CopyThenPasteThenUndo) {
    const Picture a = marked(7, 5, 0x111111);
    open(writeBmp("a.bmp", a));
    // What an effect drew is copied, not the picture underneath.
    w->srcPic->box().pset(3, 3, 0x0000FF);
    Picture drawn = a;
    drawn.setPixel(3, 3, 0x0000FF);
    w->mnuCopy->trigger();
    ASSERT_TRUE(clipboard.picture().has_value());
    EXPECT_EQ(*clipboard.picture(), drawn);
    // The clipboard was cleared exactly once on the way to holding the copy.
    EXPECT_EQ(clipboard.clearCount(), 1);

    w->mnuPasteImage->trigger();
    EXPECT_EQ(shown(), drawn);
    EXPECT_EQ(texts(), "Image From Clipboard | Using Clipboad Image");
    EXPECT_EQ(w->Label6->text(), "0x0 of 7x5 (Idle)");
    EXPECT_TRUE(state.ImageChanged);
    // The paste saves `a`, the assigned picture, as the undo copy, so the undo below goes back to
    // the unpainted `a`.
    EXPECT_EQ(undoFile(), encodeBmp24(a));

    w->mnuUndo_Click();
    EXPECT_EQ(shown(), a);
    EXPECT_TRUE(dialogs.msgBoxes().empty());
}

TEST_F(WorkspaceWindow, PasteWithoutAReadablePictureChangesNothing) {
    open(writeBmp("a.bmp", marked(7, 5, 0x111111)));
    const Picture before = shown();
    const std::string undoBefore = undoFile();
    const std::string textsBefore = texts();
    // The first pass has an empty clipboard; the second offers a picture that cannot be read. Both
    // must raise the same error box and leave picture, text and undo copy as they were.
    for (bool offered : {false, true}) {
        if (offered)
            clipboard.offerUnreadablePicture();
        dialogs.clearRecord();
        w->mnuPaste->trigger();
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u) << offered;
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error #481");
        EXPECT_EQ(dialogs.msgBoxes()[0].style, 48);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "Error while pasting clipboard data!");
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(texts(), textsBefore);
        EXPECT_EQ(undoFile(), undoBefore);
        // The load at the start cleared this flag, and a failed paste does not set it.
        EXPECT_FALSE(state.ImageChanged);
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(WorkspaceWindow, EditMenuStatesFollowTabUndoFileFocusAndClipboard) {
    struct Case {
        int tab;
        bool undoFile;
        bool cursorInText1;
        bool clipboardPicture;
        bool undo, copy, paste;
    };
    // Read across the rows: undo needs tab 0 and an undo copy, and copy needs tab 0 with the focus
    // away from `Text1`. Paste is on in every row with a clipboard picture on tabs 0 and 1,
    // including with the focus in `Text1`.
    const Case cases[] = {
        {0, false, false, false, false, true, false}, {0, true, false, true, true, true, true},
        {0, true, true, true, true, false, true},     {1, true, false, true, false, false, true},
        {2, true, false, false, false, false, false}, {1, false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Each row starts without an undo copy and writes one only when the row asks for it, so
        // rows do not leak into each other.
        QFile::remove(QString::fromStdString(inProgram("~tesundo.dat")));
        if (c.undoFile)
            w->SaveUndoData();
        clipboard.clear();
        if (c.clipboardPicture)
            clipboard.setPicture(marked(4, 4, 0));
        // Focus is signalled through the handlers rather than by real focus, which would need an
        // active window.
        if (c.cursorInText1)
            w->Text1_GotFocus();
        else
            w->Text1_LostFocus();
        w->SSTab1->setCurrentIndex(c.tab);
        w->mnuEdit_Click();
        const std::string at = "tab " + std::to_string(c.tab) + (c.undoFile ? " undo" : "") +
                               (c.cursorInText1 ? " Text1" : "") +
                               (c.clipboardPicture ? " picture" : "");
        EXPECT_EQ(w->mnuUndo->isEnabled(), c.undo) << at;
        EXPECT_EQ(w->mnuCopy->isEnabled(), c.copy) << at;
        EXPECT_EQ(w->mnuPaste->isEnabled(), c.paste) << at;
    }
    // Copy does nothing while the cursor is in the source line (the box copies its own text).
    w->Text1_GotFocus();
    clipboard.clear();
    w->mnuCopy_Click();
    EXPECT_FALSE(clipboard.picture().has_value());
}

TEST_F(WorkspaceWindow, TheSourceLinesFocusDecidesCopyAndAMenuDoesNotTakeIt) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    // Real focus changes need an active window, so the test is skipped where the platform cannot
    // activate one.
    if (!w->isActiveWindow())
        GTEST_SKIP() << "the platform gives no window activation";

    w->Text1->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->CopyIsImage);
    EXPECT_FALSE(w->mnuCopy->isEnabled());

    // Opening the menu takes focus from the line. `CopyIsImage` must not treat that as the line
    // losing focus.
    w->mnuEdit->popup(w->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->mnuEdit->isVisible());
    EXPECT_FALSE(w->CopyIsImage);
    EXPECT_FALSE(w->mnuCopy->isEnabled());
    w->mnuEdit->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->CopyIsImage);

    // Moving focus to another control switches copy back to the picture.
    w->Command1->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->CopyIsImage);
    EXPECT_TRUE(w->mnuCopy->isEnabled());
}

// The Edit menu's shortcuts act on the states its opening gives, not on those of its last opening.
TEST_F(WorkspaceWindow, EditShortcutsActOnTheMenusStateAtTheirPress) {
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    const Picture a = marked(7, 5, 0x111111);
    const Picture pasted = marked(4, 6, 0x00FF00);
    // The helper selects a tab, puts focus on `Command2` so the key does not start in `Text1`, and
    // sends Ctrl plus the key to whichever widget holds focus.
    auto press = [&](int tab, Qt::Key key) {
        w->SSTab1->setCurrentIndex(tab);
        w->Command2->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    };

    // An undo with nothing to undo disables the item; a load gives it something again.
    w->mnuUndo_Click();
    ASSERT_FALSE(w->mnuUndo->isEnabled());
    open(writeBmp("a.bmp", a));
    press(0, Qt::Key_Z);
    EXPECT_EQ(shown(), sample);
    EXPECT_EQ(texts(), "Image From Undo | Using Undo Image");

    // The menu last opened on another tab with an empty clipboard.
    w->SSTab1->setCurrentIndex(1);
    // The menu is opened on tab 1 with an empty clipboard, which leaves copy and paste disabled.
    // Ctrl+C and Ctrl+V on tab 0 must still act.
    w->mnuEdit_Click();
    ASSERT_FALSE(w->mnuCopy->isEnabled());
    ASSERT_FALSE(w->mnuPaste->isEnabled());
    press(0, Qt::Key_C);
    EXPECT_EQ(clipboard.picture(), sample);
    clipboard.setPicture(pasted);
    press(0, Qt::Key_V);
    EXPECT_EQ(shown(), pasted);

    // Enabled at the last opening, but not on the tab the press comes from.
    w->SSTab1->setCurrentIndex(0);
    w->mnuEdit_Click();
    ASSERT_TRUE(w->mnuUndo->isEnabled());
    // The undo item was enabled at the last opening, but the press comes from tab 1, so nothing is
    // undone.
    press(1, Qt::Key_Z);
    EXPECT_EQ(shown(), pasted);
    EXPECT_TRUE(dialogs.msgBoxes().empty());
}

TEST_F(WorkspaceWindow, RightClickOnThePictureOpensItsPopUp) {
    w->show();
    // A left-button release on the picture opens no pop-up; only button 2 does.
    emit w->srcPic->mouseReleased(1, 0, 10, 10);
    EXPECT_FALSE(w->mnuHIDImage->isVisible());

    for (bool picture : {false, true}) {
        clipboard.clear();
        if (picture)
            clipboard.setPicture(marked(4, 6, 0x00FF00));
        emit w->srcPic->mouseReleased(2, 0, 10, 10);
        EXPECT_TRUE(w->mnuHIDImage->isVisible());
        EXPECT_TRUE(w->mnuCopyImage->isEnabled());
        // Copy is always offered in the pop-up, while paste follows whether the clipboard holds a
        // picture.
        EXPECT_EQ(w->mnuPasteImage->isEnabled(), picture);
        w->mnuHIDImage->close();
    }
    w->mnuPasteImage->trigger();
    EXPECT_EQ(shown(), marked(4, 6, 0x00FF00));
}

TEST_F(WorkspaceWindow, NothingChangesThePictureWhileAMosaicRuns) {
    const std::string bmp = writeBmp("p.bmp", marked(30, 20, 0x224466));
    const std::string txt = write("words.txt", "dropped words");
    w->SaveUndoData();
    clipboard.setPicture(marked(4, 4, 0));
    const std::string textBefore = w->Text3->text().toStdString();
    // With the run button showing "Cancel", the window treats a mosaic as running.
    w->Command2->setText("Cancel");

    // Answers are queued so that any prompt or dialog would be recorded. The checks below show
    // that none appeared.
    dialogs.answerMsgBox(mb::Yes);
    dialogs.answerOpen(bmp);
    w->srcPic_OLEDragDrop({bmp});
    w->Text3_OLEDragDrop({txt});
    w->Command1_OLEDragDrop({bmp, txt});
    w->Command1_Click();
    w->mnuPaste_Click();
    w->mnuUndo_Click();
    EXPECT_TRUE(dialogs.msgBoxes().empty());
    EXPECT_TRUE(dialogs.opens().empty());
    EXPECT_EQ(shown(), sample);
    EXPECT_EQ(w->Text3->text().toStdString(), textBefore);
    EXPECT_EQ(undoFile(), encodeBmp24(sample));

    // During the run all three Edit items are disabled, and calling the copy handler directly
    // copies nothing.
    w->mnuEdit_Click();
    EXPECT_FALSE(w->mnuUndo->isEnabled());
    EXPECT_FALSE(w->mnuPaste->isEnabled());
    EXPECT_FALSE(w->mnuCopy->isEnabled());
    clipboard.clear();
    w->mnuCopy_Click();
    EXPECT_FALSE(clipboard.picture().has_value());

    // The picture's pop-up, which no click reaches during a run, still copies.
    w->mnuCopyImage_Click();
    EXPECT_EQ(clipboard.picture(), sample);

    // Putting back the button's idle caption ends the run, after which undo works again.
    w->Command2->setText("Create Mosaic!");
    w->mnuUndo_Click();
    EXPECT_EQ(texts(), "Image From Undo | Using Undo Image");
}

TEST_F(WorkspaceWindow, ShutDownDeletesTheUndoPair) {
    open(writeBmp("a.bmp", marked(7, 5, 0x111111)));
    // After the load and an undo the pair exists. Closing the window must delete both files and
    // end the program once.
    w->mnuUndo_Click();
    ASSERT_NE(undoFile(), kNoFile);
    w->close();
    EXPECT_EQ(undoFile(), kNoFile);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("~tesundo2.dat"))));
    EXPECT_EQ(programEnds, 1);
}

}  // namespace
}  // namespace tess
