/*
 * Builds the prompt asking for the product to be plugged in, in English or Chinese as the language
 * value decides.
 */
#include "app/plug_in_message.h"

#include "config/config_file.h"
#include "config/product_definition.h"
#include "config/ui_language.h"

namespace gm {

std::u16string plugInMessage(std::u16string_view productName, std::int32_t uiLanguage) {
    std::u16string text;
    if (isEnglish(uiLanguage)) {
        text = u"Please plug-in【";
        text += productName;
        text += u"】USB Mouse";
    } else {
        text = u"请插入【";
        text += productName;
        text += u"】USB鼠标";
    }
    return text;
}

std::u16string plugInMessageFor(const std::filesystem::path& configFile) {
    ProductDefinition product;
    // The product and the language both come from the same configuration file, so the name matches
    // the chosen language.
    LoadProductDefinition(product, configFile);
    const std::int32_t language = ReadLanguage(configFile);
    return plugInMessage(productName(product, language), language);
}

}  // namespace gm
