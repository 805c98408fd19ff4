#pragma once

#include <optional>
#include <string>

#include "explorer/PageFile.h"
#include "explorer/PageStamp.h"
#include "platform/Result.h"
#include "platform/SetAside.h"

// Whether the name a row shows still leads to the page the list was made from. A save and a
// delete act on a row's page only while it does; otherwise they leave the file alone and say why,
// in these words. A link or a file that took the page's name and belongs to another user is told
// with its owner: "<kLink>; the link belongs to another user (<name>)" and "<kReplaced>; that file
// belongs to another user (<name>)".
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
// The same for `name` in the folder open at `folderFd`, reached through that descriptor alone;
// `shown` names it in errors.
Result<std::string> openAt(PageFile& page, int folderFd, const std::string& name,
                           const std::string& shown, const std::optional<PageStamp>& listed);

// Why the open `page` is not the listed page unchanged since; empty while it is. A new file on
// which a save kept the listed page's creation time (PageFile::keptCreated) is that page saved
// anew, as another window's save makes it: the page changed, no other file took its place.
std::string whyNot(const PageFile& page, const PageStamp& listed);

// Whether a new scan would list the file at the name as it is now, since what stands there is
// another page or the page changed: `why` is kChanged or kReplaced (with or without an owner).
bool listedAnew(const std::string& why);

// Both steps for a name: the reason the file at `path` is not the listed page unchanged, or an
// empty text while it is (always for a row without a stamp, once the name opens as a file).
Result<std::string> check(const std::string& path, const std::optional<PageStamp>& listed);
Result<std::string> checkAt(int folderFd, const std::string& name, const std::string& shown,
                            const std::optional<PageStamp>& listed);
// The same for the page taken from its name `path` into `aside`: judged through the folder it was
// moved into, never by a name in the page's folder, and a link by where it leads from the page's
// own folder.
Result<std::string> checkTaken(const SetAside& aside, const std::string& path,
                               const std::optional<PageStamp>& listed);

}  // namespace tess::explorer::listed
