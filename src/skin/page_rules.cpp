/*
 * Turns presses on the settings sliders into values and applies the configuration record's editing
 * rules. The slider functions take a press position with the slider's left edge and width, and
 * give nothing when the press is left of the slider or the width is not positive. The editing
 * functions change the record in place. Switching off the current DPI level moves to another
 * enabled level. The last cycle colour cannot be switched off. Profile 0 keeps a primary click on
 * some slot.
 */
#include "skin/page_rules.h"

namespace gm {

namespace {

constexpr int kMaxDpiStep = kDpiStepCount - 1;

// Offset of x from the left edge as the slider arithmetic takes it: only presses inside
// the entry reach the sliders, so a valid offset is 0 .. width - 1.
std::optional<unsigned> offsetIn(int x, int left, int width) {
    // Positions right of the slider are not rejected here, so callers must pass presses inside the
    // entry.
    if (width <= 0 || x < left) {
        return std::nullopt;
    }
    return static_cast<unsigned>(x - left);
}

int slotLimit(int keyCount) {
    // The count is clamped to 0 .. kSlotCount, so the per-slot loops stay inside the record's
    // arrays.
    return keyCount < 0 ? 0 : (keyCount > kSlotCount ? kSlotCount : keyCount);
}

bool holdsPrimaryClick(const ConfigRecord& record, int profile, int slot) {
    return record.buttonCode[static_cast<std::size_t>(profile)][static_cast<std::size_t>(slot)] ==
           kPrimaryClickCode;
}

}  // namespace

std::optional<std::uint8_t> dpiStepFromSlider(int x, int sliderLeft, int stepWidth) {
    long long d = static_cast<long long>(x) - sliderLeft;
    if (d < 0) {
        d = 0;
    }
    const long long step = stepWidth;
    std::optional<int> taken;
    for (int i = 0; i <= kMaxDpiStep; ++i) {
        // (i - 0.5) x step < d < (i + 0.5) x step, kept in integers by doubling.
        const bool exact = d == i * step;
        // If several steps match, the highest one wins. For example, with step 10 and distance 14,
        // 2d is 28, which lies between 10 and 30, so step 1 is taken. A distance of exactly 15
        // lies between steps and matches none, which gives nothing.
        const bool near = (2 * i - 1) * step < 2 * d && 2 * d < (2 * i + 1) * step;
        if (exact || near) {
            taken = i;
        }
    }
    if (!taken) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*taken > kMaxDpiStep ? kMaxDpiStep : *taken);
}

std::optional<std::uint8_t> speedFromSlider(int x, int left, int width) {
    const auto d = offsetIn(x, left, width);
    if (!d) {
        return std::nullopt;
    }
    // For example, offset 55 on a width of 100 gives 5 + 1 = 6. The result runs from 1 to 10, and
    // 9 becomes 10 past offset 260.
    unsigned value = *d * 10u / static_cast<unsigned>(width) + 1u;
    if (value == 9 && *d > 260) {
        value = 10;
    }
    return static_cast<std::uint8_t>(value > 10 ? 10 : value);
}

std::optional<std::int32_t> fireTimeFromSlider(int x, int left, int width) {
    const auto d = offsetIn(x, left, width);
    if (!d) {
        return std::nullopt;
    }
    // For example, offset 100 on a width of 200 gives 150. The result is capped at 300 and snaps
    // to 300 near the end.
    unsigned value = *d * 300u / static_cast<unsigned>(width);
    if (value > 297 && *d > 172) {
        value = 300;
    }
    return static_cast<std::int32_t>(value > 300 ? 300 : value);
}

std::optional<std::int32_t> brightnessFromSlider(int x, int left, int width) {
    const auto d = offsetIn(x, left, width);
    if (!d) {
        return std::nullopt;
    }
    // The scale runs in reverse: on a width of 70, offset 0 gives 6 and offset 69 gives 0.
    const unsigned part = *d * 7u / static_cast<unsigned>(width);
    return part > 6 ? 0 : static_cast<std::int32_t>(6 - part);
}

