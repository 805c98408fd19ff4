/*
 * Tests the main window's project save and load commands end to end: scripted dialogs supply the
 * paths, and each test then checks message boxes, controls, the shown picture and the recent-files
 * list. The fixture gives each test a "files" folder under its root. Each helper queues the dialog
 * answer first and then fires the command, because the command reads that answer when its dialog
 * opens. controls() joins everything a load may change into one string, so a refused load can be
 * compared with the window as it was before. Tests that limit memory skip where the address space
 * cannot be limited.
 */
#include <unistd.h>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ShellFixture.h"
#include "platform/Bmp.h"
#include "platform/PathWalk.h"
#include "platform/qt/QtPicture.h"
#include "platform/testing/AddressSpaceLimit.h"
#include "platform/testing/FreshRun.h"
#include "platform/testing/GifFixture.h"
#include "projects/FileEncoder.h"
#include "projects/ProjectFile.h"

namespace tess {
namespace {

// Reads the whole file as binary. A file that cannot be opened gives "<no file>" rather than "",
// so a missing file never compares equal to an empty one.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<no file>";
}

// Marks opposite corners with two distinct colours so a flipped, cropped or transposed picture
// compares unequal; marked(30, 20, c) sets (0, 0) and (29, 19). With a 1x1 picture the second mark
// overwrites the first.
Picture marked(int width, int height, Colour fill) {
    Picture picture(width, height, fill);
    picture.setPixel(0, 0, 0x123456);
    picture.setPixel(width - 1, height - 1, 0x654321);
    return picture;
}

// Encodes through Qt into memory at quality 90. A failed encode is only an EXPECT, so the test
// goes on with whatever bytes were written. The result is compared byte for byte with what a
// project stores for an unchanged picture.
std::string jpegOf(const Picture& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(toQImage(picture).save(&buffer, "JPEG", 90));
    return bytes.toStdString();
}

// The main window after its load, with a folder for pictures and projects beside the program.
class ProjectWindow : public ShellFixture {
  protected:
    // mkpath also creates any missing parents, so write() can create files in this folder from the
    // first test step on.
    ProjectWindow() : files(QDir(root.path()).filePath("files").toStdString()) {
        QDir().mkpath(QString::fromStdString(files));
    }

    // The ofstream is a temporary that closes at the end of its statement, so the bytes are
    // flushed before the path is returned.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = files + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The open answer must be queued before Command1_Click, which shows the open dialog and reads
    // it.
    void openPicture(frmMain& w, const std::string& path) {
        dialogs.answerOpen(path);
        w.Command1_Click();
    }
    // Queues the save answer, then triggers the menu action so the command runs exactly as a user
    // would start it.
    void save(frmMain& w, const std::string& path) {
        dialogs.answerSave(path);
        w.mnuSaveProj->trigger();
    }
    void load(frmMain& w, const std::string& path) {
        dialogs.answerOpen(path);
        w.mnuLoadProj->trigger();
    }

    // What a project load may change, in one text.
    static std::string controls(const frmMain& w) {
        // Fields are joined with "|" and the colour is written in decimal, so any single change to
        // these controls changes the string.
        return w.Text4->text().toStdString() + "|" + std::to_string(w.CommonDialog1.Color) + "|" +
               w.Combo1->currentText().toStdString() + "|" +
               std::to_string(w.Combo2->currentIndex()) + "|" +
               std::to_string(w.Combo3->currentIndex()) + "|" + w.Text3->text().toStdString() +
               "|" + w.Text1->text().toStdString() + "|" + w.Label6->text().toStdString();
    }

    // A project saved at files/keep.tpw, its bytes, and the recent files emptied: what a refused
    // save must leave as it is.
    std::string keptProject(frmMain& w) {
        // A successful save puts the project into PrevFiles[0], so the list is emptied afterwards
        // to let expectRefusedSave see that a refused save adds nothing.
        save(w, files + "/keep.tpw");
        w.PrevFiles = {};
        return bytesOf(files + "/keep.tpw");
    }

    // A save refused with its one message: the old project as it was, nothing recorded.
    void expectRefusedSave(const frmMain& w, const std::string& path, const std::string& before,
                           const std::string& reason) const {
        // An ASSERT here returns only from this helper, not from the test. The prompt is the path
        // line, a blank line, then the reason, and the file must keep its earlier bytes, so a
        // refused save has not truncated it.
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error saving TPW or TPF");
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "Error saving " + path + ".\r\n\r\n" + reason);
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_EQ(w.PrevFiles[0], "");
    }

