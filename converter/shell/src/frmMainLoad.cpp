/*
 * Builds the main window's start-up state in Form_Load as a long chain of steps, each wrapped by
 * runStep, so a step that throws a std::exception is dropped and the next one still runs. The
 * order matters in places. The option lists are filled with fixed defaults before LoadOptions
 * replaces them with stored values. The recent-file list is read before a project named on the
 * command line is loaded. SplitFX regroups the effects menu into column submenus, and only once.
 * Shut-down goes through close(): endSession keeps retrying until no effect holds the window, and
 * Form_Unload saves the window state, deletes the undo files and calls the endProgram hook if one
 * is set.
 */
#include "shell/frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <optional>

#include "engine/MosaicOptions.h"
#include "engine/PageFormat.h"
#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "shell/CommandLine.h"
#include "shell/OutputProposal.h"
#include "shell/ProgramVersion.h"
#include "shell/SharedFunctions.h"
#include "shell/StatusPanel.h"
#include "shell/StoredSettings.h"
#include "shell/WebCommands.h"
#include "workspace/PictureChange.h"
#include "workspace/PictureView.h"

// Start-up and shut-down: the load sequence, the stored options, the close.

namespace tess {

using qt::fromQ;
using qt::PictureBoxWidget;
using qt::toQ;

namespace {

// Runs one step of a sequence whose steps are independent: a step that fails is abandoned and the
// sequence goes on.
template <class Step>
void runStep(Step&& step) {
    // Only std::exception and its subclasses are swallowed; anything else thrown leaves the whole
    // sequence.
    try {
        step();
    } catch (const std::exception&) {
    }
}

// A menu caption as the menu shows it: access-key marks removed, "&&" as one "&".
QString shownCaption(QString caption) {
    // Trace for "Save && &Exit": the "&&" pair adds one '&' and skips the second, the lone '&'
    // before 'E' is dropped, giving "Save & Exit"; a trailing lone '&' also disappears.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += caption[i];
    }
    return shown;
}

}  // namespace

