#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>

#include "ShellFixture.h"
#include "platform/AbandonedFiles.h"
#include "platform/Text.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FilesIn.h"
#include "shell/OutputProposal.h"

namespace tess {
namespace {

// Main windows of one program folder with a "Mosaics" folder, as two converters of one user
// started side by side see it; each window's pages carry its own title.
class ProposedName : public ShellFixture {
  protected:
    ProposedName() { QDir().mkpath(QString::fromStdString(inProgram("Mosaics"))); }

    std::unique_ptr<frmMain> openWindow(const std::string& title) {
        auto window = openMain();
        window->srcPic->box().setPicture(Picture(2, 3, 0x3366CC));
        window->srcPic->resize(2, 3);
        window->Text4->setText(QString::fromStdString(title));
        window->Check1->setChecked(false);
        return window;
    }
    // An emptied "Mosaics" folder and a window that proposes its first name.
    std::unique_ptr<frmMain> openWindowOnEmptyFolder(const std::string& title) {
        QDir(QString::fromStdString(inProgram("Mosaics"))).removeRecursively();
        QDir().mkpath(QString::fromStdString(inProgram("Mosaics")));
        return openWindow(title);
    }
    std::string mosaic(const std::string& name) const { return inProgram("Mosaics/" + name); }
    // The user types the first name over another file at it: the window's run writes over it.
    void typeNameOfAnotherFile(frmMain& w) {
        touch(mosaic("Image1.html"));
        w.Text2->clear();
        QTest::keyClicks(w.Text2, QString::fromStdString(mosaic("Image1.html")));
    }
    // The title of the page at `name`; "<none>" where nothing is, "<other>" for another file.
    std::string titleAt(const std::string& name) const {
        Result<std::string> bytes = readFileBytes(mosaic(name));
        if (!bytes)
            return "<none>";
        const std::size_t open = bytes->find("<title>");
        const std::size_t close = bytes->find("</title>");
        if (open == std::string::npos || close == std::string::npos)
            return "<other>";
        return bytes->substr(open + 7, close - open - 7);
    }
    static std::string filename(const frmMain& w) { return w.Text2->text().toStdString(); }
    void expectPages(const std::vector<std::pair<std::string, std::string>>& pages) const {
        std::vector<std::string> names;
        for (const QString& name :
             QDir(QString::fromStdString(inProgram("Mosaics")))
                 .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            names.push_back(name.toStdString());
        std::vector<std::string> expected;
        for (const auto& [name, title] : pages) {
            expected.push_back(name);
            EXPECT_EQ(titleAt(name), title) << name;
        }
        EXPECT_EQ(names, expected);
    }
    // The run's page went to `writtenTo`, which "Filename:" shows, and the folder holds `pages`;
    // the next run writes over the window's own page there.
    void expectWrittenTo(frmMain& w, const std::string& writtenTo,
                         const std::vector<std::pair<std::string, std::string>>& pages) {
        EXPECT_EQ(filename(w), mosaic(writtenTo));
        expectPages(pages);
        w.Text4->setText("Mine again");
        w.Command2->click();
        EXPECT_EQ(filename(w), mosaic(writtenTo));
        EXPECT_EQ(titleAt(writtenTo), "Mine again");
    }
};

TEST_F(ProposedName, TwoWindowsCreatingPagesUnderTheirProposalsKeepEachOthersPages) {
    auto first = openWindow("First");
    auto second = openWindow("Second");
    auto toClipboard = openWindow("Clipboard");
    toClipboard->Check3->setChecked(true);
    ASSERT_EQ(filename(*first), mosaic("Image1.html"));
    ASSERT_EQ(filename(*second), mosaic("Image1.html"));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        first->Command2->click();
        second->Command2->click();
        // Each window writes over its own page, the next free number once taken.
        EXPECT_EQ(filename(*first), mosaic("Image1.html"));
        EXPECT_EQ(filename(*second), mosaic("Image2.html"));
        expectPages({{"Image1.html", "First"}, {"Image2.html", "Second"}});
    }
    EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
    // A clipboard run writes no file: its name stays as it was proposed.
    toClipboard->Command2->click();
    EXPECT_EQ(filename(*toClipboard), mosaic("Image1.html"));
    expectPages({{"Image1.html", "First"}, {"Image2.html", "Second"}});
}

TEST_F(ProposedName, WindowsRunningAtTheSameTimeTakeDifferentNumbers) {
    auto first = openWindow("First");
    auto second = openWindow("Second");
    // The second window's run starts and ends while the first one's yields after its first row.
    bool pressed = false;
    pump.setOnDoEvents([&] {
        if (!pressed && first->Command2->text() == "Cancel") {
            pressed = true;
            second->Command2->click();
        }
    });
    first->Command2->click();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(filename(*first), mosaic("Image1.html"));
    EXPECT_EQ(filename(*second), mosaic("Image2.html"));
    expectPages({{"Image1.html", "First"}, {"Image2.html", "Second"}});
}

TEST_F(ProposedName, ARunUnderAUmaskWithoutTheOwnersWriteBitWritesItsPageToItsClaim) {
    auto w = openWindow("Mine");
    ASSERT_EQ(filename(*w), mosaic("Image1.html"));
    struct UmaskBack {
        mode_t before;
        ~UmaskBack() { ::umask(before); }
    } back{::umask(0222)};
    // What the claim's mode is while the run goes on (root may write any file, its owner only
    // where the mode lets it).
    mode_t claimMode = 0;
    pump.setOnDoEvents([&] {
        struct stat st {};
        if (claimMode == 0 && ::lstat(mosaic("Image1.html").c_str(), &st) == 0) {
            claimMode = st.st_mode;
        }
    });
    w->Command2->click();
    EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
    EXPECT_NE(claimMode & S_IWUSR, 0u) << std::oct << claimMode;
    EXPECT_EQ(filename(*w), mosaic("Image1.html"));
    expectPages({{"Image1.html", "Mine"}});
}

TEST_F(ProposedName, OnlyTheWindowsOwnProposalGivesWay) {
    struct Case {
        const char* what;
        // Between the start of the window and its run.
        std::function<void(frmMain& w)> before;
        std::string writtenTo;  // where the page goes, and what "Filename:" shows then
        std::vector<std::pair<std::string, std::string>> pages;  // the folder after the run
    };
    const Case cases[] = {
        {"nothing at the name", [](frmMain&) {}, "Image1.html", {{"Image1.html", "Mine"}}},
        {"another file at the name",
         [this](frmMain&) { touch(mosaic("Image1.html")); },
         "Image2.html",
         {{"Image1.html", "<other>"}, {"Image2.html", "Mine"}}},
        {"another file at the name and a higher number further on",
         [this](frmMain&) {
             touch(mosaic("Image1.html"));
             touch(mosaic("Image7.htm"));
         },
         "Image8.html",
         {{"Image1.html", "<other>"}, {"Image7.htm", "<other>"}, {"Image8.html", "Mine"}}},
        {"a folder at the name and the next",
         [this](frmMain&) {
             QDir().mkpath(QString::fromStdString(mosaic("Image1.html")));
             QDir().mkpath(QString::fromStdString(mosaic("Image2.html")));
         },
         "Image3.html",
         {{"Image1.html", "<none>"}, {"Image2.html", "<none>"}, {"Image3.html", "Mine"}}},
        {"the window's own page replaced by another window's",
         [this](frmMain& w) {
             w.Command2->click();
             auto other = openWindow("Other");
             other->Text2->clear();
             QTest::keyClicks(other->Text2, QString::fromStdString(mosaic("Image1.html")));
             other->Command2->click();
         },
         "Image2.html",
         {{"Image1.html", "Other"}, {"Image2.html", "Mine"}}},
        {"the proposal typed by the user over another file",
         [this](frmMain& w) { typeNameOfAnotherFile(w); },
         "Image1.html",
         {{"Image1.html", "Mine"}}},
        {"the proposal chosen in the dialog over another file",
         [this](frmMain& w) {
             touch(mosaic("Image1.html"));
             dialogs.answerSave(mosaic("Image1.html"));
             w.Command3_Click();
         },
         "Image1.html",
         {{"Image1.html", "Mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openWindowOnEmptyFolder("Mine");
        ASSERT_EQ(filename(*w), mosaic("Image1.html"));
        c.before(*w);
        w->Command2->click();
        expectWrittenTo(*w, c.writtenTo, c.pages);
    }
}

// Another program (the explorer) saves the page at the run's name while the run is writing: a
// new file with the page's bytes takes its name, as its save leaves it.
TEST_F(ProposedName, APageSavedAtTheProposalDuringTheRunIsKept) {
    struct Case {
        const char* what;
        std::function<void(frmMain& w)> before;  // before the run the save comes into
        std::string writtenTo;
        std::vector<std::pair<std::string, std::string>> pages;
    };
    const Case cases[] = {
        {"the window's own page from its last run",
         [](frmMain& w) {
             w.Text4->setText("Mine before");
             w.Command2->click();
             w.Text4->setText("Mine");
         },
         "Image2.html",
         {{"Image1.html", "Saved meanwhile"}, {"Image2.html", "Mine"}}},
        {"the name claimed for the run",
         [](frmMain&) {},
         "Image2.html",
         {{"Image1.html", "Saved meanwhile"}, {"Image2.html", "Mine"}}},
        {"a name the user typed",
         [this](frmMain& w) { typeNameOfAnotherFile(w); },
         "Image1.html",
         {{"Image1.html", "Mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openWindowOnEmptyFolder("Mine");
        w->Check1->setChecked(true);
        c.before(*w);
        bool saved = false;
        pump.setOnDoEvents([&] {
            if (saved || w->Command2->text() != "Cancel")
                return;
            saved = true;
            const std::string page = mosaic("Image1.html");
            std::ofstream(page + ".saving", std::ios::binary)
                << "<html><head><title>Saved meanwhile</title></head></html>";
            ASSERT_EQ(std::rename((page + ".saving").c_str(), page.c_str()), 0);
        });
        w->Command2->click();
        pump.setOnDoEvents({});
        ASSERT_TRUE(saved);
        EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
        ASSERT_FALSE(shell.openedFiles().empty());
        EXPECT_EQ(shell.openedFiles().back(), mosaic(c.writtenTo));
        expectWrittenTo(*w, c.writtenTo, c.pages);
    }
}

// Another program writes its page into the claim itself during the run, as a copy onto the name
// does: that page is kept, as one renamed onto the name is, and the run's goes to the next free
// name. What leaves the claim empty and unwritten leaves it the window's.
TEST_F(ProposedName, APageAnotherProgramPutsIntoTheClaimDuringTheRunIsKept) {
    const std::string theirs = "<html><head><title>Theirs</title></head></html>";
    const auto writeInto = [&](const std::string& claim, bool timeSetBack) {
        struct stat before {};
        ASSERT_EQ(::stat(claim.c_str(), &before), 0);
        const int fd = ::open(claim.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0) << claim;
        ASSERT_EQ(::write(fd, theirs.data(), theirs.size()), static_cast<ssize_t>(theirs.size()));
        if (timeSetBack) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            EXPECT_EQ(::futimens(fd, times), 0);
        }
        ::close(fd);
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& claim)> during;
        std::string writtenTo;
        std::vector<std::pair<std::string, std::string>> pages;
    };
    const Case cases[] = {
        {"written into as a copy onto the name writes",
         [&](const std::string& claim) { writeInto(claim, false); },
         "Image2.html",
         {{"Image1.html", "Theirs"}, {"Image2.html", "Mine"}}},
        {"written into, its time then set back",
         [&](const std::string& claim) { writeInto(claim, true); },
         "Image2.html",
         {{"Image1.html", "Theirs"}, {"Image2.html", "Mine"}}},
        {"renamed onto",
         [&](const std::string& claim) {
             std::ofstream(claim + ".new", std::ios::binary) << theirs;
             ASSERT_EQ(std::rename((claim + ".new").c_str(), claim.c_str()), 0);
         },
         "Image2.html",
         {{"Image1.html", "Theirs"}, {"Image2.html", "Mine"}}},
        {"only its mode changed",
         [](const std::string& claim) { ASSERT_EQ(::chmod(claim.c_str(), 0600), 0); },
         "Image1.html",
         {{"Image1.html", "Mine"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openWindowOnEmptyFolder("Mine");
        ASSERT_EQ(filename(*w), mosaic("Image1.html"));
        bool done = false;
        pump.setOnDoEvents([&] {
            if (done || w->Command2->text() != "Cancel")
                return;
            done = true;
            c.during(mosaic("Image1.html"));
        });
        w->Command2->click();
        pump.setOnDoEvents({});
        ASSERT_TRUE(done);
        EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
        expectWrittenTo(*w, c.writtenTo, c.pages);
    }
}

// The text of a result, or "<error>".
std::string textOf(const Result<std::string>& result) {
    return result ? result.value() : std::string("<error>");
}

TEST(OutputProposalClaim, ARunThatWroteNothingGivesItsNameBack) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString();
    const std::string name = folder + "/Image1.html";
    OutputProposal proposal;
    proposal.propose(name);
    ASSERT_EQ(textOf(proposal.target(name)), name);
    // The name is taken while the run goes on, so another window's run goes elsewhere.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(name)));
    OutputProposal other;
    other.propose(name);
    EXPECT_EQ(textOf(other.target(name)), folder + "/Image2.html");
    other.ran(folder + "/Image2.html", false);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/Image2.html")));
    proposal.ran(name, false);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(name)));

    // A claim another file has replaced meanwhile is not taken back.
    ASSERT_EQ(textOf(proposal.target(name)), name);
    std::ofstream(folder + "/new.html") << "theirs";
    ASSERT_EQ(std::rename((folder + "/new.html").c_str(), name.c_str()), 0);
    proposal.ran(name, false);
    EXPECT_EQ(textOf(readFileBytes(name)), "theirs");
}

// As a run that wrote nothing takes its claim back, another program renames its file onto the
// claim's name, or swaps what holds the claim aside for its own entry of that kind with its page in
// it: the claim alone is removed, wherever it was moved to, and nothing else is moved or removed.
TEST(OutputProposalClaim, AFileAnotherProgramPutsThereAsTheClaimIsTakenBackStays) {
    bool cannotExchange = false;
    const auto renameOnto = [](const std::string& folder) {
        std::ofstream(folder + "/new.html") << "theirs";
        ASSERT_EQ(std::rename((folder + "/new.html").c_str(), (folder + "/Image1.html").c_str()),
                  0);
    };
    const auto swapAside = [&](const std::string& folder) {
        const std::string theirs = folder + "/theirs";
        for (const QString& entry :
             QDir(QString::fromStdString(folder))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry == "Image1.html")
                continue;
            const std::string aside = folder + "/" + entry.toStdString();
            if (QFileInfo(QString::fromStdString(aside)).isDir()) {
                QDir().mkpath(QString::fromStdString(theirs));
                std::ofstream(theirs + "/Image1.html") << "theirs";
            } else {
                std::ofstream(theirs) << "theirs";
            }
            if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE) !=
                0) {
                cannotExchange = errno == EINVAL;
                EXPECT_TRUE(cannotExchange) << std::strerror(errno);
            }
            return;
        }
        ADD_FAILURE() << "the claim was not taken aside";
    };
    const auto nothing = [](const std::string&) {};
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> afterLook;  // the run's look at the name
        std::function<void(const std::string& folder)> afterTake;  // the claim taken aside
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"nothing else at the name", nothing, nothing, {}},
        {"a file renamed onto the name after the look",
         renameOnto,
         nothing,
         {"Image1.html=theirs"}},
        {"a file renamed onto the name once the claim is aside",
         nothing,
         renameOnto,
         {"Image1.html=theirs"}},
        // What holds the claim aside is gone from its name and stays where it was moved: its
        // name is no longer known to mean it.
        {"what holds the claim aside swapped",
         nothing,
         swapAside,
         {".tessaryn-aside-*/", ".tessaryn-aside-*/Image1.html=theirs", "theirs/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const std::string folder = root.path().toStdString();
        const std::string name = folder + "/Image1.html";
        OutputProposal proposal;
        proposal.propose(name);
        ASSERT_EQ(textOf(proposal.target(name)), name);
        int looks = 0;
        int takes = 0;
        proposal.setAfterLook([&] {
            ++looks;
            c.afterLook(folder);
        });
        proposal.setAfterTake([&] {
            ++takes;
            c.afterTake(folder);
        });
        proposal.ran(name, false);
        if (cannotExchange) {
            GTEST_SKIP() << "the file system cannot exchange two names";
        }
        EXPECT_EQ(looks, 1);
        EXPECT_EQ(takes, 1);
        EXPECT_EQ(testing::filesIn(folder), c.left);
    }
}

// Whether files in the folder keep user extended attributes, which a claim's mark needs.
bool keepsUserAttributes(const std::string& folder) {
    const std::string probe = folder + "/probe";
    std::ofstream{probe};
    const bool kept = ::setxattr(probe.c_str(), "user.tessaryn.probe", "1", 1, 0) == 0;
    std::remove(probe.c_str());
    return kept;
}

constexpr const char* kNoMark =
    "the temporary folder keeps no user extended attributes, where no claim can carry its mark";

// The mark needs the right to write the file: a claim made under a umask that takes the owner's
// write bit gets that right before it is marked, so what a killed run left can still be told.
TEST(OutputProposalClaim, AClaimMadeUnderAUmaskWithoutTheOwnersWriteBitCarriesItsMark) {
    QTemporaryDir root;
    const std::string folder = root.path().toStdString();
    if (!keepsUserAttributes(folder)) {
        GTEST_SKIP() << kNoMark;
    }
    // Root may write any file: there the run is a user who owns the folder.
    constexpr uid_t kOwner = 65534;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kOwner), 0);
    }
    const std::string name = folder + "/Image1.html";
    const std::string told = testing::asUser(kOwner, [&] {
        ::umask(0222);
        OutputProposal proposal;
        proposal.propose(name);
        if (textOf(proposal.target(name)) != name) {
            return std::string("not claimed");
        }
        std::array<char, 16> mark{};
        const ssize_t size =
            ::getxattr(name.c_str(), AbandonedFiles::kMark, mark.data(), mark.size());
        return size < 0 ? std::string("unmarked")
                        : std::string(mark.data(), static_cast<std::size_t>(size));
    });
    EXPECT_EQ(told, "claim");
}

