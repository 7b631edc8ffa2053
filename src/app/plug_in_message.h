#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace gm {

// "Please plug-in【" + name + "】USB Mouse", or "请插入【" + name + "】USB鼠标" when the
// language is Chinese (any value but 1).
std::u16string plugInMessage(std::u16string_view productName, std::int32_t uiLanguage);

// The message for the product and language that the configuration file names.
std::u16string plugInMessageFor(const std::filesystem::path& configFile);

}  // namespace gm
