// The directory list of the explorer's main window: the remembered directories, the folder
// picker and the question before the listed directory changes.
#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "explorer/MosaicScan.h"
#include "explorer/RememberedDirs.h"
#include "platform/Runtime.h"
#include "platform/qt/QtText.h"
#include "windows/MosaicListModel.h"
#include "windows/ToolBarButton.h"
#include "windows/frmMain.h"

namespace tess::explorer {

using qt::fromQ;
using qt::toQ;

namespace {

constexpr const char* kDirListApp = "Tessaryn32\\Explorer";

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string withoutSlash(std::string path) {
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

bool frmMain::isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), ec);
}

bool frmMain::isUsableDirectory(const std::string& entry) {
    if (!isDirectory(entry))
        return false;
    const Result<std::vector<std::string>> pages = listPages(entry);
    return pages.ok() && (!pages->empty() || SetAsideLeftovers::holdsAny(entry));
}

void frmMain::LoadDirList() {
    Combo1->clear();
    for (const std::string& entry :
         readRememberedDirs(services_.settings.get(kDirListApp, "MRU", "DirList", "")))
        Combo1->addItem(toQ(entry));
    Combo1->setCurrentIndex(0);
    Combo1_Click();
}

void frmMain::AddDirs(const std::string& sTheItem) {
    std::vector<std::string> entries;
    for (int i = 0; i < Combo1->count(); ++i)
        entries.push_back(fromQ(Combo1->itemText(i)));
    const std::vector<std::string> before = entries;
    // The directory the user chose becomes current, wherever it stands in the list.
    // The directory the list shows stays, so that a "No" to the change can make it current again.
    const std::size_t current =
        addRememberedDir(entries, sTheItem, rows_->count() > 0 ? ListedDir : std::string());
    dirsAdded_.push_back(sTheItem);
    if (entries != before) {
        Combo1->clear();
        for (const std::string& entry : entries)
            Combo1->addItem(toQ(entry));
    }
    Combo1->setCurrentIndex(static_cast<int>(current));
    ListedDirIndex = std::to_string(Combo1->findText(toQ(ListedDir), Qt::MatchExactly));
    Combo1_Click();
}

Status frmMain::storeDirList() {
    // Another explorer may have stored its directories since this one read the list: this
    // window's additions go, in their order, onto the list the settings file holds now.
    const std::string listed = rows_->count() > 0 ? ListedDir : std::string();
    return services_.settings.update(kDirListApp, [this, &listed](SettingsStore::Edit& now) {
        std::vector<std::string> entries = readRememberedDirs(now.get("MRU", "DirList", ""));
        for (const std::string& dir : dirsAdded_)
            addRememberedDir(entries, dir, listed);
        now.save("MRU", "DirList", storedRememberedDirs(entries));
    });
}

void frmMain::Combo1_Click() {
    const std::string entry = fromQ(Combo1->currentText());
    const bool usable = isUsableDirectory(entry);
    if (NoListYet) {
        Command2->setEnabled(usable);
        return;
    }
    // The list's rows belong to the directory they were scanned from, whichever entry now
    // shows it.
    if (rows_->count() > 0 && entry != ListedDir) {
        const int answer = services_.dialogs.msgBox(
            "You are about to change the selected mosaic directory.\r\n\r\nThis will clear the "
            "contents of the list and you will lose any unsaved changes!\r\n\r\nAre you sure "
            "you want to do this?",
            mb::YesNo | mb::Question | mb::DefaultButton2, "Are you sure?");
        if (answer != mb::Yes) {
            const int listed = Combo1->findText(toQ(ListedDir), Qt::MatchExactly);
            if (listed >= 0) {
                Combo1->setCurrentIndex(listed);
                ListedDirIndex = std::to_string(listed);
            }
            Command2->setEnabled(isUsableDirectory(fromQ(Combo1->currentText())));
            return;
        }
        Command2->setEnabled(usable);
        ListedDirIndex = std::to_string(Combo1->currentIndex());
        ListedDir = entry;
        rows_->clear();
        setEditButtons(false);
        return;
    }
    Command2->setEnabled(usable);
}

void frmMain::Command1_Click() {
    const std::string P = withSlash(fromQ(Combo1->currentText()));
    // A folder that exists opens the picker on itself; anything else opens it without a choice.
    const std::string start = isDirectory(P) ? withoutSlash(P) : std::string();
    const std::optional<std::string> R =
        services_.dialogs.chooseFolder("Please select your Tessaryn mosaic directory.", start);
    if (!R || R->empty())
        return;
    AddDirs(rt::trim(withSlash(*R)));
}

}  // namespace tess::explorer
