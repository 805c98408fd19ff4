#pragma once

#include <QObject>
#include <QTimer>
#include <csignal>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace tess::qt {

// The signals by which the desktop ends a program: SIGTERM (log-out, shut-down, kill), SIGHUP
// (the terminal that started it closed) and SIGINT (Ctrl+C there). Without this they end it on
// the spot, as a crash does. Here the handler only writes a byte to a pipe; the main thread reads
// it through the event loop and calls the program's end once, at a point where its Exit command
// could run:
// - inside a running event loop: a window's load that gives events a turn before the program's
//   own loop has started would otherwise end a loop that is not there yet;
// - with no modal dialog open: the open one is closed first, which answers it as Escape does, and
//   its caller goes on from that answer; the end follows once the dialog's wait is over.
// From the first signal on, every modal dialog that opens is closed the same way: a log-out cannot
// answer it. Later signals change nothing. A signal that was ignored when the program started
// (nohup) stays ignored. One object at a time; it gives the signals back on destruction.
class EndSignals : public QObject {
  public:
    EndSignals();
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // What ends the program. Set before the first event is processed.
    void setEnd(std::function<void()> end);

    // Whether one of the signals has arrived.
    bool requested() const { return requested_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void readSignals();
    void tryEnd();

    std::function<void()> end_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    // Where the end has to wait (a dialog that is closing, a load before the program's loop), it
    // is tried again after this.
    QTimer retry_;
    std::vector<std::pair<int, struct sigaction>> installed_;
    bool requested_ = false;
    bool ended_ = false;
};

}  // namespace tess::qt
