#pragma once

#include <string>
#include <utility>

#include "platform/Dialogs.h"
#include "platform/Result.h"

namespace tess {

// Tells the user, in the store's own words (`Cannot write "<settings file>": <reason>`), that the
// settings file could not be written. A write the user asked for is always answered. The writes a
// window makes on its own account (a recent list, a menu tick, what it keeps at exit) are told
// once, and again only after a write has worked in between: a settings file that stays read-only
// does not bring a message at every step.
class SettingsWriteNotice {
  public:
    SettingsWriteNotice(Dialogs& dialogs, std::string title)
        : dialogs_(dialogs), title_(std::move(title)) {}

    // After a write the window made on its own; returns whether it worked.
    bool check(const Status& written);
    // After a write the user asked for; returns whether it worked.
    bool answer(const Status& written);

  private:
    void tell(const Error& error);

    Dialogs& dialogs_;
    std::string title_;
    bool told_ = false;  // a failure was told and no write has worked since
};

}  // namespace tess
