/*
 * Helpers of the configuration record. Index guards for profiles and slots make out-of-range input
 * fall back or do nothing. Setters keep the derived fields (polling interval, user colours, cycle
 * colour flags) in step with the stored values. Pure mappings turn stored codes into DPI values,
 * colours, timings, names and macro ranges.
 */
#include "config/config_record.h"

#include <algorithm>

namespace gm {

namespace {

bool validSlot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

}  // namespace

// Profiles outside 0..kProfileCount-1 become 0: -1 and 4 both give 0.
int profileIndex(std::int32_t profile) {
    return profile >= 0 && profile < kProfileCount ? profile : 0;
}

// A bad slot gives a default ButtonAssignment; a bad profile reads profile 0.
ButtonAssignment ConfigRecord::assignment(std::int32_t profile, int slot) const {
    if (!validSlot(slot)) {
        return {};
    }
    const auto p = static_cast<std::size_t>(profileIndex(profile));
    const auto s = static_cast<std::size_t>(slot);
    return {buttonCode[p][s], buttonMacroFlag[p][s]};
}

void ConfigRecord::setAssignment(std::int32_t profile, int slot, ButtonAssignment value) {
    if (!validSlot(slot)) {
        return;
    }
    const auto p = static_cast<std::size_t>(profileIndex(profile));
    const auto s = static_cast<std::size_t>(slot);
    buttonCode[p][s] = value.code;
    buttonMacroFlag[p][s] = value.macroFlag;
}

// pollingInterval is always recomputed from the new rate, so the two never disagree.
void ConfigRecord::setPollingRate(std::uint8_t rate) {
    pollingRate = rate;
    pollingInterval = pollingIntervalOf(rate);
}

// An out-of-range colour is ignored; otherwise the levels and the packed colour are updated
// together.
void ConfigRecord::setUserColorLevels(int colour, std::int32_t r, std::int32_t g, std::int32_t b) {
    if (colour < 0 || colour >= kUserColorCount) {
        return;
    }
    const auto c = static_cast<std::size_t>(colour);
    ledUserRgb[c] = {r, g, b};
    ledUserColor[c] = ColorFromLevels(r, g, b);
}

void ConfigRecord::updateUserColors() {
    for (std::size_t c = 0; c < ledUserRgb.size(); ++c) {
        ledUserColor[c] = ColorFromLevels(ledUserRgb[c][0], ledUserRgb[c][1], ledUserRgb[c][2]);
    }
}

// Bit k sets entry k: mask 0b101 enables entries 0 and 2.
void ConfigRecord::setCycleColorMask(std::uint8_t mask) {
    cycleColorMask = mask;
    for (std::size_t k = 0; k < cycleColorEnabled.size(); ++k) {
        cycleColorEnabled[k] = (mask >> k) & 1;
    }
}

// The inverse of setCycleColorMask; any nonzero entry sets its bit.
void ConfigRecord::rebuildCycleColorMask() {
    std::uint8_t mask = 0;
    for (std::size_t k = 0; k < cycleColorEnabled.size(); ++k) {
        if (cycleColorEnabled[k] != 0) {
            mask = static_cast<std::uint8_t>(mask | (1u << k));
        }
    }
    cycleColorMask = mask;
}

// A step past the table's end clamps to the last entry.
std::uint8_t dpiDeviceCode(std::uint8_t step) {
    return DpiStepTable[std::min<std::size_t>(step, DpiStepTable.size() - 1)];
}

// Unlisted codes, including 11, give 200.
std::int32_t cpiOfDeviceCode(std::int32_t deviceCode) {
    switch (deviceCode) {
    case 2: return 400;
    case 3: return 600;
    case 4: return 800;
    case 5: return 1000;
    case 6: return 1200;
    case 7: return 1400;
    case 8: return 1600;
    case 9: return 1800;
    case 10: return 2000;
    case 12: return 2400;
    case 13: return 3200;
    case 14: return 4000;
    case 15: return 4800;
    case 16: return 5600;
    case 17: return 6400;
    case 18: return 7200;
    case 19: return 8000;
    case 20: return 8800;
    default: return 200;
    }
}

std::int32_t dpiStepCpi(std::uint8_t step) {
    return cpiOfDeviceCode(dpiDeviceCode(step));
}

std::u16string_view LanguagePair::text(std::int32_t uiLanguage) const {
    return isEnglish(uiLanguage) ? english : chinese;
}

std::array<std::u16string_view, kLedModeCount> ledModeNamesFor(std::int32_t uiLanguage) {
    std::array<std::u16string_view, kLedModeCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = LedModeNames[i].text(uiLanguage);
    }
    return names;
}

