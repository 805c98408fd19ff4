#include <QApplication>
#include <QStyleFactory>
#include <string>

#include "platform/CommitLock.h"
#include "platform/Services.h"
#include "platform/qt/DesignFont.h"
#include "platform/qt/DesignPalette.h"
#include "platform/qt/DesktopServices.h"
#include "platform/qt/EndSignals.h"
#include "windows/ExplorerState.h"
#include "windows/frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A Wayland desktop finds the program's menu entry, and so its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("wenderlock"));
    // Taken first: from here on a log-out or Ctrl+C ends the program through its Exit.
    tess::qt::EndSignals ending;
    // The windows are laid out in pixels; one style everywhere keeps every control in its place.
    if (QStyle* style = QStyleFactory::create("Fusion"))
        QApplication::setStyle(style);
    // The same holds for the font: every window, message box, menu and tooltip draws with the one
    // the layout was made for, whatever the desktop's font.
    QApplication::setFont(tess::qt::designFont());
    // And for the colours: the desktop's theme, a dark one too, leaves every window as designed.
    QApplication::setPalette(tess::qt::designPalette());

    tess::qt::DesktopServices desktop;
    tess::Services services = desktop.services();
    // The converter's runs and the explorer's saves of one page wait for each other in a folder of
    // the user's alone, never on a lock any reader of the page's folder could hold.
    tess::CommitLock::configure(services.folders.locks);

    // The command line is one directory; a path with blanks may arrive in several pieces.
    std::string commandLine;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        commandLine += (i > 1 ? " " : "") + all[i].toStdString();

    tess::explorer::ExplorerState state;
    tess::explorer::frmMain window(services, state, commandLine);
    ending.setEnd([&window] { window.endSession(); });
    window.Form_Load();
    window.show();
    return app.exec();
}
