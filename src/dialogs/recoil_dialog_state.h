#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "macro/recoil_macro_table.h"
#include "skin/skin_layout.h"

namespace gm {

inline constexpr std::int32_t kGunButtonCount = 14;
inline constexpr std::int32_t kGunEditCount = 3;

// The edits, by their "EDIT" entry, and how many characters each takes.
inline constexpr int kStrengthEdit = 0;
inline constexpr int kRepeatEdit = 1;
inline constexpr int kIntervalEdit = 2;
inline constexpr std::array<int, kGunEditCount> kGunEditLimits = {2, 3, 4};

// The buttons with a role; 7 and 10-13 are captions only.
inline constexpr std::int32_t kGunPictureButton = 4;
inline constexpr std::int32_t kGunNameButton = 5;
inline constexpr std::int32_t kGunListButton = 6;
inline constexpr std::int32_t kGunRepeatModeButton = 8;  // playback mode 0
inline constexpr std::int32_t kGunHeldModeButton = 9;    // playback mode 2

// The weapon list sends it after changing the selected weapon, with the previous index.
inline constexpr int kWeaponChangedMessage = 0x83F3;

inline constexpr std::string_view kGunNormalPicture = "gun_normal.jpg";
inline constexpr std::string_view kGunOverPicture = "gun_over.jpg";
inline constexpr std::string_view kGunDownPicture = "gun_down.jpg";
inline constexpr std::string_view kGunMaskPicture = "gun_mask.jpg";

inline constexpr std::u16string_view kGunMacroErrorMessage = u"宏内容出错!";
inline constexpr std::u16string_view kGunPictureMissingMessage = u"枪械图片丢失，未能对应!";

// Colour of the weapon's name on button 5, 0x00BBGGRR.
inline constexpr std::uint32_t kGunNameColour = 0x00FFBB07;

// The weapon list opens below button 5, in this size.
inline constexpr int kWeaponListWidth = 160;
inline constexpr int kWeaponListHeight = 360;

// What the dialog does after a press.
enum class GunAction {
    None,
    Close,           // buttons 0, 1 and 3, and 2 after applying
    OpenWeaponList,  // buttons 5 and 6
};

// Skin folder/Gun/<weapon + 1>.jpg.
std::filesystem::path weaponPicturePath(const std::filesystem::path& skinFolder, int weapon);

// A strength as the macro stores it: 0 or less gives 1, 100 or more 99.
std::uint16_t clampStrength(std::int32_t strength);

// The recoil dialog's rules: which button the mouse is on, what the three edits show for
// the selected weapon, the playback-mode buttons, applying and switching weapons. It
// works on the recoil macro table and writes the recoil macro file; the widget forwards
// the mouse and the edits' texts and draws what this says.
class RecoilDialogState {
public:
    RecoilDialogState(SkinLayout layout, RecoilMacroTable& table, std::filesystem::path recoilFile);

    // The dialog's opening: weapon 0 is selected and shown.
    void open();

    // The hovered button for a mouse position (first of the 14 rectangles holding it,
    // else 255); true when it changed.
    bool mouseMove(std::int32_t x, std::int32_t y);
    // A left-button press: with a button hovered it sets pressed and carries out the
    // button's work.
    GunAction press();
    void release() { m_pressed = false; }

    // Fills the edits from the record of a weapon (fields without data keep their text).
    void show(int weapon);
    // Button 2: repeat count, interval, strength and the options of the selected weapon,
    // then its line in the recoil macro file. Nothing is written without such a weapon.
    void apply();
    // The weapon list changed the selected weapon: the previous one keeps its repeat
    // count and strength (written to the file), then the new one is shown. -1 with
    // "宏内容出错!" when previous is not a weapon of the table.
    int weaponSwitched(int previous);

    // Edit texts as the user typed them: only digits, at most the edit's limit.
    void setEditText(int edit, std::u16string_view text);
    const std::u16string& editText(int edit) const;
    bool repeatEditEnabled() const { return m_repeatEnabled; }

    // The playback-mode button drawn pressed (8 for mode 0, 9 for mode 2), else -1.
    std::int32_t indicatorButton() const;
    // What button i shows: its caption, for button 5 the selected weapon's name.
    std::u16string buttonText(std::int32_t button) const;

    // Whether the missing-picture message is due for the selected weapon: once while its
    // picture stays missing, again only after it came back and went away.
    bool pictureMessageDue(const std::filesystem::path& skinFolder);

    std::int16_t selectedWeapon() const { return m_selected; }
    std::int16_t& selectedWeaponRef() { return m_selected; }
    std::int32_t hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    const SkinLayout& layout() const { return m_layout; }
    // Weapons the table holds (its count, at most 20).
    int weaponCount() const;

private:
    bool isWeapon(int index) const { return index >= 0 && index < weaponCount(); }
    int editNumber(int edit) const;
    // The repeat edit follows the mode: enabled in mode 0, disabled in mode 2.
    // Writes one weapon's line into the recoil file; a failed write shows why.
    void storeWeapon(int weapon, std::uint16_t strength);
    void followMode();
    void selectRepeatMode();
    void selectHeldMode();

    SkinLayout m_layout;
    RecoilMacroTable& m_table;
    std::filesystem::path m_recoilFile;
    std::array<std::u16string, kGunEditCount> m_edits;
    bool m_repeatEnabled = true;
    std::int16_t m_selected = 0;
    std::int32_t m_hovered = kNoEntry;
    bool m_pressed = false;
    std::array<bool, kRecoilMacroRecords> m_pictureAnnounced{};
};

}  // namespace gm
