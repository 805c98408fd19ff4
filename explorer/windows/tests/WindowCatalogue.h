#pragma once

#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ExplorerFixture.h"

namespace tess::explorer {

// The explorer's windows, each in a state that paints something of its own: the main one over
// its listed pages, and its two dialogs.
enum class Window { Main, MainWidened, Title, TitleRefusingATitle, Font, FontCustomSize };

struct WindowCase {
    const char* name;
    Window window;
};

void PrintTo(const WindowCase& c, std::ostream* os);

// Every window of the catalogue.
const std::vector<WindowCase>& everyWindow();

// Opens the windows of the catalogue over a folder of two pages, for the checks that hold for
// every window.
class WindowCatalogue : public ExplorerFixture, public ::testing::WithParamInterface<WindowCase> {
  public:
    static std::string caseName(const ::testing::TestParamInfo<ParamType>& info);

  protected:
    void SetUp() override;

    // Opens the case's window in its state and runs `check` on it while it shows, then closes
    // it. False when the window did not show.
    bool whileShowing(const std::function<void(QWidget&)>& check);
};

}  // namespace tess::explorer
