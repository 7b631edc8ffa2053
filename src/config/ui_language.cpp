/*
 * Decides the interface language from the stored VER_SEL value and picks the product name by it.
 */
#include "config/ui_language.h"

#include "platform/ini.h"

namespace gm {

bool isEnglish(std::int32_t uiLanguage) {
    return uiLanguage == kLanguageEnglish;
}

std::int32_t ReadLanguage(const std::filesystem::path& configFile) {
    // Only the low byte counts: 257 reads as 1, English.
    return static_cast<std::uint8_t>(ini::readNumber(configFile, u"Init", u"VER_SEL", 4));
}

std::u16string_view productName(const ProductDefinition& product, std::int32_t uiLanguage) {
    return isEnglish(uiLanguage) ? product.productNameEn : product.productNameCn;
}

}  // namespace gm