    // After every command: nothing left locked or waiting.
    void expectUnlocked(const frmMain& w, const char* what) const {
        // Each check is labelled with `what`, so a failure names the command that left something
        // locked.
        EXPECT_TRUE(w.isEnabled()) << what;
        EXPECT_FALSE(state.ProgressLock) << what;
        EXPECT_FALSE(state.NoCSSDialog) << what;
        EXPECT_TRUE(w.mnuSaveProj->isEnabled()) << what;
        EXPECT_TRUE(w.mnuLoadProj->isEnabled()) << what;
        EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor) << what;
    }

    std::string files;
};

TEST_F(ProjectWindow, ASavedProjectLoadsBackWithEveryOptionAndThePicture) {
    auto w = openMain();
    const Picture picture = marked(30, 20, 0x00C08040);
    openPicture(*w, write("cat.bmp", encodeBmp24(picture)));
    // With the flag set, a save stores the shown picture rather than the bytes of the file it came
    // from, as the test of a loaded file below checks.
    state.ImageChanged = true;  // as after an effect
    w->selectComboIndex(w->Combo2, 6);
    w->selectComboIndex(w->Combo3, 4);
    // The custom CSS entry is restored from both its list text and the CSSSize and CSSUnit state,
    // so all three are set before the save.
    w->Combo1->setItemText(8, "CSS - Custom... (12px)");
    state.CSSSize = 12;
    state.CSSUnit = "px";
    w->Combo1->setCurrentIndex(8);
    // The title holds UTF-8 bytes for a non-ASCII letter, checking that it survives the save and
    // load unchanged.
    w->Text4->setText("My \xC3\xA9 title");
    w->CommonDialog1.Color = 0x00FF8000;
    // Mixed CRLF, CR and LF endings check that the custom text is stored exactly as typed, with no
    // line-ending conversion.
    w->Text3->setText("line one\r\nline two\rthree\n");
    w->Check1->setChecked(true);
    const std::string project = files + "/work.tpw";
    save(*w, project);
    ASSERT_EQ(dialogs.msgBoxes().size(), 0u);
    ASSERT_EQ(dialogs.saves().size(), 1u);
    EXPECT_EQ(dialogs.saves()[0].request.filter,
              "Tessaryn Project Workspace (*.tpw;*.tpf)|*.tpw;*.tpf");
    // The dialog filter and flags are compared exactly as the save request carries them.
    EXPECT_EQ(dialogs.saves()[0].request.flags, 133126);
    // A saved project begins with this 8-byte header; tests below decode only the body that
    // follows it.
    EXPECT_EQ(bytesOf(project).substr(0, 8), "TPF20053");
    EXPECT_EQ(w->PrevFiles[0], project);
    expectUnlocked(*w, "after the save");

    // Everything changes; the load brings it back.
    const Picture other = marked(12, 9, 0x00000000);
    openPicture(*w, write("other.bmp", encodeBmp24(other)));
    w->selectComboIndex(w->Combo2, 1);
    w->selectComboIndex(w->Combo3, 0);
    w->selectComboIndex(w->Combo1, 0);
    state.CSSSize = 60;
    state.CSSUnit = "%";
    w->Text4->setText("other");
    w->CommonDialog1.Color = 0;
    w->Text3->setText("other");
    w->Text2->setText("/elsewhere/out.html");
    w->Check1->setChecked(false);
    // The flag is recorded after the other picture opens, so the load can be shown to leave it
    // untouched.
    const bool imageChanged = state.ImageChanged;

    load(*w, project);
    ASSERT_EQ(dialogs.msgBoxes().size(), 0u);
    // opens().back() is the request of the most recent open dialog, the one the load showed.
    EXPECT_EQ(dialogs.opens().back().request.flags, 137220);
    EXPECT_EQ(w->srcPic->box().surface(), picture);
    EXPECT_EQ(w->Combo1->currentIndex(), 8);
    EXPECT_EQ(w->Combo1->currentText(), "CSS - Custom... (12px)");
    EXPECT_EQ(state.CSSSize, 12);
    EXPECT_EQ(state.CSSUnit, "px");
    EXPECT_EQ(w->Picture5->box().backColor(), 0x00FF8000);
    // The custom CSS settings are restored without opening the CSS dialog.
    EXPECT_EQ(w->cssDialog(), nullptr);
    EXPECT_EQ(w->Text4->text().toStdString(), "My \xC3\xA9 title");
    EXPECT_EQ(w->Combo2->currentIndex(), 6);
    EXPECT_EQ(w->Combo3->currentIndex(), 4);
    EXPECT_EQ(w->Text3->text().toStdString(), "line one\r\nline two\rthree\n");
    EXPECT_EQ(w->Text1->text().toStdString(), "Using Image From Tessaryn Project");
    // The size in the status label is that of the restored 30x20 picture, not of the 12x9 picture
    // shown before the load.
    EXPECT_EQ(w->Label6->text().toStdString(), "0x0 of 30x20 (Idle)");
    // The output path and the browser box stay as they are, and so does ImageChanged.
    EXPECT_EQ(w->Text2->text().toStdString(), "/elsewhere/out.html");
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(state.ImageChanged, imageChanged);
    expectUnlocked(*w, "after the load");

    // Undo brings back the picture shown before the load.
    w->mnuUndo_Click();
    EXPECT_EQ(w->srcPic->box().surface(), other);
    // Nothing of the work stays in the program folder but the undo file.
    for (const QString& name : QDir(QString::fromStdString(programFolder)).entryList(QDir::Files))
        EXPECT_TRUE(name.startsWith("~tesundo")) << name.toStdString();
}

