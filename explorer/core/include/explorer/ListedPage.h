#pragma once

#include <optional>
#include <string>

#include "explorer/PageFile.h"
#include "explorer/PageStamp.h"
#include "platform/Result.h"

// Whether the name a row shows still leads to the page the list was made from. A save and a
// delete act on a row's page only while it does; otherwise they leave the file alone and say why,
// in these words.
namespace tess::explorer::listed {

inline constexpr const char* kGone = "it was deleted or moved after the scan";
inline constexpr const char* kLink = "it is now a symbolic link to another file";
inline constexpr const char* kNotAFile = "it is no longer a regular file";
inline constexpr const char* kReplaced = "another file took its place after the scan";
inline constexpr const char* kChanged = "the page changed on disk after the list was made";

// Opens `path` for `page` as the list reached it: through a symbolic link only when the listed
// page was reached through one (`listed` none: never). A name that leads nowhere, to a link or to
// something other than a regular file gives the reason as a text; an empty text when it opened.
// Any other failure is an Error.
Result<std::string> open(PageFile& page, const std::string& path,
                         const std::optional<PageStamp>& listed);

// Why the open `page` is not the listed page unchanged since; empty while it is. A new file on
// which a save kept the listed page's creation time (PageFile::keptCreated) is that page saved
// anew, as another window's save makes it: the page changed, no other file took its place.
std::string whyNot(const PageFile& page, const PageStamp& listed);

// Both steps for a name: the reason the file at `path` is not the listed page unchanged, or an
// empty text while it is (always for a row without a stamp, once the name opens as a file).
Result<std::string> check(const std::string& path, const std::optional<PageStamp>& listed);

}  // namespace tess::explorer::listed
