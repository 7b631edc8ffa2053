/*
 * Maps the lighting-mode menu's 1-based rows to mode names and ledType values 0-4.
 */
#include "dialogs/led_mode_menu.h"

namespace gm {

std::u16string ledModeMenuRowText(int row, std::int32_t uiLanguage) {
    // Rows outside 1-5 give an empty text and leave the record unchanged.
    if (row < 1 || row > kLedModeMenuRows) {
        return {};
    }
    return std::u16string(ledModeName(row - 1, uiLanguage));
}

bool chooseLedMode(ConfigRecord& record, int row) {
    if (row < 1 || row > kLedModeMenuRows) {
        return false;
    }
    record.ledType = static_cast<std::uint8_t>(row - 1);
    return true;
}

}  // namespace gm
