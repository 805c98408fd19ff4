// The editors and the saves of the explorer's main window: title, background colour and font
// size change only the selected row and mark it; the saves write marked rows into their pages.
#include <QPushButton>

#include "explorer/PageRewriter.h"
#include "platform/Runtime.h"
#include "platform/qt/FocusReturn.h"
#include "windows/MosaicListModel.h"
#include "windows/PageRefusal.h"
#include "windows/ToolBarButton.h"
#include "windows/frmFont.h"
#include "windows/frmMain.h"
#include "windows/frmTitle.h"

namespace tess::explorer {

// ---- Editors ----

void frmMain::Command4_Click() {
    const int R = selectedRow();
    // Each editor acts on the selected row only: an empty list or no selection returns before any
    // dialog opens.
    if (rows_->count() == 0 || R < 0)
        return;
    const qt::FocusReturn focus;
    frmTitle dialog(this, rows_->at(R).row.fileName, rows_->at(R).row.title);
    runModal(dialog);
    // newTitle() is empty after Cancel, and after Enter while the old title is unchanged, so the
    // row is left unmarked and the save buttons keep their state.
    if (!dialog.newTitle())
        return;
    // The edit is made on a copy of the row and handed back through update, with markChanged so
    // that the saves find it.
    ListRow item = rows_->at(R);
    item.row.title = *dialog.newTitle();
    item.row.markChanged();
    rows_->update(R, std::move(item));
    // An accepted edit turns on both saves: Command6 writes every marked row and Command7 only the
    // selected one.
    Command6->setEnabled(true);
    Command7->setEnabled(true);
}

void frmMain::Command3_Click() {
    const int R = selectedRow();
    // Without a selected row there is nothing the colour could go into.
    if (rows_->count() == 0 || R < 0)
        return;
    // A colour text that is no colour leaves the dialog at the colour it last showed.
    if (std::optional<Colour> shown = colourOfText(rows_->at(R).row.bgColor))
        CommonDialog1Color = *shown;
    // The picker opens on CommonDialog1Color, so a row whose text is no colour shows the colour
    // picked last, from any row.
    const std::optional<Colour> chosen = services_.dialogs.chooseColour(CommonDialog1Color, 1);
    if (!chosen)
        return;
    CommonDialog1Color = *chosen;
    // The new text is "#" followed by rt::hex2 of red, green and blue, in that order.
    const std::string T =
        "#" + rt::hex2(redOf(*chosen)) + rt::hex2(greenOf(*chosen)) + rt::hex2(blueOf(*chosen));
    // A colour whose text equals the row's own leaves the row unmarked and the save buttons as
    // they were.
    if (T == rows_->at(R).row.bgColor)
        return;
    ListRow item = rows_->at(R);
    item.row.bgColor = T;
    item.row.markChanged();
    rows_->update(R, std::move(item));
    Command6->setEnabled(true);
    Command7->setEnabled(true);
}

void frmMain::Command5_Click() {
    const int R = selectedRow();
    if (rows_->count() == 0 || R < 0)
        return;
    const qt::FocusReturn focus;
    // The dialog gets the window's shared state_; opening it resets the CSS size and unit held
    // there.
    frmFont dialog(this, state_, rows_->at(R).row.fileName, rows_->at(R).row.fontSize);
    runModal(dialog);
    // Only OK goes on; the row changes only when the dialog also gives a row text, such as "-1" or
    // "CSS - 75px".
    if (!dialog.okPressed())
        return;
    if (dialog.rowText()) {
        ListRow item = rows_->at(R);
        item.row.fontSize = *dialog.rowText();
        item.row.markChanged();
        rows_->update(R, std::move(item));
    }
    Command6->setEnabled(true);
    Command7->setEnabled(true);
}

// ---- Saves ----

bool frmMain::saveOneRow(int row, std::vector<SaveProblem>& problems) {
    // The model's row is replaced only after both early returns are passed, so a save that failed
    // or left something undone leaves the model's row as it was.
    ListRow item = rows_->at(row);
    const std::string name = item.row.fileName;
    Result<SaveReport> report = saveRow(item.path(), item.row);
    if (!report) {
        problems.push_back({name, report.error().reason, {}});
        return false;
    }
    // A non-empty left means the page was not written; its problem joins notDone with whatToDo's
    // advice, when there is any, and keeps left.
    if (!report->left.empty()) {
        const std::string toDo = refusal::whatToDo(report->left);
        problems.push_back({name,
                            refusal::notDone(item.path(), "saved", report->left) +
                                (toDo.empty() ? "" : ". " + toDo),
                            report->left});
        return false;
    }
    // The page was written, so the copy goes back even when some fields were refused below.
    rows_->update(row, item);
    if (report->allTaken())
        return true;
    // Each field the page refused becomes its own problem under the same file name, and the false
    // return keeps the file out of the saved count.
    for (const FieldOutcome& refused : report->fields) {
        if (!refused.taken) {
            problems.push_back({name,
                                refusal::quoted(item.path()) + " kept its " +
                                    std::string(fieldCaption(refused.field)) + ": " + refused.why,
                                {}});
        }
    }
    return false;
}

void frmMain::showSaveEnd(int saved, const std::vector<SaveProblem>& problems) {
    const std::string finished = "Finished Saving... (Saved " + std::to_string(saved) + " Files)";
    if (problems.empty()) {
        setStatus(saved > 0 ? finished : std::string("No Files To Save!"));
        return;
    }
    // The files that kept an edit, each with the reason when the whole file was left alone.
    std::string files;
    // Only neighbours are merged, and each saveOneRow call appends one file's problems together.
    // For example, problems for a.html, a.html and b.html give "a.html, b.html".
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (i > 0 && problems[i].fileName == problems[i - 1].fileName)
            continue;
        files += (files.empty() ? "" : ", ") + problems[i].fileName;
        if (!problems[i].why.empty())
            files += " (" + problems[i].why + ")";
    }
    // The count is of problems, not files: two refused fields in a.html give "2 Changes Could Not
    // Be Saved: a.html".
    setStatus(
        (saved > 0 ? finished + "; " : std::string()) + std::to_string(problems.size()) +
        (problems.size() == 1 ? " Change Could Not Be Saved: " : " Changes Could Not Be Saved: ") +
        files);
    std::string prompt = "These changes could not be saved:\r\n";
    for (const SaveProblem& p : problems)
        prompt += "\r\n" + p.text;
    prompt += "\r\n\r\nTheir mosaics stay marked as changed.";
    services_.dialogs.msgBox(prompt, mb::OKOnly | mb::Exclamation, "Error Saving Mosaic");
}

