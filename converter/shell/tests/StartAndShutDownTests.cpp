/*
 * Tests the converter's path from start through the splash to the main window, and its shut-down.
 * startProgram builds a ConverterProgram on the fixture's services, counts its ends and starts it.
 * With Splash stored as "0" the main window opens at once; otherwise the splash waits for a click
 * or its timer, and the hand-over happens only once. The shut-down tests check what a close stores
 * for the repeat item, that undo files in the program folder are deleted, and that ending waits
 * while an effect or a disabled window holds the main window.
 */
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "ShellFixture.h"
#include "shell/ConverterProgram.h"
#include "shell/frmSplash.h"

namespace tess {
namespace {

class StartAndShutDown : public ShellFixture {
  protected:
    // Each call makes a new program on the same services and store, so a later call sees what an
    // earlier one stored.
    std::unique_ptr<ConverterProgram> startProgram(std::vector<std::string> arguments = {}) {
        auto program = std::make_unique<ConverterProgram>(services, std::move(arguments));
        program->endProgram = [this] { ++programEnds; };
        program->start();
        return program;
    }
};

TEST_F(StartAndShutDown, SplashSwitchedOffOpensTheMainWindowAtOnce) {
    store("Splash", "0");
    auto program = startProgram();
    ASSERT_NE(program->mainWindow(), nullptr);
    EXPECT_TRUE(program->mainWindow()->isVisible());
    ASSERT_NE(program->splash(), nullptr);  // it deletes itself once events run
    EXPECT_TRUE(program->splash()->Dismissed);
    // Even when switched off, the splash exists, is marked dismissed and hidden, and its timer is
    // stopped.
    EXPECT_FALSE(program->splash()->isVisible());
    EXPECT_FALSE(program->splash()->Timer1->isActive());
    // Dialogs stay opaque until the main window has been activated.
    EXPECT_FALSE(program->state.MainActive);
    program->mainWindow()->Form_Activate();
    EXPECT_TRUE(program->state.MainActive);
}

TEST_F(StartAndShutDown, SplashWaitsForAClickOrItsTimer) {
    // Each pass starts a fresh program and checks the splash's size, its label and timer, and the
    // hand-over on a click.
    for (const char* value : {"1", "<missing>", "no"}) {
        if (std::string(value) != "<missing>")
            store("Splash", value);
        auto program = startProgram();
        frmSplash* splash = program->splash();
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->isVisible()) << value;
        EXPECT_EQ(splash->size(), QSize(380, 250));
        EXPECT_EQ(splash->lblBetaStat->text(), "beta 1");
        EXPECT_EQ(splash->lblBetaStat->geometry(), QRect(276, 152, 59, 18));
        EXPECT_TRUE(splash->Timer1->isActive());
        EXPECT_EQ(splash->Timer1->interval(), 4000);
        EXPECT_EQ(program->mainWindow(), nullptr);

        // A click hands over: the main window opens and shows, the splash hides and its timer
        // stops.
        splash->Picture1_Click();
        ASSERT_NE(program->mainWindow(), nullptr);
        frmMain* main = program->mainWindow();
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(splash->isVisible());
        EXPECT_FALSE(splash->Timer1->isActive());
        // A tick that was already due when the click came does nothing more.
        splash->Timer1_Timer();
        EXPECT_EQ(program->mainWindow(), main);
        store("Splash", "1");
    }
}

// A timer tick hands over as well, and a later click on the splash opens no second main window.
TEST_F(StartAndShutDown, TimerTickHandsOverOnce) {
    auto program = startProgram();
    frmSplash* splash = program->splash();
    splash->Timer1_Timer();
    frmMain* main = program->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(splash->Dismissed);
    splash->Form_Click();
    EXPECT_EQ(program->mainWindow(), main);
}

// The main window's load may wait in a message box (a project named on the command line that
// cannot be read), and events then run before the program's own loop has started: the splash must
// outlive its hand-over all the same.
TEST_F(StartAndShutDown, SplashOutlivesAHandOverThatRunsEvents) {
    store("Splash", "0");
    QPointer<frmSplash> during;
    bool aliveAfterEvents = false;
    // The splash is built directly, with a hand-over that runs a nested event loop for one turn,
    // as a message box during the main window's load would. The hand-over records whether the
    // splash survived that turn.
    auto* splash = new frmSplash(services, state, [&] {
        QEventLoop loop;
        // A zero-delay single shot quits the nested loop once the events pending at its start have
        // run.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        aliveAfterEvents = !during.isNull();
    });
    during = splash;
    splash->Form_Load();
    EXPECT_TRUE(aliveAfterEvents);
    ASSERT_FALSE(during.isNull());
    EXPECT_TRUE(during->Dismissed);
    EXPECT_FALSE(during->isVisible());
    // The splash is deleted only through a deferred delete, so the pointer becomes null only once
    // those events are sent here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(during.isNull());
}

TEST_F(StartAndShutDown, LocationIsRecordedWhenTheProgramFileExists) {
    store("Splash", "0");
    // Without the program file no Location is stored; once the file exists, a start stores its
    // full path.
    startProgram();
    EXPECT_EQ(setting("Location"), "<none>");

    touch(inProgram("Tessaryn"));
    startProgram();
    EXPECT_EQ(setting("Location"), inProgram("Tessaryn"));
}

TEST_F(StartAndShutDown, ClosingStoresTheLastEffectDeletesUndoFilesAndEndsTheProgram) {
    store("Splash", "0");
    // Two undo files are made so that the close is seen to delete both.
    touch(inProgram("~tesundo.dat"));
    touch(inProgram("~tesundo2.dat"));
    auto program = startProgram();
    frmMain* main = program->mainWindow();
    // Gives the repeat item an effect caption and shows it, as an effect run would leave it.
    main->mnuLastFX->setText("   Last Effect: Blur");
    main->mnuLastFX->setVisible(true);

    EXPECT_TRUE(main->close());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(setting("LastFX"), "   Last Effect: Blur");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("~tesundo.dat"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("~tesundo2.dat"))));

    // The next start shows the same item.
    auto next = startProgram();
    EXPECT_TRUE(next->mainWindow()->mnuLastFX->isVisible());
    EXPECT_EQ(next->mainWindow()->mnuLastFX->text(), "   Last Effect: Blur");
}

