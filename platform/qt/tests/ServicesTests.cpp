/*
 * Tests the Qt side of the platform layer with GoogleTest: the event pump's clock-gated yielding,
 * the shell's deleting, trashing and address handling, UTF-8 conversion, the clipboard and the
 * modal dialogs. Each dialog test queues a zero-delay timer before making the blocking call. The
 * dialog's own modal loop then runs that timer, which checks the dialog and closes it, so the call
 * returns. Shell tests that reach the trash use a scoped guard that points HOME, XDG_DATA_HOME and
 * the working folder into a temporary folder. All tests share the process's qApp and its
 * clipboard, so a test that changes global state (system colours, clipboard contents) puts it back
 * or overwrites it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/Bmp.h"
#include "platform/SystemColours.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtEventPump.h"
#include "platform/qt/QtShell.h"
#include "platform/qt/QtText.h"
#include "platform/testing/GifFixture.h"

namespace tess::qt {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// ---- Event pump -------------------------------------------------------------------------------

// Posts a call that only a turn of the event loop delivers.
void postMarker(int& delivered) {
    // A queued connection runs the lambda only when the event loop processes posted events.
    // `delivered` is captured by reference, so the caller must remove the posted event before that
    // int goes out of scope.
    QMetaObject::invokeMethod(
        qApp, [&delivered] { ++delivered; }, Qt::QueuedConnection);
}

// The cases show the boundary is inclusive: a yield exactly one interval after the last turn
// processes events.
TEST(QtEventPump, YieldProcessesEventsOnlyOnceTheIntervalHasPassed) {
    std::chrono::nanoseconds now = 0ms;
    // A 10 ms interval, a clock that reports `now`, and a clock check on every single yield call.
    QtEventPump pump(
        10ms, [&] { return now; }, 1);

    // One pumping call per step: when the clock reads `at`, whether it is doEvents or yield, and
    // whether the posted marker got delivered.
    struct Step {
        std::chrono::milliseconds at;
        bool doEvents;  // else yield
        bool processes;
    };
    // The clock starts at construction (0 ms); doEvents always runs and restarts the interval.
    const Step steps[] = {
        {5ms, false, false}, {10ms, false, true},  {19ms, false, false}, {20ms, false, true},
        {21ms, true, true},  {30ms, false, false}, {31ms, false, true},
    };
    // Worked trace: 5 ms is under 10 ms, so no turn; 10 ms processes; 19 ms is 9 ms after that
    // turn; 20 ms processes; doEvents at 21 ms processes and restarts the interval, so 30 ms is
    // only 9 ms later and 31 ms processes.
    for (const Step& s : steps) {
        int delivered = 0;
        postMarker(delivered);
        now = s.at;
        if (s.doEvents) {
            pump.doEvents();
        } else {
            pump.yield();
        }
        EXPECT_EQ(delivered == 1, s.processes) << "at " << s.at.count() << " ms";
        QCoreApplication::removePostedEvents(qApp);  // the marker must not outlive `delivered`
    }
    // The turns were at 10, 20, 21 and 31 ms, so doEvents counts as a turn as well as yield.
    EXPECT_EQ(pump.turns(), 4);
}

TEST(QtEventPump, YieldReadsTheClockOnlyEveryFewCalls) {
    int reads = 0;
    std::chrono::nanoseconds now = 0ms;
    // The last argument is 4, so yield looks at the clock only on every fourth call.
    QtEventPump pump(
        10ms,
        [&] {
            ++reads;
            return now;
        },
        4);
    // Construction may already read the clock, so only the reads made by yield are counted.
    reads = 0;
    now = 50ms;
    for (int i = 0; i < 3; ++i)
        pump.yield();
    // Fifty milliseconds have passed, yet the first three calls neither read the clock nor process
    // events.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(pump.turns(), 0);
    pump.yield();  // the fourth call looks at the clock and finds the interval passed
    EXPECT_EQ(pump.turns(), 1);
    // Even where these calls check the clock, `now` is still 50 ms, which is less than 10 ms after
    // the last turn.
    for (int i = 0; i < 8; ++i)
        pump.yield();
    EXPECT_EQ(pump.turns(), 1);  // no time passed since that turn
}

// ---- Shell ------------------------------------------------------------------------------------

// Points home, the data folder (its "share", where the trash lives) and the working folder into
// `home` for as long as it lives.
class HomeIn {
  public:
    // Saves the working folder and the two variables before changing them. XDG_DATA_HOME goes to
    // `home`/share, so a trash under the data folder lands inside the temporary home.
    explicit HomeIn(const QString& home)
        : working_(QDir::currentPath()), home_(qgetenv("HOME")), data_(qgetenv("XDG_DATA_HOME")) {
        QDir::setCurrent(home);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/share").toUtf8());
    }
    // Copying is deleted so that only one object restores the saved environment.
    HomeIn(const HomeIn&) = delete;
    HomeIn& operator=(const HomeIn&) = delete;
    // An XDG_DATA_HOME that was saved as null is unset rather than set to an empty value. HOME is
    // always put back with qputenv.
    ~HomeIn() {
        qputenv("HOME", home_);
        if (data_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", data_);
        }
        QDir::setCurrent(working_);
    }

  private:
    QString working_;
    QByteArray home_;
    QByteArray data_;
};

// Each test gets a fresh temporary folder and its own QtShell. QTemporaryDir removes the folder
// and its contents when the fixture is destroyed.
class QtShellDelete : public ::testing::Test {
  protected:
    // Creates or truncates `name` in the temporary folder, writes `content` to it and returns the
    // full path.
    fs::path file(const std::string& name, const std::string& content = "x") {
        const fs::path p = fs::path(dir.path().toStdString()) / name;
        std::ofstream(p) << content;
        return p;
    }
    QTemporaryDir dir;
    QtShell shell;
};

TEST_F(QtShellDelete, RemovesOneFileForGood) {
    const fs::path page = file("Image1.html");
    // The second argument is whether to trash: false deletes the file for good.
    ASSERT_TRUE(shell.deleteFile(page.string(), false));
    EXPECT_FALSE(fs::exists(page));
}

TEST_F(QtShellDelete, ReadsThePathLiterallyNeverAsAPattern) {
    // A delete that expanded '*' and '?' as a pattern would also match "axbc.html".
    const fs::path starred = file("a*b?.html");
    const fs::path lookalike = file("axbc.html");
    ASSERT_TRUE(shell.deleteFile(starred.string(), false));
    EXPECT_FALSE(fs::exists(starred));
    EXPECT_TRUE(fs::exists(lookalike));
    // The pattern text names no file once the starred one is gone.
    EXPECT_EQ(shell.deleteFile(starred.string(), false).error().code, errc::FileNotFound);
    EXPECT_TRUE(fs::exists(lookalike));
}

TEST_F(QtShellDelete, RefusesMissingFilesAndFolders) {
    const fs::path missing = fs::path(dir.path().toStdString()) / "gone.html";
    const Status notThere = shell.deleteFile(missing.string(), false);
    // A Status converts to false on failure and carries an error code and a reason.
    ASSERT_FALSE(notThere);
    EXPECT_EQ(notThere.error().code, errc::FileNotFound);
    // The reason names the missing file so the user can tell which one failed.
    EXPECT_NE(notThere.error().reason.find("gone.html"), std::string::npos);

    const fs::path folder = fs::path(dir.path().toStdString()) / "sub";
    fs::create_directory(folder);
    // Folders are refused both for good and to the trash, and the folder is left in place.
    for (bool toTrash : {false, true}) {
        EXPECT_FALSE(shell.deleteFile(folder.string(), toTrash));
        EXPECT_TRUE(fs::is_directory(folder));
    }
}

TEST_F(QtShellDelete, DeletesALinkButNotWhatItPointsAt) {
    const fs::path target = file("target.html");
    const fs::path link = fs::path(dir.path().toStdString()) / "link.html";
    fs::create_symlink(target, link);
    ASSERT_TRUE(shell.deleteFile(link.string(), false));
    // symlink_status looks at the link itself. fs::exists on the link would follow it to the
    // target, which still exists, and report true.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(target));
}

// The trash lives under the data folder; point it (and home) into the temporary folder. A new
// account has no data folder yet: the page must still reach the trash. Where no trash can be made
// the page stays where it was, never in a "files" folder below the working folder.
TEST_F(QtShellDelete, MovesAFileToTheTrash) {
    // Three states of the data folder: it exists, it is absent, or a regular file sits at its path
    // so no Trash folder can be made under it.
    enum class Data { Made, NotYet, BlockedByAFile };
    struct Case {
        const char* name;
        Data data;
    };
    for (const Case& c :
         {Case{"data folder there", Data::Made}, Case{"no data folder yet", Data::NotYet},
          Case{"a file where the data folder goes", Data::BlockedByAFile}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString data = home.path() + "/share";
        if (c.data == Data::Made)
            QDir(home.path()).mkdir("share");
        if (c.data == Data::BlockedByAFile)
            std::ofstream(data.toStdString()) << "not a folder";
        const fs::path page = file("Image2.html", "page");
        // HomeIn lives only inside the lambda, so the environment and working folder are restored
        // before any assertion runs. An ASSERT that returns early therefore cannot leave HOME
        // pointing into a folder about to be removed.
        const Status moved = [&] {
            const HomeIn in(home.path());
            return shell.deleteFile(page.string(), true);
        }();
        // While HomeIn was alive the working folder was `home`, so a trash fallback relative to
        // the working folder would show up here as "files" or "info".
        EXPECT_FALSE(fs::exists(fs::path(home.path().toStdString()) / "files"));
        EXPECT_FALSE(fs::exists(fs::path(home.path().toStdString()) / "info"));
        if (c.data == Data::BlockedByAFile) {
            ASSERT_FALSE(moved);
            EXPECT_NE(moved.error().reason.find("Image2.html"), std::string::npos);
            EXPECT_TRUE(fs::exists(page));
            continue;
        }
        ASSERT_TRUE(moved) << moved.error().reason;
        EXPECT_FALSE(fs::exists(page));
        // The trash follows the freedesktop layout, with the file under
        // $XDG_DATA_HOME/Trash/files.
        EXPECT_TRUE(fs::exists(fs::path(data.toStdString()) / "Trash/files/Image2.html"));
    }
}

// A file moved aside only to be deleted goes to the trash under its own name, and the trash
// brings it back to the place it was moved from.
TEST_F(QtShellDelete, AMovedFileIsRecordedAsComingFromWhereItWasMovedFrom) {
    QTemporaryDir home;
    const QString data = home.path() + "/share";
    // The guard stays alive for the whole test, so `data` is the data folder the shell sees.
    const HomeIn in(home.path());
    const fs::path from = fs::path(dir.path().toStdString()) / "My page #1.html";
    fs::create_directory(fs::path(dir.path().toStdString()) / ".tessaryn-aside-0123abcd");
    const fs::path moved =
        fs::path(dir.path().toStdString()) / ".tessaryn-aside-0123abcd" / "My page #1.html";
    std::ofstream(moved) << "page";
    // deleteMovedFile takes an open descriptor of the aside folder plus the name inside it, and
    // the path the file was moved from, used for its trash record and messages.
    const int folder = ::open(moved.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // The spaces and '#' in the name are characters that percent-encoding must carry in the trash
    // record.
    const Status trashed = shell.deleteMovedFile(folder, "My page #1.html", from.string(), true);
    ::close(folder);
    ASSERT_TRUE(trashed) << trashed.error().reason;
    EXPECT_FALSE(fs::exists(moved));
    const fs::path trash = fs::path(data.toStdString()) / "Trash";
    EXPECT_TRUE(fs::exists(trash / "files/My page #1.html"));
    std::ifstream info(trash / "info/My page #1.html.trashinfo");
    std::string line;
    std::string path;
    // Keeps the value of the last "Path=" line in the .trashinfo file.
    while (std::getline(info, line)) {
        if (line.rfind("Path=", 0) == 0)
            path = line.substr(5);
    }
    // Decoding the Path= value must give the original location, not the aside folder, so that
    // restoring from the trash puts the page back where the user had it.
    EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(path)).toStdString(),
              from.string());
}

// A moved file that cannot be deleted is told by the name it came from: the folder it was moved
// into is only the deleting program's.
TEST_F(QtShellDelete, AMovedFileThatCannotBeDeletedIsToldByItsOwnName) {
    enum class There { Nothing, AFolder, AFileWithoutATrash };
    struct Case {
        const char* what;
        There there;
        bool toTrash;
    };
    const Case cases[] = {
        {"nothing there", There::Nothing, false},
        {"a folder there, for good", There::AFolder, false},
        {"a folder there, to the trash", There::AFolder, true},
        {"no trash", There::AFileWithoutATrash, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path from = fs::path(dir.path().toStdString()) / "page.html";
        const fs::path aside = fs::path(dir.path().toStdString()) / ".tessaryn-aside-0123abcd";
        // Every case reuses the same aside path in the fixture's folder, so whatever the previous
        // case left there is cleared first.
        fs::remove_all(aside);
        fs::create_directory(aside);
        const fs::path moved = aside / "page.html";
        if (c.there == There::AFolder)
            fs::create_directory(moved);
        if (c.there == There::AFileWithoutATrash)
            std::ofstream(moved) << "page";
        // A file where the data folder goes leaves the trash nowhere to be made.
        QTemporaryDir home;
        std::ofstream((home.path() + "/share").toStdString()) << "not a folder";
        // Descriptor of the aside folder for deleteMovedFile; it is closed after the call whatever
        // the result.
        const int folder = ::open(aside.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        const Status deleted = [&] {
            const HomeIn in(home.path());
            return shell.deleteMovedFile(folder, "page.html", from.string(), c.toTrash);
        }();
        ::close(folder);
        ASSERT_FALSE(deleted);
        // The reason quotes the original path in double quotes.
        EXPECT_NE(deleted.error().reason.find("\"" + from.string() + "\""), std::string::npos)
            << deleted.error().reason;
        // The aside folder's name must never appear in the reason.
        EXPECT_EQ(deleted.error().reason.find(aside.filename().string()), std::string::npos)
            << deleted.error().reason;
        // A failed delete leaves whatever was at the moved name in place, and an empty name stays
        // empty.
        EXPECT_EQ(fs::exists(fs::symlink_status(moved)), c.there != There::Nothing);
    }
}

TEST(QtShell, TellsAddressesFromLocalPaths) {
    struct Case {
        const char* target;
        QUrl expected;
    };
    // Targets with a scheme stay addresses, and absolute paths become file URLs with '#' and '?'
    // kept in the name. "C:page.html" is taken as a path relative to the current folder, not as an
    // address.
    const Case cases[] = {
        {"https://example.org/help?x=1", QUrl("https://example.org/help?x=1")},
        {"mailto:someone@example.org", QUrl("mailto:someone@example.org")},
        {"/tmp/Mosaics/Image1.html", QUrl::fromLocalFile("/tmp/Mosaics/Image1.html")},
        {"/tmp/a #b?.html", QUrl::fromLocalFile("/tmp/a #b?.html")},
        {"C:page.html", QUrl::fromLocalFile(QDir::current().filePath("C:page.html"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtShell::urlFor(c.target), c.expected) << c.target;

    // A file's path is a file's, whatever it reads like.
    for (const char* path :
         {"mailto:x.html", "https:x.html", "Mosaics/a #b?.html", "C:page.html"}) {
        EXPECT_EQ(QtShell::fileUrlFor(path), QUrl::fromLocalFile(QDir::current().filePath(path)))
            << path;
    }
    EXPECT_EQ(QtShell::fileUrlFor("/tmp/mailto:x.html"), QUrl::fromLocalFile("/tmp/mailto:x.html"));
    // openFile looks the text up as a file rather than passing it to a mail program, so a missing
    // file reports FileNotFound.
    const Status missing = QtShell().openFile("mailto:no-such-page.html");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, errc::FileNotFound);
}

TEST(QtShell, ReportsAProgramThatCannotStart) {
    QTemporaryDir dir;
    // The temporary folder is empty, so no program exists at this path.
    const std::string program = (dir.path() + "/Wenderlock").toStdString();
    const Status started = QtShell().start(program, "/tmp/Mosaics/");
    ASSERT_FALSE(started);
    // The reason names the program that failed to start.
    EXPECT_NE(started.error().reason.find("Wenderlock"), std::string::npos);
}

TEST(QtText, EveryByteOfUtf8TextComesThroughAsItsCharacterOrAReplacement) {
    struct Case {
        std::string utf8;
        std::u16string text;
    };
    // A byte that does not form a valid sequence becomes U+FFFD, and the byte after it (the tab)
    // is kept rather than swallowed into it.
    for (const Case& c : {
             Case{"caf\xC3\xA9", u"caf\u00E9"},
             Case{"\xEF\xBB\xBFx", u"\uFEFFx"},  // a leading U+FEFF is text, not a mark
             Case{"caf\xE9", u"caf\uFFFD"},      // cut short at the end
             Case{"caf\xE9\t", u"caf\uFFFD\t"},
             Case{"", u""},
         }) {
        // Builds the expected QString from the UTF-16 code units; char16_t and QChar are both
        // 16-bit.
        const QString text(reinterpret_cast<const QChar*>(c.text.data()),
                           static_cast<qsizetype>(c.text.size()));
        EXPECT_EQ(toQ(c.utf8), text) << c.utf8;
    }
}

// ---- Clipboard --------------------------------------------------------------------------------

TEST(QtClipboard, RoundTripsTextAndPictures) {
    QtClipboard clipboard;
    // The text, including its CRLF line break, must come back byte for byte, with no newline
    // conversion.
    clipboard.setText("caf\xC3\xA9 \xE2\x9C\x93\r\nline");
    EXPECT_EQ(clipboard.text(), "caf\xC3\xA9 \xE2\x9C\x93\r\nline");
    EXPECT_FALSE(clipboard.hasPicture());

    // A 3 by 2 picture filled with 0, with three pixels set so that a lost row, column or channel
    // order would break equality.
    Picture picture(3, 2, 0x000000);
    picture.setPixel(0, 0, 0x0000FF);
    picture.setPixel(1, 0, 0x00FF00);
    picture.setPixel(2, 1, 0x123456);
    clipboard.setPicture(picture);
    EXPECT_TRUE(clipboard.hasPicture());
    const std::optional<Picture> back = clipboard.picture();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, picture);

    // clear() empties both the text and the picture.
    clipboard.clear();
    EXPECT_FALSE(clipboard.hasPicture());
    EXPECT_FALSE(clipboard.picture());
    EXPECT_EQ(clipboard.text(), "");
    EXPECT_FALSE(clipboard.hasText());
}

TEST(QtClipboard, SharedTextReadsAsTheSameTextEveryWayItIsAskedFor) {
    QtClipboard clipboard;
    for (const std::string& text : {std::string("<html>page\r\n</html>"),
                                    std::string("\xEF\xBB\xBF"
                                                "caf\xC3\xA9 \xE2\x9C\x93"),
                                    std::string()}) {
        // offerText takes a shared pointer, so the clipboard keeps the caller's string rather than
        // a copy; the use counts below show this.
        auto shared = std::make_shared<const std::string>(text);
        clipboard.offerText(shared);
        EXPECT_TRUE(clipboard.hasText());
        EXPECT_FALSE(clipboard.hasPicture());
        EXPECT_EQ(clipboard.text(), text);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // Only text/plain is offered, even when the text looks like HTML, and the raw bytes and
        // Qt's decoded text agree.
        EXPECT_EQ(data->formats(), QStringList{"text/plain"});
        EXPECT_EQ(data->data("text/plain").toStdString(), text);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), toQ(text));
        EXPECT_TRUE(data->data("text/html").isEmpty());
        // The clipboard holds the text itself until something else replaces it.
        EXPECT_EQ(shared.use_count(), 2);
        // Replacing the clipboard's contents drops its reference to the shared string.
        clipboard.setText("other");
        EXPECT_EQ(shared.use_count(), 1);
        EXPECT_EQ(clipboard.text(), "other");
    }
    // A picture replaces the offered text.
    clipboard.setPicture(Picture(1, 1));
    EXPECT_FALSE(clipboard.hasText());
}

TEST(QtClipboard, PictureFilesOfferedByOtherProgramsAreCheckedBeforeDecoding) {
    const auto offer = [](const char* type, const std::string& bytes) {
        // QClipboard::setMimeData takes ownership of the QMimeData, so it is created with new and
        // not deleted here.
        auto* data = new QMimeData;
        data->setData(type, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
    };
    QtClipboard clipboard;

    offer("image/gif", testing::gifFixture(2, 1, {0, 2}));
    const std::optional<Picture> gif = clipboard.picture();
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->pixel(0, 0), 0x0000FF);
    EXPECT_EQ(gif->pixel(1, 0), 0xFF0000);

    // The BMP header claims far more pixels than the data holds. picture() must return nothing
    // rather than trust the header.
    std::string huge = encodeBmp24(Picture(2, 1));
    huge[18] = huge[22] = '\x30';  // 30000 x 30000 in the header, the pixels of two
    huge[19] = huge[23] = '\x75';
    // A 5 by 4 BMP cut to its first 70 bytes, too short for its pixel rows.
    const std::string cut = encodeBmp24(Picture(5, 4)).substr(0, 70);
    for (const auto& [type, bytes] : {std::pair{"image/bmp", huge}, std::pair{"image/bmp", cut}}) {
        SCOPED_TRACE(type);
        offer(type, bytes);
        EXPECT_FALSE(clipboard.picture());
    }
    // Clears the clipboard so later tests do not see the broken offer.
    clipboard.clear();
}

// ---- Dialogs ----------------------------------------------------------------------------------

TEST(QtDialogs, ConvertsFiltersToQtFormKeepingTheShownText) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Each "description|patterns" pair becomes "description (patterns)". Semicolons become spaces,
    // empty patterns and surrounding spaces are dropped, and "*.*" or no pattern becomes "*". A
    // description with no '|' after it yields nothing.
    const Case cases[] = {
        {"Images (*.bmp;*.gif;*.jpg;*.jpeg;*.dib;*.ico)|*.bmp;*.gif;*.jpg;*.jpeg;*.dib;*.ico",
         {"Images (*.bmp;*.gif;*.jpg;*.jpeg;*.dib;*.ico) (*.bmp *.gif *.jpg *.jpeg *.dib *.ico)"}},
        {"HTML Document (*.html;*.htm)|*.htm;*.html|All Files (*.*)|*.*",
         {"HTML Document (*.html;*.htm) (*.htm *.html)", "All Files (*.*) (*)"}},
        {"Text Documents (*.txt)|*.txt|Stripped Rich Text Format (*.rtf)|*.rtf",
         {"Text Documents (*.txt) (*.txt)", "Stripped Rich Text Format (*.rtf) (*.rtf)"}},
        {" Spaced | *.a ; ;*.b ", {"Spaced (*.a *.b)"}},
        {"No patterns|", {"No patterns (*)"}},
        {"Dangling description", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtDialogs::toQtFilters(c.filter), c.expected) << c.filter;
    }
}

TEST(QtDialogs, StartsAtTheProposedNameInsideTheInitialFolder) {
    struct Case {
        const char* fileName;
        const char* initialDir;
        QString expected;
    };
    // An absolute file name is used as it is, a relative one is joined to the initial folder, and
    // with no file name the folder alone is the start.
    const Case cases[] = {
        {"/home/u/pics/a.bmp", "/elsewhere", "/home/u/pics/a.bmp"},
        {"Image3.html", "/tmp/Mosaics", "/tmp/Mosaics/Image3.html"},
        {"Image3.html", "", "Image3.html"},
        {"", "/tmp/Mosaics", "/tmp/Mosaics"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        FileDialogRequest request;
        request.fileName = c.fileName;
        request.initialDir = c.initialDir;
        EXPECT_EQ(QtDialogs::startPath(request), c.expected)
            << c.fileName << " in " << c.initialDir;
    }
}

// Runs `act` on the modal dialog of type D as soon as the event loop shows it.
template <class D>
void whenShown(std::function<void(D*)> act) {
    // A zero-delay single shot fires inside the modal loop that the dialog call starts, so the
    // dialog is already the active modal widget. An ASSERT in the lambda returns only from the
    // lambda.
    QTimer::singleShot(0, qApp, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST(QtDialogs, MessageBoxShowsTheStylesButtonsAndGivesTheirAnswers) {
    using B = QMessageBox;
    struct Case {
        int style;
        B::StandardButtons buttons;
        B::Icon icon;
        B::StandardButton defaultButton;
        B::StandardButton press;  // NoButton: press Escape
        int answer;
    };
    // Each row pairs a numeric style with the buttons, icon and default button it must show, the
    // button to press, and the answer msgBox must return.
    const Case cases[] = {
        {0, B::Ok, B::NoIcon, B::Ok, B::Ok, mb::OK},
        {48, B::Ok, B::Warning, B::Ok, B::NoButton, mb::OK},
        {36, B::Yes | B::No, B::Question, B::Yes, B::No, mb::No},
        {36, B::Yes | B::No, B::Question, B::Yes, B::NoButton, mb::No},
        {4 + 256, B::Yes | B::No, B::NoIcon, B::No, B::Yes, mb::Yes},
        {3 + 16 + 512, B::Yes | B::No | B::Cancel, B::Critical, B::Cancel, B::NoButton, mb::Cancel},
        {2 + 64, B::Abort | B::Retry | B::Ignore, B::Information, B::Abort, B::Ignore, mb::Ignore},
        {1, B::Ok | B::Cancel, B::NoIcon, B::Ok, B::NoButton, mb::Cancel},
        {5 + 256, B::Retry | B::Cancel, B::NoIcon, B::Cancel, B::Retry, mb::Retry},
    };
    QtDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        whenShown<QMessageBox>([c](QMessageBox* box) {
            EXPECT_EQ(box->standardButtons(), c.buttons);
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // The CRLFs passed in are shown as plain newlines, and with plain text format the <b>
            // tags appear literally.
            EXPECT_EQ(box->text(), "Error loading image\n\"/tmp/<b>x</b>.bmp\"\n\nend");
            EXPECT_EQ(box->windowTitle(), "Error Loading Image");
            if (c.press == B::NoButton) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &escape);
            } else {
                // Clicking the button closes the box, and msgBox returns the matching answer.
                box->button(c.press)->click();
            }
        });
        EXPECT_EQ(dialogs.msgBox("Error loading image\r\n\"/tmp/<b>x</b>.bmp\"\r\n\r\nend", c.style,
                                 "Error Loading Image"),
                  c.answer);
    }
}

TEST(QtDialogs, ColourDialogStartsAtTheInitialColourOnlyWithItsFlag) {
    // Gives system colour 15 a known value, which the ButtonFace case expects to see. The defaults
    // are restored at the end of the test.
    SystemColours::set(15, 0x332211);
    struct Case {
        Colour initial;
        int flags;
        QColor shown;
    };
    // A Colour keeps red in the low byte: 0x123456 shows as red 0x56, green 0x34, blue 0x12. With
    // flags 0 the dialog ignores the initial colour and starts at black.
    const Case cases[] = {
        {0x0000FF, 1, QColor(255, 0, 0)},
        {0x123456, 1, QColor(0x56, 0x34, 0x12)},
        {syscolour::ButtonFace, 1, QColor(0x11, 0x22, 0x33)},
        {0x123456, 0, QColor(0, 0, 0)},
    };
    QtDialogs dialogs;
    for (const Case& c : cases) {
        whenShown<QColorDialog>([c](QColorDialog* dialog) {
            EXPECT_EQ(dialog->currentColor(), c.shown);
            dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
            dialog->accept();
        });
        // The chosen colour (0x10, 0x20, 0x30) comes back as 0x302010, in the same byte order.
        EXPECT_EQ(dialogs.chooseColour(c.initial, c.flags), std::optional<Colour>(0x302010));
    }
    whenShown<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    // Cancelling the dialog gives no colour.
    EXPECT_EQ(dialogs.chooseColour(0, 1), std::nullopt);
    SystemColours::resetToDefaults();
}

TEST(QtDialogs, FileDialogsSelectTheFilterAndReportTheChosenOne) {
    QTemporaryDir dir;
    const QString existing = dir.filePath("Image1.html");
    QFile(existing).open(QIODevice::WriteOnly);

    FileDialogRequest request;
    request.filter = "HTML Document (*.html;*.htm)|*.htm;*.html|All Files (*.*)|*.*";
    // The filter index counts from 1, so 2 selects "All Files".
    request.filterIndex = 2;
    request.initialDir = dir.path().toStdString();
    request.flags = 133126;  // asks before overwriting

    QtDialogs dialogs;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*.*)");  // shown without the Qt part
        EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // The filter is selected by its full Qt form; the dialog reports it by position.
        dialog->selectNameFilter("HTML Document (*.html;*.htm) (*.htm *.html)");
        dialog->selectFile(dir.filePath("New.html"));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto saved = dialogs.saveFile(request);
    ASSERT_TRUE(saved);
    EXPECT_EQ(toQ(saved->fileName), dir.filePath("New.html"));
    // The chosen filter is reported as index 1, the HTML entry.
    EXPECT_EQ(saved->filterIndex, 1);

    request.flags = 0;
    whenShown<QFileDialog>([](QFileDialog* dialog) {
        // Without the overwrite flag the dialog is told not to confirm overwriting; cancelling it
        // gives no result.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->reject();
    });
    EXPECT_FALSE(dialogs.saveFile(request));

    request.fileName = "Image1.html";
    request.filterIndex = 1;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->selectedNameFilter(), "HTML Document (*.html;*.htm)");
        dialog->selectNameFilter("All Files (*.*) (*)");
        // Accepting the proposed name returns the existing file's full path inside the initial
        // folder, together with the filter chosen at the time.
        static_cast<QDialog*>(dialog)->accept();  // the proposed name is selected
    });
    const auto opened = dialogs.openFile(request);
    ASSERT_TRUE(opened);
    EXPECT_EQ(toQ(opened->fileName), existing);
    EXPECT_EQ(opened->filterIndex, 2);
}

// Each kind of dialog, asked with the folder `dir` where it takes one.
std::vector<std::pair<const char*, std::function<void(QtDialogs&)>>> everyDialog(
    const QTemporaryDir& dir) {
    // The lambdas capture `dir` by reference, so the list is usable only while that QTemporaryDir
    // lives.
    return {
        {"message box",
         [](QtDialogs& d) { d.msgBox("Error loading image", mb::Critical, "Error"); }},
        {"open dialog",
         [&](QtDialogs& d) {
             d.openFile({"Open", "All Files (*.*)|*.*", 1, "", dir.path().toStdString()});
         }},
        {"save dialog",
         [&](QtDialogs& d) {
             d.saveFile({"Save", "All Files (*.*)|*.*", 1, "", dir.path().toStdString()});
         }},
        {"colour dialog", [](QtDialogs& d) { d.chooseColour(0, 0); }},
        {"folder dialog",
         [&](QtDialogs& d) { d.chooseFolder("Folder", dir.path().toStdString()); }},
    };
}

TEST(QtDialogs, EveryDialogIsCentredOnTheWindowThatAsks) {
    enum class Owner { Active, Disabled, NotShownYet };
    // The asking window is either active, disabled, or never shown.
    const std::vector<std::pair<const char*, Owner>> owners = {
        {"active", Owner::Active},
        {"disabled", Owner::Disabled},
        {"not shown yet", Owner::NotShownYet}};
    QTemporaryDir dir;
    const auto asks = everyDialog(dir);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& [ownerName, owner] : owners) {
        for (const auto& [askName, ask] : asks) {
            SCOPED_TRACE(std::string(askName) + " of a window " + ownerName);
            // Away from the screen's centre, with room around it for the largest dialog.
            QMainWindow window;
            // A 260 by 180 window placed 70 left and 20 above the screen centre has its own centre
            // about 60 right and 70 below it. That Manhattan distance of 130 clears the check
            // below, so a dialog merely centred on the screen would fail.
            window.setGeometry(screen.center().x() - 70, screen.center().y() - 20, 260, 180);
            if (owner != Owner::NotShownYet) {
                window.show();
                window.activateWindow();
                QApplication::processEvents();
                ASSERT_EQ(QApplication::activeWindow(), &window);
            }
            // The disabled case checks that a dialog over a disabled window is still usable.
            window.setEnabled(owner != Owner::Disabled);
            QPoint centre;
            // Queued before the blocking call, so it runs in the dialog's modal loop, records the
            // dialog's centre and closes it.
            QTimer::singleShot(0, qApp, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                ASSERT_NE(dialog, nullptr);
                EXPECT_TRUE(dialog->isEnabled());
                centre = dialog->frameGeometry().center();
                dialog->close();
            });
            QtDialogs dialogs;
            ask(dialogs);
            // Frame geometry includes the window decorations, matching the dialog's frame centre.
            const QPoint expected = window.frameGeometry().center();
            ASSERT_GT((expected - screen.center()).manhattanLength(), 60);
            // Up to 4 pixels of rounding or decoration difference is allowed.
            EXPECT_LE((centre - expected).manhattanLength(), 4)
                << centre.x() << "," << centre.y() << " for " << expected.x() << ","
                << expected.y();
        }
    }
}

// Shows `window` active with two boxes, the second of them holding the focus.
void focusTheSecondBox(QWidget& window, QLineEdit*& second) {
    // The first box is parented to the window and is deleted with it.
    new QLineEdit(&window);
    second = new QLineEdit(&window);
    second->move(0, 40);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // A fatal assertion here only leaves this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(QApplication::activeWindow(), &window);
    second->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), second);
}

// Closed with Escape or a button, each dialog leaves its window active with the focus back on the
// control that had it: the next Tab goes on from there, not from the window's first control.
TEST(QtDialogs, EveryDialogGivesTheFocusBackToTheControlThatHadIt) {
    QTemporaryDir dir;
    for (const auto& [askName, ask] : everyDialog(dir)) {
        SCOPED_TRACE(askName);
        QWidget window;
        QLineEdit* second = nullptr;
        ASSERT_NO_FATAL_FAILURE(focusTheSecondBox(window, second));
        // Presses Escape on the dialog once the dialog's modal loop is running.
        QTimer::singleShot(0, qApp, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        QtDialogs dialogs;
        ask(dialogs);
        // Lets the reactivation of the window and the return of focus be delivered before the
        // checks.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

// A question asked as soon as a dialog has closed (the explorer asks before it takes the folder
// chosen) comes while the closed dialog has taken the program's active window with it and the
// window's own activation is still on its way: the window is active again after the question too.
TEST(QtDialogs, AQuestionRightAfterADialogGivesTheFocusBackToo) {
    QTemporaryDir dir;
    for (const auto& [askName, ask] : everyDialog(dir)) {
        SCOPED_TRACE(askName);
        QMainWindow window;
        QLineEdit* second = nullptr;
        ASSERT_NO_FATAL_FAILURE(focusTheSecondBox(window, second));
        // Escape closes each dialog as it comes up.
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        escape.start(0);
        QtDialogs dialogs;
        ask(dialogs);
        // The question comes before the window's own activation has been processed.
        dialogs.msgBox("Are you sure?", mb::YesNo | mb::Question, "Are you sure?");
        // Stopped before the checks so that it cannot press Escape on the restored window.
        escape.stop();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

}  // namespace
}  // namespace tess::qt
