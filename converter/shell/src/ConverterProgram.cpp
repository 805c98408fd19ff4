/*
 * Runs the program's start-up: a splash form loads first, and its finishing callback builds the
 * main form once, handing it the shared services, state, arguments and end hooks. A session end
 * goes to the main form once it exists. Before that, the splash is hidden, the program ends, and
 * `ending_` is set so that a late splash callback cannot open the main form.
 */
#include "shell/ConverterProgram.h"

#include <QCoreApplication>

#include "shell/frmMain.h"
#include "shell/frmSplash.h"

namespace tess {

ConverterProgram::ConverterProgram(Services& services, std::vector<std::string> arguments)
    : services_(services), arguments_(std::move(arguments)) {}

ConverterProgram::~ConverterProgram() {
    delete splash_.data();
}

void ConverterProgram::start() {
    splash_ = new frmSplash(services_, state, [this] { showMain(); });
    splash_->Form_Load();
}

frmSplash* ConverterProgram::splash() const {
    return splash_.data();
}

void ConverterProgram::endSession() {
    if (main_) {
        main_->endSession();
        return;
    }
    // The splash has handed nothing over yet: no undo copy and no window state of this run.
    ending_ = true;
    if (splash_)
        splash_->hide();
    if (endProgram) {
        endProgram();
    } else {
        QCoreApplication::exit(0);
    }
}

void ConverterProgram::showMain() {
    if (ending_)
        return;
    if (!main_) {
        main_ = std::make_unique<frmMain>(services_, state, arguments_);
        // An unset hook is not copied, so the main form's own endProgram stays as it is.
        if (endProgram)
            main_->endProgram = endProgram;
        main_->otherInstanceRunning = otherInstanceRunning;
        main_->Form_Load();
    }
    main_->show();
}

}  // namespace tess