std::optional<std::uint8_t> cycleTimeFromSlider(int x, int left, int width) {
    const auto d = offsetIn(x, left, width);
    if (!d) {
        return std::nullopt;
    }
    // For example, offset 30 on a width of 60 gives 3. The result is capped at 5.
    const unsigned value = *d * 6u / static_cast<unsigned>(width);
    return static_cast<std::uint8_t>(value > 5 ? 5 : value);
}

bool brightnessAdjustable(std::uint8_t ledType) {
    return ledType >= 2 && ledType <= 5;
}

bool speedAdjustable(std::uint8_t ledType) {
    return ledType != 2 && ledType != 4;
}

int dpiLevelIndex(const ConfigRecord& record) {
    return record.dpiLevel >= 0 && record.dpiLevel < kDpiLevelCount ? record.dpiLevel : -1;
}

void toggleDpiLevel(ConfigRecord& record, int level) {
    if (level < 0 || level >= kDpiLevelCount) {
        return;
    }
    auto& enabled = record.dpiEnabled;
    // Switching a level on never changes the current level.
    if (!enabled[level]) {
        enabled[level] = 1;
        return;
    }
    enabled[level] = 0;
    if (record.dpiLevel != level) {
        return;
    }
    int next = level;
    // Searches the following levels cyclically for an enabled one. For example, switching off
    // current level 2 with only level 4 still on makes 4 current. If none is found, the level is
    // switched back on and stays current.
    for (int tries = 0; tries < kDpiLevelCount; ++tries) {
        next = next == kDpiLevelCount - 1 ? 0 : next + 1;
        if (enabled[next]) {
            record.dpiLevel = next;
            return;
        }
    }
    record.dpiLevel = level;
    enabled[level] = 1;
}

bool selectDpiLevel(ConfigRecord& record, int level) {
    if (level < 0 || level >= kDpiLevelCount || !record.dpiEnabled[level]) {
        return false;
    }
    record.dpiLevel = level;
    return true;
}

void toggleCycleColor(ConfigRecord& record, int colour) {
    if (colour < 0 || colour >= kUserColorCount) {
        return;
    }
    auto& cycle = record.cycleColorEnabled;
    if (!cycle[colour]) {
        cycle[colour] = 1;
    } else {
        int inCycle = 0;
        for (const auto on : cycle) {
            inCycle += on ? 1 : 0;
        }
        // Counting happens before removal, so a colour that is the only one in the cycle stays on
        // and the mask is not rebuilt.
        if (inCycle < 2) {
            return;
        }
        cycle[colour] = 0;
    }
    record.rebuildCycleColorMask();
}

void applyPrimaryClickRule(ConfigRecord& record, std::int32_t currentProfile, int editedSlot,
                           int keyCount) {
    const int slots = slotLimit(keyCount);
    if (profileIndex(currentProfile) != 0 || slots == 0) {
        return;
    }
    for (int s = 0; s < slots; ++s) {
        if (holdsPrimaryClick(record, 0, s)) {
            return;
        }
    }
    // The primary click goes to the slot after the edited one, clamped to the slots. With 5 slots,
    // editing slot 1 gives target 2, and editing slot 4 gives target 4.
    int target = editedSlot + 1;
    if (editedSlot >= slots - 1) {
        target = slots - 1;
    }
    if (target < 0) {
        target = 0;
    }
    record.setAssignment(0, target, ButtonAssignment{kPrimaryClickCode, 0});
}

bool needsPrimaryClickWarning(const ConfigRecord& record, std::int32_t currentProfile, int slot,
                              int keyCount) {
    // The result is true whenever no slot other than `slot` holds the primary click in profile 0,
    // including when there are no slots.
    if (profileIndex(currentProfile) != 0) {
        return false;
    }
    const int slots = slotLimit(keyCount);
    for (int s = 0; s < slots; ++s) {
        if (s != slot && holdsPrimaryClick(record, 0, s)) {
            return false;
        }
    }
    return true;
}

}  // namespace gm