// The steps run in the order written; when a step fails, whatever it changed before throwing stays
// changed.
void frmMain::Form_Load() {
    runStep([&] { SplitFX(); });
    runStep([&] {
        // If both panels start out shown, parking HIDEABOUT returns early because HIDESET is still
        // visible; parking HIDESET then brings the tab control back.
        parkPanel(HIDEABOUT);
        parkPanel(HIDESET);
    });
    runStep([&] {
        if (!IsWin2000OrLater()) {
            mnuTrans->menuAction()->setVisible(false);
            mnuWLineBr->setVisible(false);
        }
    });
    runStep([&] {
        Label6->hide();
        // The status box is cleared and repainted while Label6 is hidden, before the idle status
        // text is written later in the sequence.
        picStatus->box().cls();
        picStatus->update();
        picStatHandler->show();
    });
    runStep([&] {
        CopyIsImage = true;
        mnuCopy->setEnabled(true);
    });
    runStep([&] {
        // Text after the tab shows in the menu's shortcut column; it only labels the item and
        // binds no key.
        mnuCopyImage->setText(mnuCopyImage->text() + "\tCtrl+C");
        mnuPasteImage->setText(mnuPasteImage->text() + "\tCtrl+V");
    });
    runStep([&] {
        // The viewport's back colour is a system colour, which has no inverse: the frame lines keep
        // their white.
        if (const std::optional<Colour> inverse = invertColor(Picture1->box().backColor())) {
            for (LineShape* line : {&Line6, &Line7, &Line8, &Line9})
                line->borderColor = *inverse;
        }
    });
    runStep([&] { mnuHidden->menuAction()->setVisible(false); });
    runStep([&] {
        // The scroll-bar thickness comes from the current style, so the layout follows the
        // platform's bar width rather than a fixed size.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, VScroll1);
        const ViewportLayout layout = viewportLayout(Picture1->width(), Picture1->height(), bar);
        auto place = [](QWidget* w, const ViewRect& r) {
            w->setGeometry(r.left, r.top, r.width, r.height);
        };
        place(VScroll1, layout.vScroll);
        place(HScroll1, layout.hScroll);
        place(Picture2, layout.corner);
        // The colour swatch sits at the top, flush against the left edge of the vertical scroll
        // bar.
        Picture5->move(layout.vScroll.left - Picture5->width(), 0);
        // The white frame follows the swatch: left, bottom, top and right edge.
        const int l = Picture5->x() - 1;
        const int r = Picture5->x() + Picture5->width();
        const int b = Picture5->height();
        Line6 = {l, 0, l, b + 1, Line6.borderColor, true};
        Line7 = {l, b, r, b, Line7.borderColor, true};
        Line8 = {l, 0, r, 0, Line8.borderColor, true};
        Line9 = {r - 1, 0, r - 1, b + 1, Line9.borderColor, true};
    });
    runStep([&] {
        // These CSS size defaults hold until a project or the CSS dialog changes them.
        state_.CSSSize = 60;
        state_.CSSUnit = "%";
        state_.ProgressLock = false;
    });
    runStep([&] { srcPic->box().setPicture(srcPic->box().image()); });
    runStep([&] {
        ApplyTooltipSetting(*this, services_.settings);
        // The panel behind the status controls shows their tooltip between them, so it goes with
        // theirs.
        if (TooltipsDisabled(services_.settings))
            statusBack->setToolTip({});
    });
    runStep([&] { setWindowTitle(toQ(" " + page::generatorBanner())); });
    runStep([&] {
        // outputProposal_ remembers that this path was proposed rather than typed; typing in Text2
        // or choosing a file makes it forget.
        outputProposal_.propose(proposeOutputPath(File1, services_.folders.data));
        Text2->setText(toQ(outputProposal_.proposed()));
    });
    runStep([&] { Text3->setText("tessaryn q4"); });
    runStep([&] {
        for (std::string_view text : MosaicOptions::kFontSizeTexts)
            Combo1->addItem(toQ(text));
        // selectComboIndex also runs each list's click handler. Index 0 of Combo1 opens no CSS
        // dialog. Index 2 of Combo2 turns the custom-text controls off. Combo3 takes its index
        // directly, with no handler.
        selectComboIndex(Combo1, 0);
        for (std::string_view text : MosaicOptions::kModeTexts)
            Combo2->addItem(toQ(text));
        selectComboIndex(Combo2, 2);
        for (std::string_view text : MosaicOptions::kSpacerTexts)
            Combo3->addItem(toQ(text));
        Combo3->setCurrentIndex(0);
    });
    runStep([&] {
        // Colour 0 is only the start value; LoadOptions replaces it with the stored BGColor.
        CommonDialog1.Color = 0;
        Picture5->box().setBackColor(CommonDialog1.Color);
        Picture5->update();
    });
    runStep([&] {
        Label5->setText(toQ(versionLabel()));
        Label5->adjustSize();
        // Label5 must be sized to its version text first, because the beta label is placed 4
        // pixels to the right of its new width.
        lblBetaStat->move(Label5->x() + Label5->width() + 4, lblBetaStat->y());
        lblBetaStat->setText(toQ(betaText()));
        lblBetaStat->adjustSize();
    });
    // Must come after the lists are filled, since it selects stored indices within them.
    runStep([&] { LoadOptions(); });
    runStep([&] {
        CheckGFXLib();
        CheckHelp();
        CheckExplorer();
    });
    runStep([&] {
        // With no primary screen, the window stays where it is. Example: on a 1920-wide screen at
        // x=0, an 800-wide window lands at x=560.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + area.width() / 2 - width() / 2,
                 area.y() + area.height() / 2 - height() / 2);
        }
    });
    runStep([&] {
        Label6->setText(toQ(idleStatusText(srcPic->box().width(), srcPic->box().height())));
    });
    runStep([&] {
        DrawImageEdges();
        UpdateScrollBars();
    });
    runStep([&] {
        // The mnuHBDR item gets its caption and is shown only when isBirthday accepts the clock's
        // current time.
        if (isBirthday(services_.clock.now())) {
            mnuHBDR->setText("Happy &Birthday Orvalt!");
            mnuHBDR->setVisible(true);
        }
    });
    runStep([&] {
        // Without a stored last-effect caption, the item and its separator line stay hidden.
        if (const std::optional<std::string> last =
                settings::lastEffectCaption(services_.settings)) {
            mnuLastFX->setText(toQ(*last));
            mnuLastFX->setVisible(true);
            mnuLineLFBreak->setVisible(true);
        }
    });
    runStep([&] { LoadSizePos(); });
    runStep([&] { statesRead_.take(statesKeptAtExit()); });
    runStep([&] {
        // A project path is used only when it is non-empty and the file exists; otherwise nothing
        // is loaded and no message is shown.
        CommandLine command = parseCommandLine(arguments_, FileExists);
        SpeedLog = command.speedLog;
        PreviousFiles("load");
        if (!command.projectPath.empty() && FileExists(command.projectPath)) {
            LoadTProject(command.projectPath);
        }
    });
    // Runs again so the scroll bars match the picture after the options, the window size and any
    // project have been applied.
    runStep([&] { UpdateScrollBars(); });
}

