#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "platform/ini.h"

namespace gm {

inline constexpr std::size_t kProfileNameMaxChars = 14;

// The four profile names of the interface language ("ConfigName1".."4", with "_EN" in
// English), each at most 14 units.
using ProfileNames = std::array<std::u16string, kProfileCount>;

// [Init] "CurConfig": at most 4 characters, _wtoi; kept as read, without a range test.
std::int32_t ReadCurrentProfile(const std::filesystem::path& configFile);
ini::Status WriteCurrentProfile(const std::filesystem::path& configFile,
                                std::int32_t currentProfile);

ProfileNames LoadProfileNames(const std::filesystem::path& configFile, std::int32_t uiLanguage);

// The profile a status report names: bits 2-3 of status byte 6.
std::int32_t profileFromStatus(std::uint8_t statusByte6);

// The bar's profile entries: show and edit profile p. Nothing is stored.
void SelectProfile(std::int32_t& currentProfile, std::int32_t profile,
                   const std::function<void()>& redraw);

// The mouse switched to profile p: store it, write [Init] "CurConfig", reload the
// profile from "config.ini" (its unsaved edits are dropped) and redraw.
void FollowDeviceProfile(ConfigRecord& record, std::int32_t& currentProfile,
                         const std::filesystem::path& configFolder, std::int32_t profile,
                         const std::function<void()>& redraw);

// What the start-up reads of the configuration file produce besides the record.
struct StartupConfiguration {
    std::int32_t currentProfile = 0;
    std::int32_t uiLanguage = 0;
    std::int32_t configNum = 0;  // [Init] "ConfigNum": read, not used
    ProfileNames profileNames;
};

// The start-up reads in their order: the product definition, "CurConfig", the language,
// ReadProfile 0..3 from "config.ini", "ConfigNum", the profile names.
StartupConfiguration ReadStartupConfiguration(ProductDefinition& product, ConfigRecord& record,
                                              const std::filesystem::path& configFolder);

}  // namespace gm
