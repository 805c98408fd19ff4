#pragma once

class QWidget;

namespace tess::qt::testing {

// Shows the window and makes it the active one, as the user's click on it would. False where the
// platform gives no window activation: tests of keys and focus skip there.
bool shownActive(QWidget& window);

}  // namespace tess::qt::testing
