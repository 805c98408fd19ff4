#include "shell/CommandLine.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace tess {

CommandLine parseCommandLine(const std::vector<std::string>& arguments,
                             const std::function<bool(const std::string&)>& isFile) {
    CommandLine result;
    std::vector<std::string> rest;
    for (const std::string& argument : arguments) {
        if (rt::toLower(argument) == "/speedlog") {
            result.speedLog = true;
        } else {
            rest.push_back(argument);
        }
    }
    // A file manager hands a project over as one argument, its name whole; stripped of its
    // quotes it would name another file, or none.
    if (rest.size() == 1 && isFile(rest.front())) {
        result.projectPath = rest.front();
        return result;
    }
    std::string joined;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        if (k > 0)
            joined += ' ';
        joined += rest[k];
    }
    std::string path = rt::trim(joined);
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    result.projectPath = std::move(path);
    return result;
}

}  // namespace tess
