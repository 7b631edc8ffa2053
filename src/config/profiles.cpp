/*
 * Reads and writes the [Init] profile entries of the configuration file and switches profiles. A
 * profile picked on the bar only moves currentProfile, while one reported by the mouse is also
 * stored and reloaded. Start-up reads everything in a fixed order into one record.
 */
#include "config/profiles.h"

#include "config/config_file.h"
#include "config/ui_language.h"
#include "platform/text.h"

namespace gm {

std::int32_t ReadCurrentProfile(const std::filesystem::path& configFile) {
    return ini::readNumber(configFile, u"Init", u"CurConfig", 4);
}

ini::Status WriteCurrentProfile(const std::filesystem::path& configFile,
                                std::int32_t currentProfile) {
    return ini::writeNumber(configFile, u"Init", u"CurConfig", currentProfile);
}

ProfileNames LoadProfileNames(const std::filesystem::path& configFile, std::int32_t uiLanguage) {
    ProfileNames names;
    // The suffix picks the names of the interface language, e.g. ConfigName2_EN in English and
    // ConfigName2 otherwise; a missing key gives an empty name.
    const std::u16string_view suffix = isEnglish(uiLanguage) ? u"_EN" : u"";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::u16string key = u"ConfigName" + formatInt(static_cast<long long>(i) + 1);
        key += suffix;
        names[i] = ini::readString(configFile, u"Init", key, u"", kProfileNameMaxChars + 1);
    }
    return names;
}

std::int32_t profileFromStatus(std::uint8_t statusByte6) {
    // E.g. status byte 0x06 gives (0x06 >> 2) & 3 = 1.
    return (statusByte6 >> 2) & 3;
}

void SelectProfile(std::int32_t& currentProfile, std::int32_t profile,
                   const std::function<void()>& redraw) {
    currentProfile = profile;
    // An empty redraw callable is allowed and skipped.
    if (redraw) {
        redraw();
    }
}

void FollowDeviceProfile(ConfigRecord& record, std::int32_t& currentProfile,
                         const std::filesystem::path& configFolder, std::int32_t profile,
                         const std::function<void()>& redraw) {
    currentProfile = profile;
    WriteCurrentProfile(configFileIn(configFolder), currentProfile);
    ReadProfile(record, configFolder, currentProfile, false);
    if (redraw) {
        redraw();
    }
}

StartupConfiguration ReadStartupConfiguration(ProductDefinition& product, ConfigRecord& record,
                                              const std::filesystem::path& configFolder) {
    const std::filesystem::path configFile = configFileIn(configFolder);
    StartupConfiguration startup;
    LoadProductDefinition(product, configFile);
    startup.currentProfile = ReadCurrentProfile(configFile);
    // The language comes before the profile names because it picks their keys.
    startup.uiLanguage = ReadLanguage(configFile);
    // All four profiles are read whatever CurConfig holds, and it may lie outside 0..3.
    for (std::int32_t p = 0; p < kProfileCount; ++p) {
        ReadProfile(record, configFolder, p, false);
    }
    startup.configNum = ini::readNumber(configFile, u"Init", u"ConfigNum", 4);
    startup.profileNames = LoadProfileNames(configFile, startup.uiLanguage);
    return startup;
}

}  // namespace gm
