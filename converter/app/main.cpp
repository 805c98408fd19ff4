#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStyleFactory>
#include <string>
#include <vector>

#include "platform/CommitLock.h"
#include "platform/Services.h"
#include "platform/qt/DesignFont.h"
#include "platform/qt/DesignPalette.h"
#include "platform/qt/DesktopServices.h"
#include "platform/qt/EndSignals.h"
#include "platform/qt/QtText.h"
#include "shell/ConverterProgram.h"
#include "shell/InstanceLock.h"
#include "shell/VisualStyle.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A Wayland desktop finds the program's menu entry, and so its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessaryn"));
    // Taken first: from here on a log-out or Ctrl+C ends the program through its Exit.
    tess::qt::EndSignals ending;
    // Every window is laid out in pixels for one small font: message boxes, menus and tooltips
    // draw with it too, whatever the desktop's font.
    QApplication::setFont(tess::qt::designFont());
    // Its colours too: every window keeps its design palette under any desktop theme, dark ones
    // included, so text stays readable on the surfaces the windows paint.
    QApplication::setPalette(tess::qt::designPalette());
    tess::qt::DesktopServices desktop;
    tess::Services services = desktop.services();
    // The converter's runs and the explorer's saves of one page wait for each other in a folder of
    // the user's alone, never on a lock any reader of the page's folder could hold.
    tess::CommitLock::configure(services.folders.locks);

    // The visual-style manifest chooses the themed look; without it the classic one. Either is a
    // fixed style, so every control stays where the layout put it.
    if (QStyle* style = QStyleFactory::create(
            tess::converterStyleName(tess::manifestPresent(services.folders.data))))
        QApplication::setStyle(style);
    // Held while the program runs: a second converter finds it taken.
    QLockFile instanceLock(tess::qt::toQ(
        tess::instanceLockPath(services.folders, tess::qt::fromQ(QDir::tempPath()), ::getuid())));
    const bool otherInstance = !instanceLock.tryLock(0);

    std::vector<std::string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());

    tess::ConverterProgram program(services, std::move(arguments));
    program.otherInstanceRunning = otherInstance;
    ending.setEnd([&program] { program.endSession(); });
    program.start();
    return app.exec();
}
