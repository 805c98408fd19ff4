// Two explorers over one settings file, and a settings file that cannot be written.
#include <QCheckBox>
#include <QHeaderView>
#include <functional>
#include <map>

#include "ExplorerFixture.h"

namespace tess::explorer {
namespace {

using SharedSettings = ExplorerFixture;

const std::string kWhy =
    "Cannot write \"/home/u/.config/Tessaryn/Tessaryn32.ini\": Read-only file system";

// In each case two explorers start from the same stored values. Only the first is changed, and
// both are closed. The second close must not overwrite the first's changes with the values it
// started with.
TEST_F(SharedSettings, AnExplorerStoresOnlyWhatItsUserChangedAndLeavesTheOthersChoices) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> before;  // the settings file at both starts
        std::function<void(frmMain&)> change;       // what the user does in the first explorer
        std::map<std::string, std::string> after;
    };
    // Column clicks are one-based and stored keys are zero-based: clicking 3 stores SortKey 2.
    // Clicking the column that is already the sort key (5, stored 4) flips SortOrder instead.
    const std::vector<Case> cases = {
        {"grid lines hidden",
         {{"ShowGrid", "1"}},
         [](frmMain& w) { w.Check2->setChecked(false); },
         {{"ShowGrid", "0"}}},
        {"grid lines shown",
         {{"ShowGrid", "0"}},
         [](frmMain& w) { w.Check2->setChecked(true); },
         {{"ShowGrid", "1"}}},
        {"list headers no longer sized",
         {{"AutoColumn", "1"}},
         [](frmMain& w) { w.Check1->setChecked(false); },
         {{"AutoColumn", "0"}}},
        {"both boxes cleared",
         {},
         [](frmMain& w) {
             w.Check1->setChecked(false);
             w.Check2->setChecked(false);
         },
         {{"AutoColumn", "0"}, {"ShowGrid", "0"}}},
        {"another sort column",
         {{"SortKey", "0"}, {"SortOrder", "0"}},
         [](frmMain& w) { w.ListView1_ColumnClick(3); },
         {{"SortKey", "2"}, {"SortOrder", "0"}}},
        {"the sort order reversed",
         {{"SortKey", "4"}, {"SortOrder", "0"}},
         [](frmMain& w) { w.ListView1_ColumnClick(5); },
         {{"SortKey", "4"}, {"SortOrder", "1"}}},
        {"a column moved",
         {},
         [](frmMain& w) { w.ListView1->horizontalHeader()->moveSection(0, 5); },
         {{"Column1Order", "6"},
          {"Column2Order", "1"},
          {"Column3Order", "2"},
          {"Column4Order", "3"},
          {"Column5Order", "4"},
          {"Column6Order", "5"}}},
    };
    for (const Case& c : cases) {
        // The section is cleared so that each case starts from its own "before" values only.
        settings.remove("Tessaryn32", "Explorer");
        for (const auto& [key, value] : c.before)
            settings.save("Tessaryn32", "Explorer", key, value);
        auto first = openMain();
        auto other = openMain();
        for (frmMain* w : {first.get(), other.get()})
            w->show();
        QCoreApplication::processEvents();
        c.change(*first);
        // The first explorer's close stores its change. The other's close comes after it, and the
        // later check shows the change survived.
        EXPECT_TRUE(first->close()) << c.what;
        // The other explorer, left alone, shuts down later.
        EXPECT_TRUE(other->close()) << c.what;
        for (const auto& [key, value] : c.after)
            EXPECT_EQ(stored(key), value) << c.what << ": " << key;
    }
}

TEST_F(SharedSettings, AShutDownThatCannotStoreSaysSoOnce) {
    const std::string other = root.path() + "/Other/";
    std::filesystem::create_directories(other);
    writePage("Image1.html", "One", 0, 0, other);
    struct Case {
        const char* what;
        std::function<void(frmMain&)> change;
        bool told;
    };
    const std::vector<Case> cases = {
        {"choices and a folder",
         [&](frmMain& w) {
             w.Check2->setChecked(false);
             w.ListView1_ColumnClick(2);
             w.ListView1->horizontalHeader()->moveSection(1, 4);
             w.AddDirs(other);
         },
         true},
        {"a folder alone", [&](frmMain& w) { w.AddDirs(other); }, true},
        {"a choice alone", [](frmMain& w) { w.Check1->setChecked(false); }, true},
        // Nothing to store, nothing lost: no message.
        {"nothing changed", [](frmMain&) {}, false},
    };
    for (const Case& c : cases) {
        settings.refuseWrites("");
        settings.remove("Tessaryn32", "Explorer");
        rememberDirs(pages);
        dialogs.clearRecord();
        programEnds = 0;
        auto w = openMain();
        // Writes are refused only after the window has opened, so that only the stores at
        // shut-down fail.
        settings.refuseWrites(kWhy);
        c.change(*w);
        if (c.told)
            dialogs.answerMsgBox(mb::OK);
        EXPECT_TRUE(w->close()) << c.what;
        EXPECT_EQ(programEnds, 1) << c.what;
        // Exactly one message, even in the first case, where a choice, the sort, a column and a
        // folder all fail to be stored.
        ASSERT_EQ(dialogs.msgBoxes().size(), c.told ? 1u : 0u) << c.what;
        if (c.told) {
            EXPECT_EQ(dialogs.msgBoxes()[0].prompt, kWhy);
            EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::OKOnly | mb::Exclamation);
            EXPECT_EQ(dialogs.msgBoxes()[0].title, "Tessaryn Mosaic Explorer");
        }
        // The folder list still holds only pages: the folder added by AddDirs(other) was never
        // stored.
        EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList"), pages) << c.what;
        EXPECT_EQ(stored("ShowGrid"), "<none>") << c.what;
    }
}

}  // namespace
}  // namespace tess::explorer
