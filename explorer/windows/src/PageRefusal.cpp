/*
 * Builds refusal messages: a quoted path with what was not done and why, and a hint to press the
 * process button.
 */
#include "windows/PageRefusal.h"

#include "explorer/ListedPage.h"

namespace tess::explorer::refusal {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string notDone(const std::string& path, const std::string& done, const std::string& why) {
    return quoted(path) + " was not " + done + ": " + why;
}

std::string whatToDo(const std::string& why) {
    // No hint is given unless listed::listedAnew accepts the reason; an empty string then means
    // nothing to add.
    if (!listed::listedAnew(why)) {
        return {};
    }
    return "Press " + quoted(kProcessCaption) + " to list the page as it is now.";
}

}  // namespace tess::explorer::refusal
