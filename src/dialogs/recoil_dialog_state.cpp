/*
 * Keeps the recoil dialog's editable view of one weapon's macro record and writes changes back to
 * the table and the recoil file. open, and a switch of weapon, load a record's repeat count,
 * strength and interval into three text edits through show. The mode buttons rewrite the record's
 * playMode at once. apply and weaponSwitched copy the edits into the record and save it through
 * storeWeapon. mouseMove and press turn the pointer into hover and dialog actions.
 */
#include "dialogs/recoil_dialog_state.h"

#include <algorithm>
#include <utility>

#include "macro/macro_file.h"
#include "platform/file_messages.h"
#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace {

// Bits 0-1 of playMode are the playback mode; the other bits travel with it.
int playbackMode(const Macro& macro) {
    // For example, playMode 0x06 has mode 2 and bit 2 set.
    return macro.playMode & 0x03;
}

}  // namespace

std::filesystem::path weaponPicturePath(const std::filesystem::path& skinFolder, int weapon) {
    // Weapons count from 0 but pictures from 1: weapon 0 is Gun/1.jpg.
    return skinFolder / "Gun" / (std::to_string(weapon + 1) + ".jpg");
}

std::uint16_t clampStrength(std::int32_t strength) {
    // Clamps before narrowing, so 0 becomes 1 and 150 becomes 99.
    return static_cast<std::uint16_t>(std::clamp(strength, 1, 99));
}

RecoilDialogState::RecoilDialogState(SkinLayout layout, RecoilMacroTable& table,
                                     std::filesystem::path recoilFile)
    : m_layout(std::move(layout)), m_table(table), m_recoilFile(std::move(recoilFile)) {}

int RecoilDialogState::weaponCount() const {
    return std::clamp<int>(m_table.count, 0, static_cast<int>(kRecoilMacroRecords));
}

void RecoilDialogState::open() {
    m_selected = 0;
    show(m_selected);
}

bool RecoilDialogState::mouseMove(std::int32_t x, std::int32_t y) {
    const std::int32_t hovered = m_layout.hitTest(x, y, 0, kGunButtonCount - 1);
    // True only when the hovered entry changed, so callers repaint just then.
    const bool changed = hovered != m_hovered;
    m_hovered = hovered;
    return changed;
}

GunAction RecoilDialogState::press() {
    if (m_hovered == kNoEntry) {
        return GunAction::None;
    }
    m_pressed = true;
    // Entries 0, 1 and 3 close without applying, and entry 2 applies first.
    switch (m_hovered) {
    case 0:
    case 1:
    case 3:
        return GunAction::Close;
    case 2:
        apply();
        return GunAction::Close;
    case kGunNameButton:
    case kGunListButton:
        return GunAction::OpenWeaponList;
    case kGunRepeatModeButton:
        selectRepeatMode();
        return GunAction::None;
    case kGunHeldModeButton:
        selectHeldMode();
        return GunAction::None;
    default:
        return GunAction::None;
    }
}

void RecoilDialogState::show(int weapon) {
    if (weapon < 0 || weapon >= static_cast<int>(kRecoilMacroRecords)) {
        return;
    }
    const Macro& macro = m_table.records[static_cast<std::size_t>(weapon)];
    // A record without events leaves the repeat edit as it was. A record without moves leaves
    // strength and interval as they were.
    if (macro.eventCount != 0) {
        if (playbackMode(macro) == 0) {
            m_repeatEnabled = true;
            m_edits[kRepeatEdit] = formatInt(macro.repeatCount);
        } else {
            m_repeatEnabled = false;
            m_edits[kRepeatEdit] = u"1";
        }
    }
    if (macro.moveCount != 0) {
        // Strength is the first non-zero value2. If all are zero, strength and interval stay
        // unchanged.
        const auto strength = std::find_if(macro.value2.begin(), macro.value2.end(),
                                           [](std::uint16_t v) { return v != 0; });
        if (strength != macro.value2.end()) {
            m_edits[kStrengthEdit] = formatInt(*strength);
            // The interval shown is delayAfter[0], and apply writes it to both delays.
            m_edits[kIntervalEdit] = formatInt(macro.delayAfter[0]);
        }
    }
    followMode();
}

void RecoilDialogState::followMode() {
    if (m_selected < 0 || m_selected >= static_cast<int>(kRecoilMacroRecords)) {
        return;
    }
    const int mode = playbackMode(m_table.records[static_cast<std::size_t>(m_selected)]);
    // Modes 1 and 3 leave the repeat edit's enabled flag as it is.
    if (mode == 0) {
        m_repeatEnabled = true;
    } else if (mode == 2) {
        m_repeatEnabled = false;
    }
}

std::int32_t RecoilDialogState::indicatorButton() const {
    if (m_selected < 0 || m_selected >= static_cast<int>(kRecoilMacroRecords)) {
        return -1;
    }
    switch (playbackMode(m_table.records[static_cast<std::size_t>(m_selected)])) {
    case 0: return kGunRepeatModeButton;
    case 2: return kGunHeldModeButton;
    default: return -1;
    }
}

