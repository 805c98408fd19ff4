// Preview and delete of the explorer's main window. Both act on the exact file of the selected
// row, in the directory the row was scanned from; the delete only while that is still the page
// the list showed.
#include <QPushButton>
#include <cerrno>
#include <optional>

#include "explorer/ListedPage.h"
#include "platform/Files.h"
#include "platform/SetAside.h"
#include "windows/MosaicListModel.h"
#include "windows/PageRefusal.h"
#include "windows/ToolBarButton.h"
#include "windows/frmMain.h"

namespace tess::explorer {

namespace {

using refusal::quoted;

}  // namespace

void frmMain::Command8_Click() {
    const int R = selectedRow();
    if (R < 0)
        return;
    const ListRow& item = rows_->at(R);
    if (!FileExists(item.path())) {
        setStatus("Cannot find " + quoted(item.row.fileName));
        return;
    }
    // What the browser makes of the page is its own business, as with any document opened.
    (void)services_.shell.openFile(item.path());
}

void frmMain::Command9_Click() {
    // Shift is read as it is held now, at the command itself.
    const Qt::KeyboardModifiers held =
        keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    deleteSelected(held == Qt::ShiftModifier);
}

void frmMain::DeleteSelectedPermanently() {
    deleteSelected(true);
}

void frmMain::ListView1_KeyDown(int& KeyCode, int Shift) {
    if (KeyCode != 46)
        return;
    const int R = selectedRow();
    if (rows_->count() == 0 || R < 0)
        return;
    if (Shift == 1) {
        DeleteSelectedPermanently();
    } else {
        Command9_Click();
    }
    KeyCode = 0;
}

void frmMain::deleteSelected(bool permanently) {
    const int R = selectedRow();
    if (R < 0)
        return;
    const std::string path = rows_->at(R).path();
    const std::string fileName = rows_->at(R).row.fileName;
    const std::string name = quoted(fileName);
    const std::optional<PageStamp> listedPage = rows_->at(R).row.stamp;
    // Only the page the list showed is deleted: the name is checked before the question and
    // again just before each delete, since the user may answer long after.
    const auto tellIfNotListed = [&](const Result<std::string>& why) {
        if (why && *why == listed::kGone) {
            setStatus("Cannot find " + name);
            return false;
        }
        if (!why) {
            services_.dialogs.msgBox(quoted(path) + " cannot be deleted:\r\n" + why.error().reason,
                                     mb::OKOnly | mb::Exclamation, kDeleteTitle);
            return false;
        }
        if (!why->empty()) {
            setStatus("1 Mosaic Could Not Be Deleted: " + fileName + " (" + *why + ")");
            const std::string toDo = refusal::whatToDo(*why);
            services_.dialogs.msgBox(refusal::notDone(path, "deleted", *why) +
                                         ".\r\n\r\nIts mosaic stays in the list." +
                                         (toDo.empty() ? "" : " " + toDo),
                                     mb::OKOnly | mb::Exclamation, kDeleteTitle);
            return false;
        }
        return true;
    };
    const auto stillListed = [&](const std::string& at) {
        return tellIfNotListed(listed::check(at, listedPage));
    };
    // The page is taken from its name before the last check, so the file checked is the file
    // deleted: one that another program put at the name meanwhile is put back and left alone.
    bool gone = false;
    // The page could not be taken from its name, or not put back to it: no other delete is
    // offered, and the user is told why (and where the page is kept).
    bool notTaken = false;
    const auto deleteListed = [&](bool toTrash) -> std::optional<Status> {
        SetAside aside;
        if (beforeDeleteTakesPage)
            aside.setBeforeTake(beforeDeleteTakesPage);
        if (afterDeleteTakesPage)
            aside.setAfterTake(afterDeleteTakesPage);
        if (Status taken = aside.take(path); !taken) {
            if (aside.failedErrno() == ENOENT) {
                setStatus("Cannot find " + name);
                return std::nullopt;
            }
            // Where no folder can be made beside the page though its folder may be changed (a
            // full disk, where deleting is what the user needs most), the page checked just
            // before at its name is deleted there.
            if (aside.noFolder() && taken.error().code != errc::PermissionDenied) {
                Status deleted = services_.shell.deleteFile(path, toTrash);
                gone = !FileExists(path);
                return deleted;
            }
            notTaken = true;
            return taken;
        }
        // From here on the page is reached only through the folder it was moved into, held open:
        // another user who may rename entries beside it may swap that folder's name.
        if (beforeDeleteChecksPage)
            beforeDeleteChecksPage();
        // A file that is not the page goes back before the user is told.
        if (const Result<std::string> why = listed::checkTaken(aside, path, listedPage);
            !why || !why->empty()) {
            if (beforeDeletePutsPageBack)
                beforeDeletePutsPageBack();
            const Status back = aside.putBack();
            tellIfNotListed(why);
            if (!back)
                services_.dialogs.msgBox(
                    quoted(path) + " cannot be deleted:\r\n" + back.error().reason,
                    mb::OKOnly | mb::Exclamation, kDeleteTitle);
            return std::nullopt;
        }
        Status deleted =
            services_.shell.deleteMovedFile(aside.folderFd(), aside.name(), path, toTrash);
        gone = deleted && !aside.holds();
        // Whatever the shell left goes back to its name, before anything else is asked.
        if (aside.holds()) {
            if (beforeDeletePutsPageBack)
                beforeDeletePutsPageBack();
            if (Status back = aside.putBack(); !back) {
                notTaken = true;
                return back;
            }
        }
        return deleted;
    };
    if (!stillListed(path))
        return;
    const std::string question =
        permanently
            ? "Are you sure you want to delete " + name +
                  " for good?\r\n\r\nIt does not go to the trash and cannot be brought back."
            : "Are you sure you want to move " + name + " to the trash?";
    if (services_.dialogs.msgBox(question, mb::YesNo | mb::Question | mb::DefaultButton2,
                                 kDeleteTitle) != mb::Yes)
        return;
    if (!stillListed(path))
        return;

    std::optional<Status> deleted = deleteListed(!permanently);
    if (!deleted)
        return;
    if (!*deleted && !permanently && !notTaken && FileExists(path)) {
        // Without a trash the file would be gone for good: that takes the user's own word.
        const std::string fallback = name + " cannot be moved to the trash:\r\n" +
                                     deleted->error().reason +
                                     "\r\n\r\nDo you want to delete it for good instead?";
        if (services_.dialogs.msgBox(fallback, mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                                     kDeleteTitle) != mb::Yes)
            return;
        if (!stillListed(path))
            return;
        deleted = deleteListed(false);
        if (!deleted)
            return;
    }
    if (!*deleted) {
        services_.dialogs.msgBox(quoted(path) + " cannot be deleted:\r\n" + deleted->error().reason,
                                 mb::OKOnly | mb::Exclamation, kDeleteTitle);
        return;
    }
    // The row goes only once its page is gone.
    if (!gone)
        return;
    rows_->remove(R);
    if (rows_->count() == 0) {
        setEditButtons(false);
        return;
    }
    selectRow(R <= 1 ? 0 : R - 1);
}

}  // namespace tess::explorer
