/*
 * Lists the explorer windows that parameterised tests run over, and opens each one in the state
 * its case names. everyWindow gives one case for each Window value, and caseName and PrintTo let
 * gtest name and print a case by its name. SetUp writes two pages before each test. whileShowing
 * builds the case's window, shows it, lets pending events run and passes it to the check. The
 * window belongs to a unique_ptr inside whileShowing and is destroyed when that returns.
 */
#include "WindowCatalogue.h"

#include <QCoreApplication>
#include <memory>

#include "windows/frmFont.h"
#include "windows/frmTitle.h"

namespace tess::explorer {

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<WindowCase>& everyWindow() {
    // Built once, at the first call, and shared by every instantiation.
    static const std::vector<WindowCase> windows = {
        {"Main", Window::Main},   {"MainWidened", Window::MainWidened},
        {"Title", Window::Title}, {"TitleRefusingATitle", Window::TitleRefusingATitle},
        {"Font", Window::Font},   {"FontCustomSize", Window::FontCustomSize},
    };
    return windows;
}

// gtest appends this to each test's name, so every case name must be unique and a valid
// identifier.
std::string WindowCatalogue::caseName(const ::testing::TestParamInfo<ParamType>& info) {
    return info.param.name;
}

void WindowCatalogue::SetUp() {
    writePage("Image1.html", "A mosaic");
    writePage("Image2.html", "Another mosaic", 3);
}

bool WindowCatalogue::whileShowing(const std::function<void(QWidget&)>& check) {
    std::unique_ptr<QWidget> window;
    switch (GetParam().window) {
        case Window::Main: {
            auto main = openOnPages();
            main->show();
            QCoreApplication::processEvents();
            // Selected after the events have run, so the shown window paints a selected row.
            main->ListView1->selectRow(0);
            window = std::move(main);
            break;
        }
        case Window::MainWidened: {
            auto main = openOnPages();
            // Resized before it is shown, so it first appears widened.
            main->resize(900, 600);
            main->show();
            window = std::move(main);
            break;
        }
        case Window::Title:
            window = std::make_unique<frmTitle>(nullptr, "Image1.html", "A title");
            window->show();
            break;
        case Window::TitleRefusingATitle: {
            auto title = std::make_unique<frmTitle>(nullptr, "Image1.html", "A title");
            title->show();
            title->Text1->setText(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E x"));
            window = std::move(title);
            break;
        }
        case Window::Font:
            window = std::make_unique<frmFont>(nullptr, state, "Image1.html", "CSS - 60%");
            window->show();
            break;
        case Window::FontCustomSize: {
            auto font = std::make_unique<frmFont>(nullptr, state, "Image1.html", "CSS - 60%");
            font->show();
            // The click handler is called directly after the index is set, so the custom size is
            // applied before the check.
            font->Combo1->setCurrentIndex(8);
            font->Combo1_Click();
            window = std::move(font);
            break;
        }
    }
    // The check is skipped and false is returned when no case built a window or the window did not
    // show.
    if (!window || !window->isVisible())
        return false;
    // Lets pending paint and layout events run before the check inspects the window.
    QCoreApplication::processEvents();
    check(*window);
    return true;
}

}  // namespace tess::explorer