// With 38 items, the columns hold items 0–11, 12–23, 24–35 and 36–37. The early return makes a
// second call do nothing.
void frmMain::SplitFX() {
    // Qt menus cannot break into columns, so the items go into four column submenus of twelve,
    // each named after its first and last effect; the items themselves stay the same actions.
    if (!effectColumns.empty())
        return;
    const std::array<QAction*, 38> items = effectItems();
    constexpr std::size_t kPerColumn = 12;
    for (std::size_t first = 0; first < items.size(); first += kPerColumn) {
        // For first=36: min(48, 38) − 1 = 37, so the last column ends on the final item.
        const std::size_t last = std::min(first + kPerColumn, items.size()) - 1;
        const QString caption =
            shownCaption(items[first]->text()) + " - " + shownCaption(items[last]->text());
        auto* column = new QMenu(caption, mnuEffects);
        column->setObjectName(QString("mnuEffectsColumn%1").arg(first / kPerColumn + 1));
        for (std::size_t k = first; k <= last; ++k) {
            // The same QAction objects move into the column, so their connections and shortcuts
            // still work.
            mnuEffects->removeAction(items[k]);
            column->addAction(items[k]);
        }
        mnuEffects->addMenu(column);
        effectColumns.push_back(column);
    }
}

void frmMain::LoadOptions() {
    runStep([&] {
        // Only a stored "2" selects resampling; any other value, including a missing key, selects
        // resizing.
        const bool resample = settings::read(services_.settings, "SizeMode1", "1") == "2";
        mnuResample1->setChecked(resample);
        mnuHidResize1->setChecked(!resample);
    });
    runStep([&] {
        const bool resample = settings::read(services_.settings, "SizeMode2", "1") == "2";
        mnuResample2->setChecked(resample);
        mnuResize2->setChecked(!resample);
    });
    runStep([&] {
        selectComboIndex(
            Combo1, settings::listIndex(settings::read(services_.settings, "FontSize", "0"), 8, 0));
    });
    runStep([&] {
        selectComboIndex(
            Combo2, settings::listIndex(settings::read(services_.settings, "Mode", "3"), 7, 3));
        // Combo2_Click has already enabled these for index 0; this repeats it explicitly.
        if (Combo2->currentIndex() == 0) {
            Text3->setEnabled(true);
            Command4->setEnabled(true);
            Combo3->setEnabled(true);
        }
    });
    runStep([&] {
        // Combo3 is not one of the lists selectComboIndex dispatches for, so it is set directly
        // and no handler runs.
        Combo3->setCurrentIndex(
            settings::listIndex(settings::read(services_.settings, "Spacer", "0"), 5, 0));
    });
    // The box is ticked only when "0" is stored; the default "1" leaves it clear.
    runStep([&] { Check1->setChecked(settings::read(services_.settings, "Browser", "1") == "0"); });
    runStep([&] {
        const bool high = settings::read(services_.settings, "Priority", "0") == "1";
        mnuHighP->setChecked(high);
        mnuNormalP->setChecked(!high);
    });
    runStep([&] {
        CommonDialog1.Color =
            settings::backgroundColour(settings::read(services_.settings, "BGColor", "0"));
        Picture5->box().setBackColor(CommonDialog1.Color);
        Picture5->update();
    });
    runStep([&] {
        // The builder menu item appears only when a builder tool path comes back; its path is kept
        // in BuilderPath.
        if (std::optional<std::string> builder =
                settings::registerBuilderTool(services_.settings, services_.folders.program)) {
            mnuTGLBuilder->setVisible(true);
            BuilderPath = std::move(*builder);
        }
    });
    runStep([&] {
        // The index is bounded by the number of transparency items; no value means the current
        // transparency is left alone.
        const std::optional<int> index =
            settings::transparencyIndex(settings::read(services_.settings, "TransMode", "0"),
                                        static_cast<int>(mnuTransVal.size()));
        // The stored choice is applied; only the user's own choice is written back.
        if (index)
            applyTransparency(*index);
    });
}

void frmMain::mnuExit_Click() {
    close();
}

void frmMain::endSession() {
    // There is no retry limit: it keeps rescheduling every 20 ms until no effect is busy and the
    // window is enabled.
    if (effectBusy_ || !isEnabled()) {
        // What holds the window up ends by itself; there is no event to wait on for it.
        constexpr int kRetryMs = 20;
        QTimer::singleShot(kRetryMs, this, [this] { endSession(); });
        return;
    }
    close();
}

void frmMain::Form_Activate() {
    state_.MainActive = true;
}

void frmMain::Form_Unload() {
    // Separate steps, so the undo files are still deleted when saving the window state throws.
    runStep([&] { SaveWindowState(*this); });
    runStep([&] { undo_.deleteFiles(); });
    if (endProgram)
        endProgram();
}

void frmMain::changeEvent(QEvent* event) {
    // The base class handles the event first; MainActive is set only when the window gains
    // activation, not when it loses it.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

}  // namespace tess
