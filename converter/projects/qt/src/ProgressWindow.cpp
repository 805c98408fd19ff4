/*
 * Keeps the progress form alive only between the first access and unload(). form() creates it on
 * demand and records which control had the focus then, show() and step() let the event pump run
 * once so changes paint, and unload() runs the form's own unload, deletes it and restores that
 * focus.
 */
#include "projects/qt/ProgressWindow.h"

#include <QLabel>
#include <utility>

#include "platform/EventPump.h"
#include "platform/qt/QtText.h"

namespace tess {

ProgressWindow::ProgressWindow(ProgressWindowLinks links) : links_(std::move(links)) {}

ProgressWindow::~ProgressWindow() {
    // The windows it would give the focus back to are going away.
    if (focus_)
        focus_->forget();
    unload();
}

frmSLProj& ProgressWindow::form() {
    if (form_.isNull()) {
        // Taken before the window's load disables the windows, which drops their focus.
        focus_.emplace(links_.mainWindow ? links_.mainWindow() : nullptr);
        form_ = new frmSLProj(links_);
    }
    return *form_;
}

void ProgressWindow::setLines(const std::string& action, const std::string& subject,
                              const std::string& step) {
    frmSLProj& f = form();
    f.Label1->setText(qt::toQ(action));
    f.Label2->setText(qt::toQ(subject));
    f.Label3->setText(qt::toQ(step));
}

void ProgressWindow::show(QWidget& owner) {
    frmSLProj& f = form();
    if (f.parentWidget() != &owner)
        f.setParent(&owner, f.windowFlags());
    const QRect frame = owner.frameGeometry();
    // Example: an owner frame centred at (400, 300) and a 200 x 100 form put its corner at (300,
    // 250).
    f.move(frame.center() - QPoint(f.width() / 2, f.height() / 2));
    f.show();
    yield();
}

void ProgressWindow::step(const std::string& text) {
    form().Label3->setText(qt::toQ(text));
    yield();
}

void ProgressWindow::unload() {
    if (form_.isNull())
        return;
    frmSLProj* f = form_.data();
    // Cleared first, so isLoaded() is already false while Form_Unload runs and an unload() reached
    // from there returns at once.
    form_.clear();
    f->Form_Unload();
    delete f;
    // Reset only after the form is deleted, so the focus goes back once no progress window
    // remains.
    focus_.reset();
}

void ProgressWindow::yield() {
    if (links_.pump)
        links_.pump->doEvents();
}

}  // namespace tess
