/*
 * Saves the working picture and mosaic settings as a project file, and loads such a file back into
 * the window's controls and picture. A save and a load both raise the state's progress lock and
 * show one shared progress window, which is built once and kept. A scope guard takes the window
 * down and clears the lock however the work ends. A save builds the whole file in memory before
 * writing it. A load reads, version-checks and decodes everything before changing any control.
 * Either one that succeeds adds its path to the recent-files list.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <new>
#include <optional>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/qt/PictureFile.h"
#include "platform/qt/QtText.h"
#include "projects/ProjectFile.h"
#include "projects/qt/ProjectPicture.h"
#include "shell/Hourglass.h"
#include "shell/SharedFunctions.h"
#include "shell/frmFX.h"
#include "shell/frmMain.h"
#include "workspace/Loading.h"
#include "workspace/PictureChange.h"

// Project files: the save and open commands, the reader behind them, the recent files and the
// command line, and the progress window they share with the effects and the graphics library.

namespace tess {

using qt::fromQ;
using qt::toQ;

namespace {

// The filter has the form description, then a bar, then the patterns, so both extensions show in
// the one filter.
constexpr std::string_view kProjectFilter = "Tessaryn Project Workspace (*.tpw;*.tpf)|*.tpw;*.tpf";
// Overwrite prompt, hide read-only, path must exist, no network button.
constexpr int kSaveProjectFlags = 133126;
// Hide read-only, path and file must exist, no network button.
constexpr int kOpenProjectFlags = 137220;
// After a load this replaces Text1's path; a later save passes Text1's text and
// state_.ImageChanged to projectPictureFile.
constexpr std::string_view kProjectSourceLine = "Using Image From Tessaryn Project";

// Shared by the read, version and decode failures, so each load failure shows the same title and
// the same layout.
void showLoadError(Dialogs& dialogs, const std::string& path, const std::string& reason) {
    dialogs.msgBox("Error loading " + path + ".\r\n\r\n" + reasonAt(path, reason),
                   mb::OKOnly | mb::Exclamation, "Error loading TPW or TPF");
}

}  // namespace

void frmMain::connectProjects() {
    connect(mnuLoadProj, &QAction::triggered, this, [this] { mnuLoadProj_Click(); });
    connect(mnuSaveProj, &QAction::triggered, this, [this] { mnuSaveProj_Click(); });
}

// Built on first use and kept in progress_, so every later call returns the same window. The links
// give it pointers into state_ rather than copies, so it sees each change to the two lock flags.
ProgressWindow& frmMain::progressWindow() {
    if (!progress_) {
        ProgressWindowLinks links;
        links.ProgressLock = &state_.ProgressLock;
        links.ProgressLockFX = &state_.ProgressLockFX;
        links.mainWindow = [this] { return static_cast<QWidget*>(this); };
        // Only an open dialog: the progress window never loads one of its own.
        links.effectsDialog = [this] { return static_cast<QWidget*>(loadedEffectsDialog()); };
        links.applyTransparency = [this](QWidget& window) { ApplyTransparency(window, state_); };
        links.pump = &services_.pump;
        progress_ = std::make_unique<ProgressWindow>(std::move(links));
    }
    return *progress_;
}

void frmMain::showProgress(const std::string& action, const std::string& subject,
                           const std::string& step, QWidget* owner) {
    ProgressWindow& progress = progressWindow();
    progress.setLines(action, subject, step);
    // With no owner given, the main window owns the progress window.
    progress.show(owner ? *owner : *this);
}

void frmMain::mnuSaveProj_Click() {
    Hourglass hourglass(*this);
    CMDialog1.Filter = std::string(kProjectFilter);
    CMDialog1.Flags = kSaveProjectFlags;
    CMDialog1.FileName = ProjectSavePath;
    if (!CMDialog1.ShowSave(services_.dialogs))
        return;
    // The chosen name becomes the default for the next save dialog.
    ProjectSavePath = CMDialog1.FileName;
    const std::string path = ProjectSavePath;

    // The whole file is made in memory and takes the old one's place only once it is complete,
    // so a failure leaves an existing project as it was.
    Status saved;
    {
        // The lock and the disabled menu item hold until the guard runs at the end of the block,
        // whether that comes by reaching its end or by an exception. The guard then ends with one
        // turn of the event loop.
        state_.ProgressLock = true;
        mnuSaveProj->setEnabled(false);
        const auto end = qScopeGuard([this] {
            progressWindow().unload();
            mnuSaveProj->setEnabled(true);
            state_.ProgressLock = false;
            services_.pump.doEvents();
        });
        showProgress("Saving...", ShortFileName(path), "Compiling data...");
        ProgressWindow& progress = progressWindow();
        // A copy of a long custom text or a large picture may find no memory: the save is refused
        // and the work in the window stays.
        Result<std::string> file = std::string();
        try {
            MosaicOptions options = mosaicOptionsFromControls();
            // The second argument is the fraction of the day gone by. For example, at noon 43200 /
            // 86400.0 gives 0.5.
            options.OutputPath = projectOutputPath(options.OutputPath,
                                                   services_.clock.secondsSinceMidnight() / 86400.0,
                                                   services_.random.next());
            progress.step("Processing image data...");
            const std::string picture =
                projectPictureFile(state_.ImageChanged, fromQ(Text1->text()),
                                   srcPic->box().surface(), kWorkingPictureBackColour);
            progress.step("Compressing project...");
            file = writeProjectFile(options, picture);
        } catch (const std::bad_alloc&) {
            file = Error{errc::OutOfMemory, std::string(project::kNoMemoryToWrite)};
        }
        progress.step("Cleaning up...");
        // A failed build carries its error straight into saved, and only a built file reaches
        // writeFileAtomic.
        saved = file ? writeFileAtomic(path, *file) : Status(file.error());
    }
    // The hourglass ends before any message box opens.
    hourglass.restore();
    if (!saved) {
        services_.dialogs.msgBox(
            "Error saving " + path + ".\r\n\r\n" + reasonAt(path, saved.error().reason),
            mb::OKOnly | mb::Exclamation, "Error saving TPW or TPF");
        return;
    }
    // Only a save that succeeded enters the recent list.
    PreviousFilesArray(path);
}

void frmMain::mnuLoadProj_Click() {
    CMDialog1.Filter = std::string(kProjectFilter);
    CMDialog1.Flags = kOpenProjectFlags;
    CMDialog1.FileName = ProjectOpenPath;
    if (!CMDialog1.ShowOpen(services_.dialogs))
        return;
    ProjectOpenPath = CMDialog1.FileName;
    // The guard re-enables the item on every way out of this method, returns and exceptions alike.
    mnuLoadProj->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { mnuLoadProj->setEnabled(true); });
    LoadTProject(ProjectOpenPath);
}

void frmMain::LoadTProject(std::string& path) {
    // A mosaic run reads the picture and the options until it ends.
    if (!mosaicIdle())
        return;
    Hourglass hourglass(*this);
    Result<std::string> file = readProjectFile(path);
    // A file that could not be read passes its error on as the version's error, so one check and
    // one message cover both failures.
    Result<int> version = file ? readProjectVersion(*file) : Result<int>(file.error());
    if (!version) {
        hourglass.restore();
        showLoadError(services_.dialogs, path, version.error().reason);
        return;
    }
    // Only a newer file asks first. For example, with kVersion 3, a file of version 4 asks, while
    // versions 3 and below load without a question.
    if (project::kVersion < *version) {
        const int answer = services_.dialogs.msgBox(
            "This Tessaryn Project was created in a newer version of Tessaryn than you are "
            "currently running.\r\nThis project may not load correctly, do you wish to continue "
            "anyway?",
            mb::YesNo | mb::Question, "Unsupported TPW or TPF Version");
        // Any answer other than No goes on with the load.
        if (answer == mb::No)
            return;
    }

    // Everything is read and checked, the picture decoded included, before anything changes.
    std::optional<LoadedProject> loaded;
    std::optional<Picture> picture;
    std::string customText;
    std::string failure;
    {
        // Unlike a save, this does not disable a menu item here; both callers disable mnuLoadProj
        // themselves.
        state_.ProgressLock = true;
        const auto end = qScopeGuard([this] {
            progressWindow().unload();
            state_.ProgressLock = false;
        });
        showProgress("Loading...", ShortFileName(path), "Opening file...");
        ProgressWindow& progress = progressWindow();
        progress.step("Expanding project...");
        // The next two steps only change the window's text, because readProject has already read
        // the settings and the custom text.
        Result<LoadedProject> read = readProject(*file);
        progress.step("Loading settings...");
        progress.step("Loading custom text...");
        // Each failing stage (read, decode, memory) leaves loaded empty and puts its own reason in
        // failure.
        if (read) {
            progress.step("Loading image data...");
            Result<Picture> decoded = decodePicture(read->picture, kWorkingPictureBackColour);
            if (decoded) {
                try {
                    // The memory for the custom text box's document is found before anything
                    // changes.
                    qt::MultiLineTextBox::checkRoomFor(read->options.CustomText);
                    // The moves come only after checkRoomFor returns, so a throw leaves
                    // customText, loaded and picture all still empty.
                    customText = std::move(read->options.CustomText);
                    loaded = std::move(read).value();
                    picture = std::move(decoded).value();
                } catch (const std::bad_alloc&) {
                    failure = "There is not enough memory to load the project's custom text.";
                }
            } else {
                failure = "The project's picture cannot be read: " + decoded.error().reason;
            }
        } else {
            failure = read.error().reason;
        }
        // Controls change only when all three stages succeeded, so a failed load leaves the window
        // as it was.
        if (loaded) {
            const MosaicOptions& o = loaded->options;
            Text4->setText(toQ(o.Title));
            CommonDialog1.Color = o.BGColor;
            Picture5->box().setBackColor(o.BGColor);
            Picture5->update();
            // Index 8 takes the custom CSS path: the last combo item is replaced by one that
            // carries the stored size. For example, 12 with "px" gives "CSS - Custom... (12px)".
            // NoCSSDialog is true only while the combo changes, and the guard clears it when the
            // branch ends.
            if (o.FontSize == 8) {
                state_.NoCSSDialog = true;
                const auto allowDialog = qScopeGuard([this] { state_.NoCSSDialog = false; });
                state_.CSSSize = o.CSSSize;
                state_.CSSUnit = o.CSSUnit;
                Combo1->removeItem(Combo1->count() - 1);
                Combo1->addItem(
                    toQ("CSS - Custom... (" + std::to_string(o.CSSSize) + o.CSSUnit + ")"));
                selectComboIndex(Combo1, Combo1->count() - 1);
            } else {
                selectComboIndex(Combo1, o.FontSize);
            }
            selectComboIndex(Combo3, o.Spacer);
            selectComboIndex(Combo2, o.Mode);
            Text3->setUtf8Text(std::move(customText));

            // SaveUndoData is called before setPicture, so what it saves is the picture as it
            // stood before the load.
            SaveUndoData();
            srcPic->box().setPicture(std::move(*picture));
            fitSrcPic();
            srcPic->update();
            progress.step("Cleaning up...");
            Text1->setText(toQ(kProjectSourceLine));
            Label6->setText(toQ(idleStatusText(srcPic->box().width(), srcPic->box().height())));
            DrawImageEdges();
            UpdateScrollBars();
        }
    }
    // The error is shown only after the guard has unloaded the progress window and cleared the
    // lock.
    hourglass.restore();
    if (!loaded) {
        showLoadError(services_.dialogs, path, failure);
        return;
    }
    // A successful load enters the recent list and then runs one turn of the event loop.
    PreviousFilesArray(path);
    services_.pump.doEvents();
}

}  // namespace tess
