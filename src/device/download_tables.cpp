/*
 * Prepares the per-profile tables a download sends. Stale macro references are cleared in the
 * record, each button code is translated to the mouse's function byte, and the results are then
 * rearranged by device button. buildDownloadTables checks and translates every slot before it
 * places anything, so the placement pass sees the cleared codes.
 */
#include "device/download_tables.h"

#include <algorithm>

namespace gm {

bool isValidMacroReference(std::int32_t code, const GroupList& groups,
                           const RecoilMacroTable& recoilMacros) {
    if (isGroupMacro(code)) {
        const int group = groupIndexOfCode(code);
        const int count = std::min(groups.count, kMaxGroups);
        // An empty group list rejects every group code.
        if (count <= 0 || group >= count) {
            return false;
        }
        const int macros = groups.macroCounts[static_cast<std::size_t>(group)];
        // A group with no macros, or a macro index past its count, leaves nothing to play.
        return macros >= 1 && macroIndexOfCode(code) < macros;
    }
    if (isRecoilMacro(code)) {
        const int index = recoilMacroIndexOfCode(code);
        return recoilMacros.count >= 1 && index < recoilMacros.count &&
               index < static_cast<int>(kRecoilMacroRecords);
    }
    return true;
}

std::uint8_t deviceFunctionCodeOf(std::int32_t code, std::int32_t macroFlag,
                                  const std::function<std::uint8_t(std::int32_t)>& playModeOf) {
    if (code == 18) {
        return 20;
    }
    if (code >= kFirstConstMacroCode) {
        const bool recoilKind = isRecoilMacro(code) || macroFlag != 0;
        // Play mode 2 selects its own byte: 31 for a recoil code or a flagged macro, 14 for a
        // group code, 13 otherwise.
        if (playModeOf(code) == 2) {
            return recoilKind ? 31 : (isGroupMacro(code) ? 14 : 13);
        }
        return recoilKind ? 30 : 13;
    }
    if (code >= 23) {
        return 15;
    }
    if (code < 7) {
        return static_cast<std::uint8_t>(code & 0xFF);
    }
    // 15 is caught before the shift below, which would otherwise give 10.
    if (code == 15) {
        return 21;
    }
    // Codes 7..17 shift down by 5: 11 gives 6 and 17 gives 12, both counted as DPI functions.
    if (code <= 17) {
        return static_cast<std::uint8_t>(code - 5);
    }
    switch (code) {
    case 19: return 23;
    case 20: return 25;
    case 21: return 26;
    default: return 0;  // 22
    }
}

DownloadTables buildDownloadTables(ConfigRecord& record, const ProductDefinition& product,
                                   const GroupList& groups, const RecoilMacroTable& recoilMacros,
                                   const std::function<std::uint8_t(std::int32_t)>& playModeOf,
                                   SwitchButtons& switches) {
    DownloadTables t;
    const int slots = product.slotCount();
    for (const int p : kProgrammedProfiles) {
        const auto pi = static_cast<std::size_t>(p);
        for (int s = 0; s < slots; ++s) {
            const auto si = static_cast<std::size_t>(s);
            std::int32_t& code = record.buttonCode[pi][si];
            if (!isValidMacroReference(code, groups, recoilMacros)) {
                // The code is cleared in the caller's record itself, not only in these tables.
                code = 0;
            }
            const std::uint8_t device =
                deviceFunctionCodeOf(code, record.buttonMacroFlag[pi][si], playModeOf);
            t.deviceFunctionCode[pi][si] = device;
            switches.dpiSwitchButton[pi][si] = device == 6 || device == 11 || device == 12;
            switches.profileSwitchButton[pi][si] = isProfileSwitchFunction(code);
        }
    }
    for (std::size_t p = 0; p < static_cast<std::size_t>(kProfileCount); ++p) {
        for (int s = 0; s < slots; ++s) {
            const auto si = static_cast<std::size_t>(s);
            // A later slot on the same device button overwrites the earlier one; a negative index
            // means the slot has no device button.
            const int button = product.deviceButtonIndex(s, kDeviceButtons);
            if (button < 0) {
                continue;
            }
            const auto b = static_cast<std::size_t>(button);
            t.deviceButtonCode[p][b] = t.deviceFunctionCode[p][si];
            t.buttonCodeOfDeviceButton[p][b] = record.buttonCode[p][si];
            // Only the first 12 device buttons carry reaction settings.
            if (button < kReactionDeviceButtons) {
                t.reactEnable[p][b] = record.ledReactEnable[p][si];
                t.reactType[p][b] = record.ledReactType[p][si];
            }
        }
    }
    return t;
}

}  // namespace gm
