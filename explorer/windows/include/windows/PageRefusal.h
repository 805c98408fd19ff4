#pragma once

#include <string>

// How the main window tells that it left a listed page alone: the page by its whole path, since
// the list may show pages of another directory than the one chosen now, and what the user can do
// where the page on disk is no longer the one the list shows.
namespace tess::explorer::refusal {

// The caption of the button that scans the directory again (while no scan runs).
inline constexpr const char* kProcessCaption = "Process";

// `path` in double quotes.
std::string quoted(const std::string& path);

// `"<path>" was not <done>: <why>`.
std::string notDone(const std::string& path, const std::string& done, const std::string& why);

// Where a new scan would list what stands at the page's name now (listed::listedAnew), the
// sentence that says so; empty otherwise.
std::string whatToDo(const std::string& why);

}  // namespace tess::explorer::refusal
