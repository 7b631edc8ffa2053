/*
 * Maps the 1-based rows of the recoil dialog's weapon list onto the recoil macro table, writes a
 * chosen row into the caller's selected weapon, and places the list under the name button.
 */
#include "dialogs/weapon_list.h"

#include <algorithm>

namespace gm {

int weaponListRowCount(const RecoilMacroTable& table) {
    // A negative count gives no rows and a count above kRecoilMacroRecords is capped, so names is
    // never indexed past its records.
    return std::clamp<int>(table.count, 0, static_cast<int>(kRecoilMacroRecords));
}

std::u16string weaponListRowText(const RecoilMacroTable& table, int row) {
    if (row < 1 || row > weaponListRowCount(table)) {
        return {};
    }
    return table.names[static_cast<std::size_t>(row - 1)];
}

WeaponChoice chooseWeapon(const RecoilMacroTable& table, int row, std::int16_t& selected) {
    if (row < 1 || row > weaponListRowCount(table)) {
        return {};
    }
    const auto weapon = static_cast<std::int16_t>(row - 1);
    // Choosing the weapon already selected leaves selected as it was and reports it back in
    // previous.
    if (weapon == selected) {
        return {WeaponChoice::Result::Close, selected};
    }
    const std::int16_t previous = selected;
    selected = weapon;
    return {WeaponChoice::Result::Switched, previous};
}

WeaponListPlace weaponListPlace(std::int32_t dialogX, std::int32_t dialogY,
                                const SkinButton& nameButton) {
    return {dialogX + nameButton.left, dialogY + nameButton.top + nameButton.height};
}

}  // namespace gm