void RecoilDialogState::selectRepeatMode() {
    if (m_selected < 0 || m_selected >= static_cast<int>(kRecoilMacroRecords)) {
        return;
    }
    Macro& macro = m_table.records[static_cast<std::size_t>(m_selected)];
    macro.playMode &= 0xF4;  // mode 0; bit 2 stays
    m_repeatEnabled = true;
    if (macro.repeatCount == 0) {
        macro.repeatCount = 1;
    }
    m_edits[kRepeatEdit] = formatInt(macro.repeatCount);
}

void RecoilDialogState::selectHeldMode() {
    if (m_selected < 0 || m_selected >= static_cast<int>(kRecoilMacroRecords)) {
        return;
    }
    Macro& macro = m_table.records[static_cast<std::size_t>(m_selected)];
    // Keeps bits 3-7, clears bits 0-2 and sets mode 2, with the count fixed at 1.
    macro.playMode = static_cast<std::uint8_t>((macro.playMode & 0xF8) | 0x02);
    macro.repeatCount = 1;
    m_repeatEnabled = false;
    m_edits[kRepeatEdit] = u"1";
}

void RecoilDialogState::apply() {
    if (!isWeapon(m_selected)) {
        return;  // no weapon to tune: a line outside the file's macros would be junk
    }
    Macro& macro = m_table.records[static_cast<std::size_t>(m_selected)];
    macro.repeatCount = static_cast<std::uint16_t>(editNumber(kRepeatEdit));
    const auto interval = static_cast<std::uint16_t>(editNumber(kIntervalEdit));
    macro.delayAfter[0] = interval;
    macro.delayAfter[1] = interval;
    const std::uint16_t strength = clampStrength(editNumber(kStrengthEdit));
    // Strength is stored as optionB with optionA set to 1, and is also passed to the file writer.
    macro.optionA = 1;
    macro.optionB = static_cast<std::uint8_t>(strength);
    storeWeapon(m_selected, strength);
}

void RecoilDialogState::storeWeapon(int weapon, std::uint16_t strength) {
    // The tuning must not be lost unnoticed (a read-only or vanished file).
    const ini::Status status = writeRecoilMacro(m_recoilFile, m_table, weapon, strength);
    if (status != ini::Status::Ok) {
        // A failed write is reported, but the table keeps the new values.
        showMessage(cannotSaveMessage(m_recoilFile, status));
    }
}

// Saves the weapon being left before showing the one in m_selected, so the caller sets m_selected
// to the new weapon first.
int RecoilDialogState::weaponSwitched(int previous) {
    if (!isWeapon(previous)) {
        // Returns -1 with a message when the previous index is not a weapon; then nothing is saved
        // or shown.
        showMessage(kGunMacroErrorMessage);
        return -1;
    }
    Macro& macro = m_table.records[static_cast<std::size_t>(previous)];
    macro.repeatCount = static_cast<std::uint16_t>(editNumber(kRepeatEdit));
    storeWeapon(previous, clampStrength(editNumber(kStrengthEdit)));
    show(m_selected);
    return 0;
}

void RecoilDialogState::setEditText(int edit, std::u16string_view text) {
    if (edit < 0 || edit >= kGunEditCount) {
        return;
    }
    std::u16string digits;
    for (char16_t c : text) {
        // Any non-digit is dropped, so pasted text keeps only its digits.
        if (c >= u'0' && c <= u'9') {
            digits.push_back(c);
        }
    }
    const auto limit = static_cast<std::size_t>(kGunEditLimits[static_cast<std::size_t>(edit)]);
    // A text shown from the macro may be longer than the user could type; it stays as
    // long as the user only shortens it.
    const std::size_t keep = std::max(limit, std::min(digits.size(), m_edits[static_cast<std::size_t>(edit)].size()));
    // For example, with a limit of 3 and '12345' shown, deleting one digit gives keep = max(3,
    // min(4, 5)) = 4, so '1234' stays. Typing '12345' into an empty edit gives keep 3 and '123'.
    if (digits.size() > keep) {
        digits.resize(keep);
    }
    m_edits[static_cast<std::size_t>(edit)] = std::move(digits);
}

const std::u16string& RecoilDialogState::editText(int edit) const {
    // A static empty string lets an out-of-range edit still return a reference.
    static const std::u16string kNone;
    if (edit < 0 || edit >= kGunEditCount) {
        return kNone;
    }
    return m_edits[static_cast<std::size_t>(edit)];
}

int RecoilDialogState::editNumber(int edit) const {
    return wtoi(editText(edit));
}

std::u16string RecoilDialogState::buttonText(std::int32_t button) const {
    // The name button shows the selected weapon's name from the table rather than a skin caption.
    if (button == kGunNameButton) {
        if (m_selected < 0 || m_selected >= static_cast<int>(kRecoilMacroRecords)) {
            return {};
        }
        return m_table.names[static_cast<std::size_t>(m_selected)];
    }
    return m_layout.button(button).caption;
}

bool RecoilDialogState::pictureMessageDue(const std::filesystem::path& skinFolder) {
    if (m_selected < 0 || m_selected >= static_cast<int>(kRecoilMacroRecords)) {
        return false;
    }
    bool& announced = m_pictureAnnounced[static_cast<std::size_t>(m_selected)];
    // A found picture resets the flag, so a picture that later goes missing is announced again.
    if (fileExists(weaponPicturePath(skinFolder, m_selected))) {
        announced = false;
        return false;
    }
    // While the picture stays missing, the message is due only once for each weapon.
    if (announced) {
        return false;
    }
    announced = true;
    return true;
}

}  // namespace gm
