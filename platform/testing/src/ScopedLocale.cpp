/*
 * Switches the whole process locale for a scope and restores the previous one afterwards, and
 * builds a message telling how to install a locale that could not be set.
 */
#include "platform/testing/ScopedLocale.h"

#include <clocale>

namespace tess::testing {

ScopedLocale::ScopedLocale(const std::string& name) : name_(name) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // setlocale's result may be overwritten by the next call, so it is copied before switching.
    saved_ = current != nullptr ? current : "C";
    // If the locale is not available, active_ is false and the destructor leaves the locale alone.
    active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
}

ScopedLocale::~ScopedLocale() {
    if (active_) {
        std::setlocale(LC_ALL, saved_.c_str());
    }
}

std::string ScopedLocale::missing() const {
    // "de_DE.UTF-8" is made from the source "de_DE" and the character set "UTF-8".
    const std::size_t dot = name_.find('.');
    const std::string source = name_.substr(0, dot);
    // With no dot, "de_DE" gives source "de_DE" and charset "UTF-8".
    const std::string charset = dot == std::string::npos ? "UTF-8" : name_.substr(dot + 1);
    return "The locale " + name_ +
           " is not installed: install the package `locales` and generate " +
           "it with locale-gen (uncomment \"" + name_ + " " + charset +
           "\" in /etc/locale.gen) or with `localedef -i " + source + " -f " + charset + " " +
           name_ + "`, as .ci/run does.";
}

}  // namespace tess::testing
