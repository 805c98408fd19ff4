#include "explorer/ListedPage.h"

#include <cerrno>

namespace tess::explorer::listed {

Result<std::string> open(PageFile& page, const std::string& path,
                         const std::optional<PageStamp>& listed) {
    const bool viaLink = listed && listed->link;
    if (Status opened = page.open(path, viaLink); !opened) {
        switch (page.failedErrno()) {
            case ENOENT:
            case ENOTDIR:
                return std::string(kGone);
            case ELOOP:
                return std::string(kLink);
            case EISDIR:
            case ENODEV:
                return std::string(kNotAFile);
            default:
                return opened.error();
        }
    }
    return std::string();
}

std::string whyNot(const PageFile& page, const PageStamp& listed) {
    if (!page.stamp().sameFile(listed)) {
        // Only a creation time a save kept tells it: one the file system gave could be another
        // file's of the same moment.
        const std::optional<PageStamp::Time> kept = page.keptCreated();
        return listed.created && kept && *kept == *listed.created ? kChanged : kReplaced;
    }
    return page.stamp().unchanged(listed) ? std::string() : std::string(kChanged);
}

Result<std::string> check(const std::string& path, const std::optional<PageStamp>& listed) {
    PageFile page;
    Result<std::string> opened = open(page, path, listed);
    if (!opened || !opened->empty() || !listed) {
        return opened;
    }
    return whyNot(page, *listed);
}

}  // namespace tess::explorer::listed
