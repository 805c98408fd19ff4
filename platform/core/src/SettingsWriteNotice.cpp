/*
 * Reports a failed settings write in a message box: check tells once until a write succeeds again,
 * answer tells every failure, and told_ links the two.
 */
#include "platform/SettingsWriteNotice.h"

namespace tess {

bool SettingsWriteNotice::check(const Status& written) {
    if (written) {
        told_ = false;
        return true;
    }
    if (!told_)
        tell(written.error());
    return false;
}

bool SettingsWriteNotice::answer(const Status& written) {
    if (written) {
        told_ = false;
        return true;
    }
    tell(written.error());
    return false;
}

void SettingsWriteNotice::tell(const Error& error) {
    dialogs_.msgBox(error.reason, mb::OKOnly | mb::Exclamation, title_);
    told_ = true;
}

}  // namespace tess
