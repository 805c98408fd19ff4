#include "platform/qt/EndSignals.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <array>
#include <csignal>

#include "platform/testing/RunningProgram.h"

namespace tess::qt {
namespace {

// A safety net only: every wait below ends in a fraction of it when the code works.
constexpr int kSafetyMs = 30000;

using testing::EndingSignal;
using testing::kEndingSignals;

// The ending signals at their default while a test runs, as a desktop starts a program, whatever
// this process was started with: a shell ignores SIGINT for a command it runs in the background,
// nohup SIGHUP, and a signal ignored at start stays ignored.
class DefaultEndingSignals {
  public:
    DefaultEndingSignals() {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            sigemptyset(&fallback.sa_mask);
            ::sigaction(kEndingSignals[i].signal, &fallback, &before_[i]);
        }
    }
    ~DefaultEndingSignals() {
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i].signal, &before_[i], nullptr);
    }
    DefaultEndingSignals(const DefaultEndingSignals&) = delete;
    DefaultEndingSignals& operator=(const DefaultEndingSignals&) = delete;

  private:
    std::array<struct sigaction, kEndingSignals.size()> before_{};
};

// The program's own loop, until the end quits it (or the safety net does).
void runLoop(QEventLoop& loop) {
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    safety.start(kSafetyMs);
    loop.exec();
}

TEST(EndSignals, EachSignalEndsOnceFromTheRunningLoop) {
    const DefaultEndingSignals defaults;
    for (const EndingSignal& s : kEndingSignals) {
        SCOPED_TRACE(s.name);
        EndSignals ending;
        QEventLoop loop;
        int ends = 0;
        ending.setEnd([&] {
            ++ends;
            // A second signal while the first end is under way.
            std::raise(s.signal);
            QCoreApplication::processEvents();
            loop.quit();
        });
        std::raise(s.signal);
        // A load that gives events a turn before the program's loop has started: nothing is
        // there yet to leave.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ending.requested());
        EXPECT_EQ(ends, 0);
        runLoop(loop);
        EXPECT_EQ(ends, 1);
        std::raise(s.signal);
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(ends, 1);
    }
}

TEST(EndSignals, AnOpenMessageBoxIsAnsweredAsEscapeBeforeTheEnd) {
    const DefaultEndingSignals defaults;
    EndSignals ending;
    QEventLoop loop;
    int ends = 0;
    ending.setEnd([&] {
        ++ends;
        loop.quit();
    });
    QMessageBox box(QMessageBox::Question, "Are you sure?", "Overwrite the page?",
                    QMessageBox::Yes | QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    QAbstractButton* answer = nullptr;
    int endsAtAnswer = -1;
    QTimer::singleShot(0, &loop, [&] {
        QTimer::singleShot(0, &box, [] { std::raise(SIGTERM); });
        QTimer::singleShot(kSafetyMs, &box, [&box] { box.done(0); });
        box.exec();
        answer = box.clickedButton();
        endsAtAnswer = ends;
    });
    runLoop(loop);
    EXPECT_EQ(answer, box.button(QMessageBox::No));
    EXPECT_EQ(endsAtAnswer, 0);
    EXPECT_EQ(ends, 1);
}

TEST(EndSignals, AMessageBoxTheEndOpensIsAnsweredWithoutTheUser) {
    const DefaultEndingSignals defaults;
    EndSignals ending;
    QEventLoop loop;
    QAbstractButton* answer = nullptr;
    bool timedOut = false;
    QMessageBox box(QMessageBox::Information, "Tessaryn", "The run was cancelled.",
                    QMessageBox::Ok);
    ending.setEnd([&] {
        QTimer::singleShot(kSafetyMs, &box, [&] {
            timedOut = true;
            box.done(0);
        });
        box.exec();
        answer = box.clickedButton();
        loop.quit();
    });
    QTimer::singleShot(0, &loop, [] { std::raise(SIGINT); });
    runLoop(loop);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(answer, box.button(QMessageBox::Ok));
}

TEST(EndSignals, KeepsASignalIgnoredAtStartAndGivesTheOthersBack) {
    const DefaultEndingSignals defaults;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        EndSignals ending;
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        ::sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_DFL);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
    ::sigaction(SIGHUP, &before, nullptr);
}

}  // namespace
}  // namespace tess::qt