// A converter in a child process whose run to `name` has claimed it and goes on until it is
// killed; -1 where it could not claim the name.
pid_t claimInAChild(const std::string& name) {
    int ready[2] = {-1, -1};
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        OutputProposal proposal;
        proposal.propose(name);
        const Result<std::string> target = proposal.target(name);
        const char told = target && *target == name ? '1' : '0';
        (void)::write(ready[1], &told, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    char told = '0';
    const bool claimed = child > 0 && ::read(ready[0], &told, 1) == 1 && told == '1';
    ::close(ready[0]);
    if (child > 0 && !claimed) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void killChild(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Sets the file's times to longer ago than a claim may be left alone.
void makeOld(const std::string& path) {
    const timespec then{std::time(nullptr) - AbandonedFiles::kAfterSeconds - 60, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(OutputProposalClaim, TheNextProposalRemovesOnlyWhatARunKilledDuringItLeft) {
    struct Case {
        const char* what;
        // Makes the file at `name`; gives what ends the case afterwards.
        std::function<std::function<void()>(const std::string& name)> make;
        bool old;
        bool removed;
    };
    const auto killedDuringItsRun = [](const std::string& name) -> std::function<void()> {
        const pid_t child = claimInAChild(name);
        EXPECT_GT(child, 0);
        if (child > 0) {
            killChild(child);
        }
        return [] {};
    };
    const Case cases[] = {
        {"the claim of a converter killed during its run", killedDuringItsRun, true, true},
        {"the same a moment after the kill", killedDuringItsRun, false, false},
        {"an empty page the user made",
         [](const std::string& name) -> std::function<void()> {
             std::ofstream{name};
             return [] {};
         },
         true, false},
        {"the claim of another converter still running",
         [](const std::string& name) -> std::function<void()> {
             const pid_t child = claimInAChild(name);
             EXPECT_GT(child, 0);
             return [child] {
                 if (child > 0) {
                     killChild(child);
                 }
             };
         },
         true, false},
        {"the claim of this converter's run under way",
         [](const std::string& name) -> std::function<void()> {
             auto proposal = std::make_shared<OutputProposal>();
             proposal->propose(name);
             EXPECT_EQ(textOf(proposal->target(name)), name);
             return [proposal, name] { proposal->ran(name, false); };
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const std::string data = root.path().toStdString();
        const std::string mosaics = data + "/Mosaics";
        QDir().mkpath(QString::fromStdString(mosaics));
        if (!keepsUserAttributes(mosaics)) {
            GTEST_SKIP() << kNoMark;
        }
        const std::string name = mosaics + "/Image1.html";
        const std::function<void()> end = c.make(name);
        if (c.old) {
            makeOld(name);
        }
        FileListBox list;
        EXPECT_EQ(proposeOutputPath(list, data),
                  mosaics + (c.removed ? "/Image1.html" : "/Image2.html"));
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(name)), !c.removed);
        end();
    }
}

}  // namespace
}  // namespace tess
