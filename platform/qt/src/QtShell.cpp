/*
 * Opens documents and URLs with the desktop's default handler, starts programs detached, and
 * deletes files, returning each failure as a Status with the target quoted. open treats text that
 * starts with a scheme as a URL and anything else as a local path; openFile always takes a path.
 * Both refuse empty input and report a missing local file before asking the desktop.
 */
#include "platform/qt/QtShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "platform/FileDeletion.h"
#include "platform/Trash.h"
#include "platform/qt/QtText.h"

namespace tess::qt {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

QUrl QtShell::urlFor(const std::string& target) {
    const QString text = toQ(target);
    // Two letters at least, so a Windows-style "C:" never counts as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch())
        return QUrl(text);
    return fileUrlFor(target);
}

QUrl QtShell::fileUrlFor(const std::string& path) {
    // A relative path is made absolute against the current directory.
    return QUrl::fromLocalFile(QFileInfo(toQ(path)).absoluteFilePath());
}

Status QtShell::open(const std::string& target) {
    if (target.empty())
        return Error{errc::Generic, "Nothing to open"};
    return openUrl(target, urlFor(target));
}

Status QtShell::openFile(const std::string& path) {
    if (path.empty())
        return Error{errc::Generic, "Nothing to open"};
    return openUrl(path, fileUrlFor(path));
}

Status QtShell::openUrl(const std::string& target, const QUrl& url) {
    // Checked first, so that a missing file gives FileNotFound rather than the generic failure.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        return Error{errc::FileNotFound, "Cannot find " + quoted(target)};
    }
    if (!QDesktopServices::openUrl(url)) {
        return Error{errc::Generic, "No application could open " + quoted(target)};
    }
    return {};
}

Status QtShell::start(const std::string& program, const std::string& argument) {
    QProcess process;
    process.setProgram(toQ(program));
    // An empty argument passes no argument at all, not one empty string.
    if (!argument.empty())
        process.setArguments({toQ(argument)});
    // The program runs on its own, independent of this QProcess, which ends with this call.
    if (!process.startDetached()) {
        return Error{errc::Generic,
                     "Cannot start " + quoted(program) + ": " + fromQ(process.errorString())};
    }
    return {};
}

Status QtShell::deleteFile(const std::string& path, bool toTrash) {
    return FileDeletion::byPath(path, toTrash, Trash(Trash::ofThisProcess()));
}

Status QtShell::deleteMovedFile(int folderFd, const std::string& name, const std::string& from,
                                bool toTrash) {
    return FileDeletion::at(folderFd, name, from, toTrash, Trash(Trash::ofThisProcess()));
}

}  // namespace tess::qt