TEST_F(ProjectWindow, TheDialogsStartFromTheNamesLastChosen) {
    auto w = openMain();
    const std::string project = files + "/a.tpw";
    save(*w, project);
    // The next save dialog returns cancel. Its request still records the name offered, which must
    // be the path of the first save.
    dialogs.cancelSave();
    w->mnuSaveProj->trigger();
    ASSERT_EQ(dialogs.saves().size(), 2u);
    EXPECT_EQ(dialogs.saves()[1].request.fileName, project);
    load(*w, project);
    dialogs.cancelOpen();
    // A cancelled open likewise shows no message, and the offered name is the project last loaded.
    w->mnuLoadProj->trigger();
    EXPECT_EQ(dialogs.opens().back().request.fileName, project);
    EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
    expectUnlocked(*w, "after the cancels");
}

TEST_F(ProjectWindow, ALoadedFileIsStoredAsItsOwnBytesUntilThePictureChanges) {
    auto w = openMain();
    const std::string jpeg = jpegOf(marked(16, 16, 0x00336699));
    openPicture(*w, write("photo.jpg", jpeg));
    // A file opened afresh leaves the flag cleared, so this first save should keep the JPEG's own
    // bytes.
    ASSERT_FALSE(state.ImageChanged);
    save(*w, files + "/unchanged.tpw");
    state.ImageChanged = true;
    save(*w, files + "/changed.tpw");
    // The bitmap of the shown picture is what changed.tpw should hold once the flag is set.
    const std::string flagged = encodeBmp24(w->srcPic->box().surface());
    // The JPEG loaded afresh, then a real effect: the flag comes from the effect's frame, and the
    // bitmap is the new picture.
    openPicture(*w, files + "/photo.jpg");
    ASSERT_FALSE(state.ImageChanged);
    // The effect itself sets the flag, unlike the manual setting above.
    w->mnuDarken_Click();
    ASSERT_TRUE(state.ImageChanged);
    save(*w, files + "/effect.tpw");
    ASSERT_EQ(dialogs.msgBoxes().size(), 0u);

    // readProject parses the saved bytes directly, so what each save stored is checked apart from
    // the window.
    Result<LoadedProject> unchanged = readProject(bytesOf(files + "/unchanged.tpw"));
    Result<LoadedProject> changed = readProject(bytesOf(files + "/changed.tpw"));
    Result<LoadedProject> effect = readProject(bytesOf(files + "/effect.tpw"));
    ASSERT_TRUE(unchanged.ok() && changed.ok() && effect.ok());
    EXPECT_TRUE(unchanged->picture == jpeg);
    EXPECT_EQ(changed->picture, flagged);
    EXPECT_EQ(effect->picture, encodeBmp24(w->srcPic->box().surface()));
    // The darkened picture differs from the one merely flagged, so the effect's bitmap is not just
    // a copy of the earlier one.
    EXPECT_NE(effect->picture, flagged);
}