// A hidden repeat item stores an empty LastFX over the value read at the start, and the next start
// keeps the item hidden.
TEST_F(StartAndShutDown, ClosingWithoutAnEffectStoresAnEmptyLastEffect) {
    store("Splash", "0");
    store("LastFX", "   Last Effect: Neon");
    auto program = startProgram();
    frmMain* main = program->mainWindow();
    main->mnuLastFX->setVisible(false);
    main->mnuExit->trigger();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(setting("LastFX"), "");
    EXPECT_FALSE(startProgram()->mainWindow()->mnuLastFX->isVisible());
}

// A repeat item shown without an effect caption stores nothing, so LastFX stays absent and the
// next start keeps the item hidden.
TEST_F(StartAndShutDown, ClosingWithTheDesignCaptionStoresNothing) {
    store("Splash", "0");
    auto program = startProgram();
    program->mainWindow()->mnuLastFX->setVisible(true);
    program->mainWindow()->close();
    EXPECT_EQ(setting("LastFX"), "<none>");
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(startProgram()->mainWindow()->mnuLastFX->isVisible());
}

TEST_F(StartAndShutDown, ClosingWithoutUndoFilesReportsNothing) {
    store("Splash", "0");
    auto program = startProgram();
    program->mainWindow()->close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(dialogs.msgBoxes().empty());
}

TEST_F(StartAndShutDown, EndingDuringTheSplashEndsWithoutOpeningTheMainWindow) {
    touch(inProgram("~tesundo.dat"));
    auto program = startProgram();
    frmSplash* splash = program->splash();
    ASSERT_NE(splash, nullptr);
    // Ending the session while the splash is up ends the program once and hides the splash.
    program->endSession();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(splash->isVisible());
    // Its timer may come due before the program's loop has ended.
    splash->Timer1_Timer();
    EXPECT_EQ(program->mainWindow(), nullptr);
    // No main window took the pair a crashed run left: it stays for recovery.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(inProgram("~tesundo.dat"))));
}

// While an effect wait or a disabled window holds the main window, endSession leaves the program
// running, the window shown and the undo file in place. Releasing the hold lets the ending go on.
TEST_F(StartAndShutDown, EndingWaitsForWhatHoldsTheWindowUpThenExits) {
    struct Case {
        const char* name;
        std::function<void(frmMain&)> hold;
        std::function<void(frmMain&)> release;
    };
    const Case cases[] = {
        {"an effect", [](frmMain& m) { EXPECT_TRUE(m.beginEffectWait()); },
         [](frmMain& m) { m.endEffectWait(); }},
        // A project load or save disables the window behind the progress window.
        {"the progress window", [](frmMain& m) { m.setEnabled(false); },
         [](frmMain& m) { m.setEnabled(true); }},
    };
    store("Splash", "0");
    const QString undo = QString::fromStdString(inProgram("~tesundo.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touch(inProgram("~tesundo.dat"));
        programEnds = 0;
        auto program = startProgram();
        frmMain* main = program->mainWindow();
        c.hold(*main);
        main->endSession();
        EXPECT_EQ(programEnds, 0);
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(QFile::exists(undo));
        c.release(*main);
        // qWaitFor processes events until the counter reaches 1 or 30000 ms pass, so the end may
        // come from the release itself or from a later event.
        EXPECT_TRUE(QTest::qWaitFor([&] { return programEnds == 1; }, 30000));
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(QFile::exists(undo));
        // The undo file is deleted without any message.
        EXPECT_TRUE(dialogs.msgBoxes().empty());
    }
}

TEST_F(StartAndShutDown, ActivationEventSetsMainActive) {
    store("Splash", "0");
    auto program = startProgram();
    frmMain* main = program->mainWindow();
    main->activateWindow();
    QCoreApplication::processEvents();
    // Activation depends on the window system; where activateWindow has no effect, the test is
    // skipped instead of failing.
    if (!main->isActiveWindow())
        GTEST_SKIP() << "the platform gives no window activation";
    EXPECT_TRUE(program->state.MainActive);
}

}  // namespace
}  // namespace tess
