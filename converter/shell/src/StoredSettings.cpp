/*
 * Reads and writes the converter's settings through a SettingsStore under one fixed application
 * and section, and turns stored text into checked values: a list index, a background colour, a
 * transparency index and the last effect caption. Text that is out of range falls back to a
 * default or to no value instead of failing. It also records the program folder for a builder tool
 * whose folder the store names.
 */
#include "shell/StoredSettings.h"

#include "platform/Files.h"
#include "platform/Runtime.h"

namespace tess::settings {

std::string read(const SettingsStore& store, std::string_view key, std::string_view fallback) {
    return store.get(std::string(kApp), std::string(kSection), std::string(key),
                     std::string(fallback));
}

void write(SettingsStore& store, std::string_view key, std::string_view value) {
    store.save(std::string(kApp), std::string(kSection), std::string(key), std::string(value));
}

int listIndex(std::string_view text, int count, int fallback) {
    // Only a single digit below count is accepted: with count 12, "1" gives 1 but "10" gives the
    // fallback.
    if (text.size() == 1 && text[0] >= '0' && text[0] - '0' < count)
        return text[0] - '0';
    return fallback;
}

Colour backgroundColour(std::string_view text) {
    const std::optional<std::int32_t> value = rt::toInt32(rt::val(text));
    // Negative values, values above 0xFFFFFF and anything toInt32 rejects all give 0, not the
    // fallback of another setting.
    if (!value || *value < 0 || *value > 0xFFFFFF)
        return 0;
    return *value;
}

std::optional<int> transparencyIndex(std::string_view text, int count) {
    // Non-numeric text gives index 0, while a number outside 0..count-1 gives no value, so the
    // caller can tell the two apart.
    if (!rt::isNumeric(text))
        return 0;
    const double number = rt::val(text);
    if (number < 0 || number > count - 1)
        return std::nullopt;
    const std::optional<std::int16_t> index = rt::toInt16(number);
    if (!index || *index > count - 1)
        return std::nullopt;
    return *index;
}

std::optional<std::string> lastEffectCaption(const SettingsStore& store) {
    std::string last = read(store, "LastFX", "");
    // The design-time caption counts as no stored effect, just as storedLastEffect never writes
    // it.
    if (last.empty() || last == kLastEffectDesignCaption)
        return std::nullopt;
    return last;
}

std::string storedLastEffect(std::string_view caption, bool shown) {
    const bool keep = shown && caption != kLastEffectDesignCaption;
    return keep ? std::string(caption) : std::string();
}

std::optional<std::string> registerBuilderTool(SettingsStore& store,
                                               const std::string& programFolder) {
    const std::string app(kBuilderApp);
    const std::string section(kBuilderSection);
    const std::string appPath = store.get(app, section, "AppPath", "");
    const std::string builder = appPath + "TGLBuilder";
    // The builder's path is appPath followed directly by the tool name, so appPath must already
    // end in a separator.
    if (appPath.empty() || !FileExists(builder))
        return std::nullopt;
    std::string folder = programFolder;
    // The folder is stored with a trailing slash, in the same prefix form as appPath.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    store.save(app, section, "TesAppPath", folder);
    return builder;
}

}  // namespace tess::settings
