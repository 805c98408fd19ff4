#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ShellFixture.h"
#include "shell/VisualStyle.h"

namespace tess {

// The converter's windows as the user meets them, each in a state that paints something of its
// own.
enum class Window {
    SelectAnImage,
    SelectOptions,
    CreateMosaic,
    Preferences,
    About,
    Effects,
    StyleSheet,
    Resize,
    LibraryBrowser,
    Progress,
    Splash
};

struct WindowCase {
    const char* name;
    Window window;
};

void PrintTo(const WindowCase& c, std::ostream* os);

// Every window of the catalogue.
const std::vector<WindowCase>& everyWindow();

// Opens the windows of the catalogue, in the two looks the converter starts with, for the checks
// that hold for every window: a library of one picture in the program folder, and a picture
// loaded where the window shows one.
class WindowCatalogue : public ShellFixture,
                        public ::testing::WithParamInterface<std::tuple<const char*, WindowCase>> {
  public:
    // The window's name and its look, "SelectAnImageThemed".
    static std::string caseName(const ::testing::TestParamInfo<ParamType>& info);

  protected:
    WindowCatalogue();
    ~WindowCatalogue() override;

    // Opens the case's window in its state and runs `check` on it while it shows, keeping alive
    // what it needs (a modal one is checked from inside its own loop), then closes it. False when
    // the window did not show.
    bool whileShowing(const std::function<void(QWidget&)>& check);

  private:
    std::unique_ptr<frmMain> openMainWithPicture();
    // Runs `check` on the modal window `open` shows, while it is open; false when none opened.
    bool whileModal(frmMain& main, const std::function<void()>& open,
                    const std::function<void(QWidget&)>& check);
};

// Every window in both looks.
inline auto everyWindowInBothLooks() {
    return ::testing::Combine(
        ::testing::Values(converterStyleName(true), converterStyleName(false)),
        ::testing::ValuesIn(everyWindow()));
}

}  // namespace tess