// Saves every marked row in list order, then turns off both save buttons, whatever the outcome.
void frmMain::Command6_Click() {
    if (rows_->count() == 0)
        return;
    int saved = 0;
    std::vector<SaveProblem> problems;
    for (int r = 0; r < rows_->count(); ++r) {
        if (!rows_->at(r).row.changed())
            continue;
        setStatus("Saving File \"" + rows_->at(r).row.fileName + "\"...");
        // A page that went away or was replaced meanwhile keeps its row marked, and is named.
        if (saveOneRow(r, problems))
            ++saved;
    }
    showSaveEnd(saved, problems);
    Command6->setEnabled(false);
    Command7->setEnabled(false);
}

// Saves only the selected row, and only when it is marked; Command6 is not touched here, so it
// stays on for other marked rows.
void frmMain::Command7_Click() {
    if (rows_->count() == 0)
        return;
    const int R = selectedRow();
    int saved = 0;
    std::vector<SaveProblem> problems;
    if (R >= 0 && rows_->at(R).row.changed()) {
        setStatus("Saving File \"" + rows_->at(R).row.fileName + "\"...");
        if (saveOneRow(R, problems))
            ++saved;
    }
    // Runs even when nothing was tried, which shows "No Files To Save!" for an unmarked or
    // unselected row.
    showSaveEnd(saved, problems);
    Command7->setEnabled(false);
    CheckUpdate();
}

}  // namespace tess::explorer
