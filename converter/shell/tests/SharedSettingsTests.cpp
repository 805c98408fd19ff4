// Two converters over one settings file, and a settings file that cannot be written.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <functional>
#include <map>

#include "ShellFixture.h"
#include "platform/testing/MemorySettingsStore.h"

namespace tess {
namespace {

using SharedSettings = ShellFixture;

// The reason the in-memory store reports when it refuses a write; failuresTold counts only message
// boxes whose prompt is exactly this text, so other messages never count as settings failures.
const std::string kWhy =
    "Cannot write \"/home/u/.config/Tessaryn/Tessaryn32.ini\": Read-only file system";

// Gives the window an 8 by 8 picture so that an effect command has something to run on before the
// case checks what was stored.
void giveWorkingPicture(frmMain& w) {
    w.srcPic->box().setPicture(Picture(8, 8, 0x336699));
}

// Each case starts both converters from the same stored values and lets the user act only in the
// first. The first closes before the other, so the final file shows whether the other's later
// close kept the first converter's changes. A fresh converter must then show those values in its
// menu.
TEST_F(SharedSettings, AConverterStoresOnlyWhatItsUserChangedAndLeavesTheOthersChoices) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> before;  // the settings file at both starts
        std::function<void(frmMain&)> change;       // what the user does in the first converter
        // The keys expected in the file once both converters have closed; keys not listed here are
        // not checked.
        std::map<std::string, std::string> after;
    };
    const std::vector<Case> cases = {
        {"an effect applied",
         {},
         [](frmMain& w) {
             // With a picture present, Blur makes the repeat item name it, and the close stores
             // that caption with its leading blanks; the comparison is exact.
             giveWorkingPicture(w);
             w.mnuBlur_Click();
         },
         {{"LastFX", "   Last Effect: Blur"}}},
        {"a repeat item that names no effect, hidden by its click",
         {{"LastFX", "x"}},
         [](frmMain& w) { w.mnuLastFX_Click(); },
         {{"LastFX", ""}}},
        {"the window's place remembered",
         {},
         [](frmMain& w) { w.mnuRWSP->trigger(); },
         {{"WRemember", "True"}}},
        {"the window's place forgotten",
         {{"WRemember", "True"}},
         [](frmMain& w) { w.mnuRWSP->trigger(); },
         {{"WRemember", "False"}}},
        {"a transparency chosen",
         {{"TransMode", "0"}},
         [](frmMain& w) { w.mnuTransVal_Click(5); },
         {{"TransMode", "5"}}},
        {"the resize drawings chosen",
         {},
         [](frmMain& w) {
             // Each resize drawing has its own key, and both must read "2" after the close,
             // although the other converter read them unset at its load.
             w.mnuResample1_Click();
             w.mnuResample2_Click();
         },
         {{"SizeMode1", "2"}, {"SizeMode2", "2"}}},
    };
    for (const Case& c : cases) {
        // Clears the whole section, so that a key left by the previous case cannot pass as this
        // case's result or be read at this case's start.
        settings.remove("Tessaryn32", "Settings");
        // Written before either converter starts, so both read the same values at their load.
        for (const auto& [key, value] : c.before)
            store(key, value);
        auto first = openMain();
        // The other converter opens on the same config folder but with its own store object,
        // dialogs and state.
        auto other = openOtherMain();
        c.change(*first);
        first->close();
        // The other converter, left alone, shuts down later.
        other->window->close();
        // Only the listed keys are compared; the case name and the key appear in any failure
        // message.
        for (const auto& [key, value] : c.after)
            EXPECT_EQ(setting(key), value) << c.what << ": " << key;
        // The next converter offers what the first one left.
        auto next = openMain();
        // An empty stored caption must leave the repeat item hidden in the next converter, and any
        // text must show it.
        if (c.after.contains("LastFX")) {
            EXPECT_EQ(next->mnuLastFX->isVisible(), !c.after.at("LastFX").empty()) << c.what;
        }
        // Only the text "True" checks the menu item.
        if (c.after.contains("WRemember")) {
            EXPECT_EQ(next->mnuRWSP->isChecked(), c.after.at("WRemember") == "True") << c.what;
        }
        next->mnuLastFX->setVisible(false);
    }
}

