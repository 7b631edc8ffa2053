#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

// The udev rule that ships with the program, as installed beside the executables
// (<prefix>/lib/udev/rules.d/70-gmouse.rules); the sources' contrib/udev copy otherwise.
inline constexpr std::string_view kUdevRuleName = "70-gmouse.rules";
std::filesystem::path shippedUdevRule(const std::filesystem::path& executableFolder);

// The mouse is connected but its node cannot be opened: says so, names the node, and
// gives the commands that install the rule (English when uiLanguage is 1, else Chinese).
std::u16string accessRefusedMessage(std::u16string_view productName, std::int32_t uiLanguage,
                                    const std::string& nodePath,
                                    const std::filesystem::path& ruleFile);

}  // namespace gm
