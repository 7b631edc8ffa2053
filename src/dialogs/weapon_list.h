#pragma once

#include <cstdint>
#include <string>

#include "macro/recoil_macro_table.h"
#include "skin/skin_layout.h"

namespace gm {

// What choosing a row of the weapon list did.
struct WeaponChoice {
    enum class Result {
        Nothing,   // no weapon on that row: the list stays open
        Close,     // the selected weapon again: the list closes, nothing is sent
        Switched,  // a new weapon: the list sends the weapon-changed message and closes
    };
    Result result = Result::Nothing;
    std::int16_t previous = 0;  // the weapon selected before (Switched only)
    friend bool operator==(const WeaponChoice&, const WeaponChoice&) = default;
};

// The weapon list of the recoil dialog: one row per recoil macro in table order.
// Row 1 is weapon 0.
int weaponListRowCount(const RecoilMacroTable& table);
std::u16string weaponListRowText(const RecoilMacroTable& table, int row);
// Chooses row (1-based); selected is the dialog's selected weapon.
WeaponChoice chooseWeapon(const RecoilMacroTable& table, int row, std::int16_t& selected);

// Top-left corner of the list: the dialog's screen position plus button 5's x and the
// bottom of button 5.
struct WeaponListPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const WeaponListPlace&, const WeaponListPlace&) = default;
};
WeaponListPlace weaponListPlace(std::int32_t dialogX, std::int32_t dialogY,
                                const SkinButton& nameButton);

}  // namespace gm