TEST_F(ProjectWindow, TheProgressWindowShowsEachStepWithTheMainWindowLocked) {
    auto w = openMain();
    std::vector<std::string> steps;
    // Called on each event-pump pass while the commands run: it records both progress labels while
    // the progress window is loaded, adding " (enabled)" if the main window is enabled at that
    // moment.
    pump.setOnDoEvents([&] {
        if (w->progressWindow().isLoaded()) {
            const frmSLProj& f = w->progressWindow().form();
            steps.push_back(f.Label1->text().toStdString() + " " + f.Label3->text().toStdString() +
                            (w->isEnabled() ? " (enabled)" : ""));
        }
    });
    const std::string project = files + "/steps.tpw";
    save(*w, project);
    load(*w, project);
    pump.setOnDoEvents({});
    const std::vector<std::string> expected = {
        "Saving... Compiling data...",      "Saving... Processing image data...",
        "Saving... Compressing project...", "Saving... Cleaning up...",
        "Loading... Opening file...",       "Loading... Expanding project...",
        "Loading... Loading settings...",   "Loading... Loading custom text...",
        "Loading... Loading image data...", "Loading... Cleaning up...",
    };
    // No step carries " (enabled)", so the main window stays disabled at every step of both
    // commands.
    EXPECT_EQ(steps, expected);
    EXPECT_FALSE(w->progressWindow().isLoaded());
}

TEST_F(ProjectWindow, AFailedSaveSaysWhyAndLeavesTheOldProject) {
    auto w = openMain();
    const std::string project = files + "/keep.tpw";
    const std::string before = keptProject(*w);

    // 513 characters is one over the 512-character title limit, so the save is refused before
    // anything is written.
    w->Text4->setText(QString(513, 't'));
    save(*w, project);
    expectRefusedSave(*w, project, before, "The page title is longer than 512 characters.");

    // A folder that does not exist: the system's reason, the path named once.
    w->Text4->setText("ok");
    // The parent folder does not exist, so the reason is the system's ENOENT text plus a period,
    // and the path appears only in the first line.
    const std::string nowhere = files + "/missing/p.tpw";
    save(*w, nowhere);
    ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
    EXPECT_EQ(dialogs.msgBoxes()[1].prompt, "Error saving " + nowhere + ".\r\n\r\n" +
                                                std::generic_category().message(ENOENT) + ".");
    EXPECT_EQ(w->PrevFiles[0], "");
    // Only keep.tpw remains, so neither refused save left a partial or temporary file in the
    // folder.
    EXPECT_EQ(QDir(QString::fromStdString(files)).entryList(QDir::Files), QStringList{"keep.tpw"});
    expectUnlocked(*w, "after the failed saves");
}

TEST_F(ProjectWindow, ABadProjectIsRefusedAndChangesNothing) {
    auto w = openMain();
    // The lambda saves and returns the path, so `good` holds the bytes of a freshly saved, valid
    // project.
    const std::string good = bytesOf([&] {
        const std::string path = files + "/good.tpw";
        save(*w, path);
        return path;
    }());
    MosaicOptions options;
    options.Title = "from the bad file";
    options.FontSize = 3;
    options.Mode = 2;
    // A well-formed project whose picture bytes are no image, so every check passes until the
    // picture is read.
    const std::string noPicture = *writeProjectFile(options, "not a picture at all");
    std::string badCrc = good;
    // Flipping the low bit of body byte 12 leaves the length intact but breaks the check sum.
    badCrc[8 + 12] = static_cast<char>(badCrc[8 + 12] ^ 1);
    // 8 MiB of spaces is encoded behind the header. The eight body bytes from offset 4 are then
    // set so that only the first is non-zero, declaring a 100-byte body far smaller than the data
    // holds.
    std::string bomb = "TPF20053" + *EncodeFile(std::string(8 << 20, ' ')) + "\r\n";
    bomb[8 + 4] = 100;  // states 100 bytes of plain body
    for (int i = 1; i < 8; ++i)
        bomb[8 + 4 + i] = 0;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a picture", testing::gifFixture(1, 1, {0}), "The file is not a project."},
        {"empty", "", "The file is not a project."},
        {"cut short", good.substr(0, good.size() / 2), "The encoded data is cut short."},
        {"wrong check sum", badCrc, "The encoded data does not match its check sum."},
        {"decompression bomb", bomb, "The encoded data holds more than its stated length."},
        {"picture bytes that are no picture", noPicture, "The project's picture cannot be read"},
    };
    // Clears the records of the save above, so each case starts with no message box counted.
    dialogs.clearRecord();
    w->PrevFiles = {};
    const std::string before = controls(*w);
    const Picture shownBefore = w->srcPic->box().surface();
    for (const auto& c : cases) {
        const std::string path = write(std::string(c.name) + ".tpw", c.bytes);
        load(*w, path);
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u) << c.name;
        const auto& box = dialogs.msgBoxes()[0];
        EXPECT_EQ(box.title, "Error loading TPW or TPF") << c.name;
        EXPECT_EQ(box.style, mb::OKOnly | mb::Exclamation) << c.name;
        // rfind(..., 0) == 0 is a prefix test: the unreadable-picture reason may carry more text
        // after the expected words.
        EXPECT_EQ(box.prompt.rfind("Error loading " + path + ".\r\n\r\n" + c.reason, 0), 0u)
            << c.name << ": " << box.prompt;
        EXPECT_EQ(controls(*w), before) << c.name;
        EXPECT_EQ(w->srcPic->box().surface(), shownBefore) << c.name;
        // A refused load must not have made an undo file.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(inProgram("~tesundo.dat"))))
            << c.name;
        EXPECT_EQ(w->PrevFiles[0], "") << c.name;
        expectUnlocked(*w, c.name);
        dialogs.clearRecord();
    }
    // A folder is no project either.
    std::string folder = files;
    // Calls the loader directly with the folder path, without going through the open dialog.
    w->LoadTProject(folder);
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_NE(dialogs.msgBoxes()[0].prompt.find("is not a file"), std::string::npos);
}

