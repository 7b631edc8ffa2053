#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "config/product_definition.h"

namespace gm {

inline constexpr std::int32_t kLanguageChinese = 0;
inline constexpr std::int32_t kLanguageEnglish = 1;

// 1 is English; 0 and every value the language switch never writes are Chinese.
bool isEnglish(std::int32_t uiLanguage);

// [Init] "VER_SEL" of the configuration file: at most 4 characters, converted like _wtoi,
// low 8 bits kept; missing or empty gives 0 (Chinese).
std::int32_t ReadLanguage(const std::filesystem::path& configFile);

// The product name shown in that language (also the main window's title).
std::u16string_view productName(const ProductDefinition& product, std::int32_t uiLanguage);

}  // namespace gm