// Each converter is moved to its own place, so the stored position shows which close wrote it.
// With the place remembered, the converter closed last stores its own position even though the
// other one closed earlier at a different place.
TEST_F(SharedSettings, TheLastConverterClosedLeavesItsPlaceWhileThePlaceIsRemembered) {
    store("WRemember", "True");
    auto first = openMain();
    auto other = openOtherMain();
    first->move(40, 30);
    other->window->move(140, 130);
    other->window->close();
    first->close();
    // Positions are stored as the window coordinate times 15: an x of 40 is stored as "600".
    EXPECT_EQ(setting("WX"), std::to_string(first->x() * 15));
    EXPECT_EQ(setting("WY"), std::to_string(first->y() * 15));

    // A converter that does not remember its place leaves the place another one stored.
    settings.remove("Tessaryn32", "Settings");
    // The section is now empty, so neither converter remembers its place at its load.
    first = openMain();
    other = openOtherMain();
    first->move(40, 30);
    // From the unset value, the trigger turns remembering on in the first converter only; the
    // other still has it off from its own load.
    first->mnuRWSP->trigger();
    first->close();
    other->window->move(140, 130);
    // The other converter, which does not remember its place, closes last; it must neither reset
    // WRemember nor replace the first converter's X.
    other->window->close();
    EXPECT_EQ(setting("WRemember"), "True");
    EXPECT_EQ(setting("WX"), std::to_string(first->x() * 15));
}

// A converter whose settings file stops taking writes once it has started: what it read stays,
// and every write that would change a value fails with the system's reason.
class UnwritableSettings : public ShellFixture {
  protected:
    // Uses the fixture's services, except for the settings store, which is the in-memory one so
    // that a test can make it refuse writes.
    UnwritableSettings()
        : unwritable{dialogs, memory, clock,     random,
                     pump,    shell,  clipboard, Folders::inOne(programFolder)} {}

    // The window loads while the store still takes writes, and the store refuses them with kWhy
    // only afterwards, so the load reads and writes normally.
    std::unique_ptr<frmMain> openUnwritable() {
        auto window = std::make_unique<frmMain>(unwritable, state, std::vector<std::string>{});
        window->endProgram = [this] { ++programEnds; };
        window->Form_Load();
        memory.refuseWrites(kWhy);
        return window;
    }
    std::string kept(const std::string& key) const {
        return memory.get("Tessaryn32", "Settings", key, "<none>");
    }
    // The settings failures told so far.
    int failuresTold() const {
        int told = 0;
        for (const auto& call : dialogs.msgBoxes()) {
            if (call.prompt == kWhy) {
                EXPECT_EQ(call.style, mb::OKOnly | mb::Exclamation);
                EXPECT_EQ(call.title, "tessaryn q4");
                ++told;
            }
        }
        return told;
    }

    // Declared before unwritable: members are built in declaration order, so this store exists
    // when the services are made from it.
    testing::MemorySettingsStore memory;
    Services unwritable;
};

// Runs the same Apply sequence with the program file present and then absent; the restart question
// appears only when the file exists.
TEST_F(UnwritableSettings, ApplySaysWhyNothingWasStoredAndAsksNoRestart) {
    for (const bool programThere : {true, false}) {
        // Creates or deletes the program file, so that a pass does not inherit the file state of
        // the pass before it.
        const std::string program = inProgram("Tessaryn");
        if (programThere)
            touch(program);
        else
            std::remove(program.c_str());
        // Lets writes through before the section is cleared and the dialog record is reset, so
        // each pass starts with an empty store.
        memory.refuseWrites("");
        memory.remove("Tessaryn32", "Settings");
        dialogs.clearRecord();
        auto w = openUnwritable();
        // Opens the settings panel and picks Combo5b's second entry, so Apply has a changed value
        // to write.
        w->mnuSettings_Click();
        w->selectComboIndex(w->Combo5b, 1);
        w->Combo5b_Click();

        // The first Apply fails: one message, which is the settings failure, no program started,
        // and Priority never written.
        w->Command1b_Click();
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u) << programThere;
        EXPECT_EQ(failuresTold(), 1) << programThere;
        EXPECT_TRUE(shell.started().empty());
        EXPECT_EQ(kept("Priority"), "<none>");
        // The panel stays as the user left it, ready for another Apply.
        EXPECT_FALSE(w->HIDESET->isHidden()) << programThere;
        EXPECT_TRUE(w->Command1b->isEnabled()) << programThere;
        EXPECT_EQ(w->Combo5b->currentIndex(), 1);

        // Each Apply the user presses is answered.
        w->Command1b_Click();
        EXPECT_EQ(failuresTold(), 2) << programThere;

        // Once the file takes writes again, Apply stores and offers the restart.
        memory.refuseWrites("");
        // The restart question comes only when the program file exists; the scripted No answers
        // it.
        if (programThere)
            dialogs.answerMsgBox(mb::No);
        w->Command1b_Click();
        // Combo5b's index 1 is stored as "1". The third message is the restart question, or a
        // plain box with the program's title when there is no program file.
        EXPECT_EQ(kept("Priority"), "1");
        ASSERT_EQ(dialogs.msgBoxes().size(), 3u);
        EXPECT_EQ(dialogs.msgBoxes()[2].title,
                  programThere ? "Restart tessaryn q4 now?" : "tessaryn q4");
        EXPECT_TRUE(w->HIDESET->isHidden());
    }
}