// The first line of a failed save or load names the project file; the reason below it does not
// name it again, and keeps any other path it names (a link on the way).
TEST_F(ProjectWindow, AFailedSaveOrLoadNamesTheProjectFileOnce) {
    auto w = openMain();
    const std::string folder = files + "/a folder.tpw";
    QDir().mkpath(QString::fromStdString(folder));
    const std::string theirs = files + "/theirs";
    QDir().mkpath(QString::fromStdString(files + "/real"));
    // "theirs" is a symbolic link to the empty "real" folder, standing on the way to the save
    // path.
    std::filesystem::create_symlink(files + "/real", theirs);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        // lchown changes the owner of the link itself, not its target; only root may hand it to
        // another user.
        ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);
    }
    struct Case {
        const char* what;
        bool saves;
        std::string path;
        std::string reason;
        bool rootOnly = false;
    };
    // The system's reason, in the user's language.
    const std::string missing = std::generic_category().message(ENOENT) + ".";
    const std::vector<Case> cases = {
        {"a save into a missing folder", true, files + "/missing/p.tpw", missing},
        {"a save through another user's link on the way", true, theirs + "/p.tpw",
         "The symbolic link \"" + std::filesystem::canonical(files).string() +
             "/theirs\" belongs to another user (" + PathWalk::userName(65534) +
             "), so it was not followed.",
         true},
        {"a load of a missing file", false, files + "/none.tpw", missing},
        {"a load of a folder", false, folder, "It is not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without root the link keeps the test user's owner, so the refusal cannot arise.
        if (c.rootOnly && !asRoot) {
            continue;  // only root may give a link to another user
        }
        dialogs.clearRecord();
        std::string path = c.path;
        if (c.saves) {
            save(*w, path);
        } else {
            w->LoadTProject(path);
        }
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  std::string(c.saves ? "Error saving " : "Error loading ") + c.path + ".\r\n\r\n" +
                      c.reason);
        EXPECT_EQ(dialogs.msgBoxes()[0].title,
                  c.saves ? "Error saving TPW or TPF" : "Error loading TPW or TPF");
        expectUnlocked(*w, c.what);
    }
    // Nothing was written through the refused link into its target.
    EXPECT_TRUE(QDir(QString::fromStdString(files + "/real")).isEmpty());
}