std::u16string_view ledModeName(std::int32_t ledType, std::int32_t uiLanguage) {
    if (ledType < 0 || ledType >= kLedModeCount) {
        return {};
    }
    return LedModeNames[static_cast<std::size_t>(ledType)].text(uiLanguage);
}

std::u16string_view ledReactName(std::int32_t ledReactType, std::int32_t uiLanguage) {
    if (ledReactType < 0 || ledReactType >= kLedReactTypeCount) {
        return {};
    }
    return LedReactNames[static_cast<std::size_t>(ledReactType)].text(uiLanguage);
}

// Example: r=0, g=15, b=2 give channels 255, 15 and 223, packed as 0xDF0FFF.
Colour ColorFromLevels(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Only the low 4 bits of a level act; unsigned arithmetic wraps instead of overflowing.
    auto channel = [](std::int32_t level) {
        return (255u - 16u * static_cast<std::uint32_t>(level)) & 0xFFu;
    };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

// Rates 3, 2 and 1 give 0, 1 and 3; any other rate gives 7.
std::uint8_t pollingIntervalOf(std::uint8_t pollingRate) {
    switch (pollingRate) {
    case 3: return 0;
    case 2: return 1;
    case 1: return 3;
    default: return 7;
    }
}

// A cycle time of 0 gives 1200, 3 gives 600, and 5 or more gives 200.
std::int32_t lightingRedrawInterval(std::uint8_t ledCycleTime) {
    return 1200 - 200 * std::min<std::int32_t>(ledCycleTime, 5);
}

bool isMacroReference(std::int32_t code) {
    return code >= kFirstConstMacroCode;
}

bool isConstantMacro(std::int32_t code) {
    return code >= kFirstConstMacroCode && code <= kLastConstMacroCode;
}

bool isRecoilMacro(std::int32_t code) {
    return code >= kFirstRecoilMacroCode && code <= kLastRecoilMacroCode;
}

bool isGroupMacro(std::int32_t code) {
    return code >= kFirstGroupMacroCode;
}

bool isConsumerFunction(std::int32_t code) {
    return code >= kFirstConsumerCode && code <= kLastConsumerCode;
}

bool isDpiFunction(std::int32_t code) {
    return code == 6 || code == 11 || code == 16 || code == 17;
}

bool isProfileSwitchFunction(std::int32_t code) {
    return code >= 19 && code <= 22;
}

// There is no range check: the result is meaningful only after isConstantMacro holds.
int constMacroIndexOfCode(std::int32_t code) {
    return code - kFirstConstMacroCode;
}

int recoilMacroIndexOfCode(std::int32_t code) {
    return code - kFirstRecoilMacroCode;
}

// Inverse of groupMacroCode: 261 gives group 261 / 256 - 1 = 0.
int groupIndexOfCode(std::int32_t code) {
    return code / 256 - 1;
}

// 261 % 256 gives macro 5.
int macroIndexOfCode(std::int32_t code) {
    return code % 256;
}

// groupMacroCode(0, 5) gives 261. The round trip holds only for macroIndex in 0..255.
std::int32_t groupMacroCode(int groupIndex, int macroIndex) {
    return 256 * (groupIndex + 1) + macroIndex;
}

}  // namespace gm