// Steps switch the store between refusing and accepting writes. A run of failed writes is told
// once, and only a write that succeeds lets the next failure be told again, which takes the count
// from 1 to 2.
TEST_F(UnwritableSettings, WritesTheConverterMakesOnItsOwnAreToldOnceUntilOneWorks) {
    std::map<char, std::string> path;
    // Creates four project files in the program folder, named a to d.
    for (char name : std::string("abcd")) {
        path[name] = inProgram(std::string(1, name) + ".tpw");
        touch(path[name]);
    }
    auto w = openUnwritable();
    struct Step {
        const char* what;
        bool writable;
        std::function<void()> act;
        int told;  // the failures told after it
    };
    const std::vector<Step> steps = {
        {"a project recorded", false, [&] { w->PreviousFilesArray(path['a']); }, 1},
        {"another project recorded", false, [&] { w->PreviousFilesArray(path['b']); }, 1},
        {"the place remembered", false, [&] { w->mnuRWSP->trigger(); }, 1},
        {"a transparency chosen", false, [&] { w->mnuTransVal_Click(3); }, 1},
        {"a project recorded in a writable file", true, [&] { w->PreviousFilesArray(path['c']); },
         1},
        {"a resize drawing chosen", false, [&] { w->mnuResample1_Click(); }, 2},
        {"a missing project leaves the list", false,
         [&] {
             std::remove(path['c'].c_str());
             w->mnuPreviousFiles_Click(0);
         },
         2},
    };
    for (const Step& step : steps) {
        // Each step sets the store just before it acts; an empty reason lets writes through.
        memory.refuseWrites(step.writable ? "" : kWhy);
        step.act();
        EXPECT_EQ(failuresTold(), step.told) << step.what;
    }
    // Only the write made while the store accepted writes was kept. The later removal of the
    // missing c from the list failed, so c is still the first recent file.
    EXPECT_EQ(kept("LastFile1"), path['c']);
    // Nothing of the failed choice was kept, and the load wrote nothing either.
    EXPECT_EQ(kept("TransMode"), "<none>");
}

// A close whose store refuses writes still ends the program once, and it tells the failure at most
// once however many values it had to store.
TEST_F(UnwritableSettings, AShutDownThatCannotStoreSaysSoOnce) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> before;
        std::function<void(frmMain&)> change;
        int told;
    };
    const std::vector<Case> cases = {
        {"a new repeat item and a remembered place",
         {{"WRemember", "True"}},
         [](frmMain& w) {
             giveWorkingPicture(w);
             w.mnuBlur_Click();
         },
         1},
        {"a remembered place alone", {{"WRemember", "True"}}, [](frmMain&) {}, 1},
        // Nothing to store, nothing lost: no message.
        {"nothing changed and no place remembered", {}, [](frmMain&) {}, 0},
    };
    for (const Case& c : cases) {
        // The starting values are saved while writes are allowed; openUnwritable refuses writes
        // only after the load has read them.
        memory.refuseWrites("");
        memory.remove("Tessaryn32", "Settings");
        for (const auto& [key, value] : c.before)
            memory.save("Tessaryn32", "Settings", key, value);
        dialogs.clearRecord();
        programEnds = 0;
        auto w = openUnwritable();
        c.change(*w);
        // close() must still succeed when nothing could be stored.
        EXPECT_TRUE(w->close()) << c.what;
        EXPECT_EQ(programEnds, 1) << c.what;
        EXPECT_EQ(failuresTold(), c.told) << c.what;
        // No message other than the settings failure appears.
        EXPECT_EQ(dialogs.msgBoxes().size(), static_cast<std::size_t>(c.told)) << c.what;
        // LastFX was never written, neither by the load nor by the refused close.
        EXPECT_EQ(kept("LastFX"), "<none>") << c.what;
    }
}

}  // namespace
}  // namespace tess