// Without the memory for the custom text box's copy of a long custom text, the load is refused
// before anything changes.
TEST_F(ProjectWindow, ACustomTextBeyondTheMemoryRefusesTheLoadBeforeAnythingChanges) {
    auto w = openMain();
    MosaicOptions options;
    options.Title = "long text";
    // 32 MiB of custom text; the limit below leaves too little room for the text box's own copy of
    // it.
    options.CustomText = std::string(std::size_t{32} << 20, 'x');
    const std::string path =
        write("long.tpw", *writeProjectFile(options, encodeBmp24(marked(4, 4, 0x00FF00))));
    // Frees this test's copy before the limit is set, so it does not use up the headroom.
    options.CustomText.clear();
    dialogs.clearRecord();
    const std::string before = controls(*w);
    const Picture shownBefore = w->srcPic->box().surface();
    {
        // The load runs inside the limit object's block. A skip here returns from the whole test.
        testing::AddressSpaceLimit limit(std::size_t{80} << 20);
        if (!limit.active())
            GTEST_SKIP() << "the address space cannot be limited here";
        load(*w, path);
    }
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "Error loading " + path +
                  ".\r\n\r\nThere is not enough memory to load the project's custom text.");
    EXPECT_EQ(controls(*w), before);
    EXPECT_EQ(w->srcPic->box().surface(), shownBefore);
    expectUnlocked(*w, "after the refusal");
}

// Without the memory to make the file, the save says so and the old project stays; the work in
// the window is not lost to a crash.
TEST_F(ProjectWindow, ASaveBeyondTheMemoryIsRefusedAndKeepsTheOldProject) {
    auto w = openMain();
    const std::string project = files + "/keep.tpw";
    const std::string before = keptProject(*w);
    // The same 32 MiB text, now in the custom text box that the save must copy.
    w->Text3->setUtf8Text(std::string(std::size_t{32} << 20, 'x'));
    struct Case {
        const char* where;
        std::size_t headroom;
    };
    // The smaller headroom fails at the window's copy of the text; the larger one gets past it and
    // fails at the writer's copies.
    const Case cases[] = {
        {"the window's copy of the text", std::size_t{24} << 20},
        {"the writer's copies of it", std::size_t{80} << 20},
    };
    dialogs.clearRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The limit is a headroom above what the process has mapped: only in a run of this test
        // alone does that headroom stand for the same memory.
        const bool ran = testing::inFreshRun([&] {
            {
                testing::AddressSpaceLimit limit(c.headroom);
                if (!limit.active())
                    GTEST_SKIP();
                save(*w, project);
            }
            expectRefusedSave(*w, project, before,
                              "There is not enough memory to make the project.");
            // The text in the window keeps its full 32 MiB after the refusal.
            EXPECT_EQ(w->Text3->utf8Text().size(), std::size_t{32} << 20);
            expectUnlocked(*w, "after the refusal");
        });
        if (!ran)
            GTEST_SKIP() << "the address space cannot be limited here";
    }
}

// The window manager offers the close box of the disabled main window while a project is saved
// or loaded: the close is refused, the command ends as it would have, and the window closes
// afterwards with nothing of the program left behind.
TEST_F(ProjectWindow, AWindowClosedDuringASaveOrLoadStaysUntilItEnds) {
    auto w = openMain();
    const std::string project = files + "/p.tpw";
    w->Text4->setText("saved");
    save(*w, project);
    w->Text4->setText("changed");
    // The window is shown so that close() acts on a visible window, as the window manager's close
    // box would.
    w->show();
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "load");
        const QString step = saving ? "Compressing project..." : "Loading settings...";
        bool refused = false;
        // At the named step the callback tries to close the window; close() returns false when the
        // close is refused.
        pump.setOnDoEvents([&] {
            if (w->progressWindow().isLoaded() && w->progressWindow().form().Label3->text() == step)
                refused = !w->close();
        });
        if (saving)
            save(*w, files + "/q.tpw");
        else
            load(*w, project);
        pump.setOnDoEvents({});
        EXPECT_TRUE(refused);
        // The program has not ended and no message was shown; each command ran to its end.
        EXPECT_EQ(programEnds, 0);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
        expectUnlocked(*w, "after the command");
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(files + "/q.tpw")));
    // The load finished despite the close attempt, bringing back the saved title.
    EXPECT_EQ(w->Text4->text(), "saved");

    // With no command running the close is accepted, the program ends once, and no undo .dat file
    // stays behind.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(programEnds, 1);
    for (const QString& name : QDir(QString::fromStdString(programFolder)).entryList(QDir::Files))
        EXPECT_FALSE(name.startsWith("~tesundo") && name.endsWith(".dat")) << name.toStdString();
}

