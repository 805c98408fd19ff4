#include "platform/qt/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <array>
#include <cerrno>
#include <utility>

namespace tess::qt {

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGHUP, SIGINT};
// Long enough not to keep the processor busy while a dialog refuses to close or a load runs before
// the program's loop, short enough to go unnoticed at a log-out.
constexpr int kRetryMs = 20;

// The pipe's write end, for the handler; -1 while no object is installed.
volatile std::sig_atomic_t handlerPipe = -1;

extern "C" void onEndSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Only calls that are safe in a handler; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(handlerPipe, &byte, 1);
    errno = saved;
}

void closeModal(QWidget* modal) {
    // A message box answers as its Escape button does; a dialog as its Cancel.
    modal->close();
}

}  // namespace

EndSignals::EndSignals() {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { tryEnd(); });

    std::array<int, 2> ends{};
    // Without the pipe the signals keep their default: the program ends as before.
    if (handlerPipe != -1 || ::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    handlerPipe = writeEnd_;
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });

    for (const int signal : kEndSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(signal, &action, nullptr) == 0)
            installed_.emplace_back(signal, before);
    }
}

EndSignals::~EndSignals() {
    // The signals go back first: a handler must never write to a number the pipe no longer has.
    for (const auto& [signal, before] : installed_)
        ::sigaction(signal, &before, nullptr);
    if (readEnd_ == -1)
        return;
    handlerPipe = -1;
    ::close(readEnd_);
    ::close(writeEnd_);
}

void EndSignals::setEnd(std::function<void()> end) {
    end_ = std::move(end);
}

void EndSignals::readSignals() {
    std::array<char, 64> bytes{};
    while (::read(readEnd_, bytes.data(), bytes.size()) > 0) {
    }
    if (requested_)
        return;
    requested_ = true;
    qApp->installEventFilter(this);
    tryEnd();
}

void EndSignals::tryEnd() {
    if (ended_)
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        closeModal(modal);
        retry_.start();
        return;
    }
    if (QThread::currentThread()->loopLevel() == 0 || !end_) {
        retry_.start();
        return;
    }
    ended_ = true;
    end_();
}

bool EndSignals::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Closed once its own wait has started, so its caller gets the answer.
        if (widget->isWindow() && widget->isModal())
            QTimer::singleShot(0, widget, [widget] { closeModal(widget); });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tess::qt
