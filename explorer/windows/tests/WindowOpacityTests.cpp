#include <QCoreApplication>
#include <functional>
#include <memory>

#include "ExplorerFixture.h"
#include "platform/qt/testing/WindowOpacity.h"
#include "windows/frmFont.h"
#include "windows/frmTitle.h"

namespace tess::explorer {
namespace {

using qt::testing::seeThroughPixels;

using WindowOpacity = ExplorerFixture;

// A Wayland window's buffer keeps the alpha the window paints, and the compositor shows the
// desktop through every pixel that is not opaque: each window, in each state that paints
// something of its own, paints all of its pixels opaque.
TEST_F(WindowOpacity, EveryWindowPaintsEveryPixelOpaque) {
    writePage("Image1.html", "A mosaic");
    writePage("Image2.html", "Another mosaic", 3);
    using Check = std::function<void(QWidget&)>;
    struct Window {
        const char* name;
        std::function<void(const Check&)> show;
    };
    const Window windows[] = {
        {"main window with its pages",
         [this](const Check& check) {
             auto w = openOnPages();
             w->show();
             QCoreApplication::processEvents();
             w->ListView1->selectRow(0);
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"main window widened",
         [this](const Check& check) {
             auto w = openOnPages();
             w->resize(900, 600);
             w->show();
             QCoreApplication::processEvents();
             check(*w);
         }},
        {"title dialog",
         [](const Check& check) {
             frmTitle title(nullptr, "Image1.html", "A title");
             title.show();
             QCoreApplication::processEvents();
             check(title);
         }},
        {"title dialog refusing a title",
         [](const Check& check) {
             frmTitle title(nullptr, "Image1.html", "A title");
             title.show();
             title.Text1->setText(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E x"));
             QCoreApplication::processEvents();
             check(title);
         }},
        {"font dialog",
         [this](const Check& check) {
             frmFont font(nullptr, state, "Image1.html", "CSS - 60%");
             font.show();
             QCoreApplication::processEvents();
             check(font);
         }},
        {"font dialog, custom size",
         [this](const Check& check) {
             frmFont font(nullptr, state, "Image1.html", "CSS - 60%");
             font.show();
             font.Combo1->setCurrentIndex(8);
             font.Combo1_Click();
             QCoreApplication::processEvents();
             check(font);
         }},
    };
    for (const Window& window : windows) {
        bool checked = false;
        window.show([&](QWidget& shown) {
            checked = true;
            EXPECT_EQ(seeThroughPixels(shown), "") << window.name;
        });
        EXPECT_TRUE(checked) << window.name;
    }
}

}  // namespace
}  // namespace tess::explorer