// A list without a selection is saved as -1 and comes back without one.
TEST_F(ProjectWindow, ListsWithoutASelectionLoadBackWithoutOne) {
    auto w = openMain();
    const Picture picture = marked(8, 6, 0x00C08040);
    openPicture(*w, write("cat.bmp", encodeBmp24(picture)));
    for (QComboBox* list : {w->Combo1, w->Combo2, w->Combo3})
        list->setCurrentIndex(-1);
    const std::string project = files + "/none.tpw";
    save(*w, project);
    ASSERT_EQ(dialogs.msgBoxes().size(), 0u);
    // Decodes the body after the 8-byte header to read the stored list indexes directly.
    const Result<std::string> plain = DecodeFile(std::string_view(bytesOf(project)).substr(8));
    ASSERT_TRUE(plain.ok()) << plain.error().reason;
    // Three two-character fields at the offsets used here must each read -1.
    EXPECT_EQ(plain->substr(791, 2) + plain->substr(803, 2) + plain->substr(807, 2), "-1-1-1");

    w->selectComboIndex(w->Combo1, 2);
    w->selectComboIndex(w->Combo2, 3);
    w->selectComboIndex(w->Combo3, 1);
    openPicture(*w, write("other.bmp", encodeBmp24(marked(5, 5, 0))));
    load(*w, project);
    // The streamed message is evaluated only when the assertion fails, so msgBoxes()[0] is read
    // only when a box exists.
    ASSERT_EQ(dialogs.msgBoxes().size(), 0u) << dialogs.msgBoxes()[0].prompt;
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->Combo2->currentIndex(), -1);
    EXPECT_EQ(w->Combo3->currentIndex(), -1);
    EXPECT_EQ(w->srcPic->box().surface(), picture);
    expectUnlocked(*w, "after the load");
}

TEST_F(ProjectWindow, ANewerProjectAsksFirstAndNoLeavesEverythingAsItWas) {
    auto w = openMain();
    MosaicOptions options;
    options.Title = "newer";
    options.FontSize = 1;
    std::string file = *writeProjectFile(options, encodeBmp24(marked(4, 4, 0)));
    // Replaces the 8-byte header so the project claims a newer version than the program reads.
    file.replace(0, 8, "TPF20054");
    const std::string path = write("newer.tpw", file);
    const std::string before = controls(*w);

    // The No answer is queued before the load asks its question.
    dialogs.answerMsgBox(mb::No);
    load(*w, path);
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Unsupported TPW or TPF Version");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::YesNo | mb::Question);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "This Tessaryn Project was created in a newer version of Tessaryn than you are "
              "currently running.\r\nThis project may not load correctly, do you wish to "
              "continue anyway?");
    EXPECT_EQ(controls(*w), before);
    expectUnlocked(*w, "after No");

    dialogs.answerMsgBox(mb::Yes);
    load(*w, path);
    // Only the question was added, not an error, and the load went ahead after Yes.
    EXPECT_EQ(dialogs.msgBoxes().size(), 2u);
    EXPECT_EQ(w->Text4->text(), "newer");
    expectUnlocked(*w, "after Yes");
}

TEST_F(ProjectWindow, TheCommandLineAndTheRecentFilesOpenProjects) {
    std::string path;
    {
        auto w = openMain();
        w->Text4->setText("from the command line");
        path = files + "/cmd.tpw";
        save(*w, path);
    }
    auto w = openMain({path});
    EXPECT_EQ(w->Text4->text(), "from the command line");
    EXPECT_EQ(w->Text1->text(), "Using Image From Tessaryn Project");
    EXPECT_EQ(w->PrevFiles[0], path);

    w->Text4->setText("changed");
    // Slot 0 of the recent files holds the project opened from the command line, and triggering it
    // loads it again.
    w->mnuPreviousFiles[0]->trigger();
    EXPECT_EQ(w->Text4->text(), "from the command line");
    EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
    expectUnlocked(*w, "after the recent file");
}

TEST_F(ProjectWindow, TheProgressWindowIsOwnedByTheMainWindowAndLocksItByTheFlag) {
    auto w = openMain();
    // The flag is set before showProgress, which disables the main window while the flag is set;
    // the window is enabled again only after the unload and the flag are both cleared.
    state.ProgressLock = true;
    w->showProgress("Saving...", "a.tpw", "Compiling data...");
    frmSLProj& f = w->progressWindow().form();
    EXPECT_EQ(f.parentWidget(), w.get());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(f.Label3->text(), "Compiling data...");
    w->progressWindow().unload();
    state.ProgressLock = false;
    EXPECT_TRUE(w->isEnabled());
}

}  // namespace
}  // namespace tess
