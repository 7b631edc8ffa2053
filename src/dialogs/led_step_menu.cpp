/*
 * Maps the 1-based rows of the LED step popups to their texts, their mode or colour bytes, and
 * their fills from the user colours. Each function rejects rows outside its own count with an
 * empty result, so rows 1-3 are valid for modes and rows 1-4 for colours.
 */
#include "dialogs/led_step_menu.h"

#include "config/ui_language.h"

namespace gm {

std::u16string ledStepModeRowText(int row, std::int32_t uiLanguage) {
    const bool english = isEnglish(uiLanguage);
    switch (row) {
    case 1: return english ? u"Single Breath" : u"单色呼吸";
    case 2: return english ? u"Constantly" : u"常亮";
    case 3: return english ? u"Neon" : u"霓虹";
    default: return {};
    }
}

std::optional<std::uint8_t> ledStepModeOfRow(int row) {
    // The mode bytes are not consecutive: row 3 gives 6, not 3.
    static constexpr std::uint8_t kModes[kLedStepModeRows] = {1, 2, 6};
    if (row < 1 || row > kLedStepModeRows) {
        return std::nullopt;
    }
    return kModes[row - 1];
}

std::optional<std::uint8_t> ledStepColourOfRow(int row) {
    // Example: row 2 gives colour byte 3.
    static constexpr std::uint8_t kColours[kLedStepColourRows] = {1, 3, 5, 7};
    if (row < 1 || row > kLedStepColourRows) {
        return std::nullopt;
    }
    return kColours[row - 1];
}

std::optional<Colour> ledStepColourFill(const ConfigRecord& record, int row) {
    if (row < 1 || row > kLedStepColourRows) {
        return std::nullopt;
    }
    // Row 2 is filled with ledUserColor[1], the same row whose byte is 3.
    return record.ledUserColor[static_cast<std::size_t>(row - 1)];
}

}  // namespace gm
