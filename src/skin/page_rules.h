#pragma once

#include <cstdint>
#include <optional>

#include "config/config_record.h"

// The value rules of the main window's pages: what a press or a drag on a slider sets,
// and the toggles that must keep the record usable (one DPI level and one cycle colour
// always stay on). Positions are client pixels; left and width are the slider entry's.
namespace gm {

// The DPI slider: the step nearest to x, or nothing when x lies beyond every step (the
// current step then stays). A negative offset counts as the slider's left edge.
std::optional<std::uint8_t> dpiStepFromSlider(int x, int sliderLeft, int stepWidth);

// Pointer and wheel speed: 1..10, where the last tenth starts a little early (above 260
// pixels from the left edge, 9 becomes 10).
std::optional<std::uint8_t> speedFromSlider(int x, int left, int width);
// Fire time in milliseconds, 0..300, with 300 reachable near the right edge.
std::optional<std::int32_t> fireTimeFromSlider(int x, int left, int width);
// Lighting brightness 0..6 (0 is brightest, the longest bar).
std::optional<std::int32_t> brightnessFromSlider(int x, int left, int width);
// Lighting speed step 0..5.
std::optional<std::uint8_t> cycleTimeFromSlider(int x, int left, int width);

// Which lighting modes let the user change brightness and speed.
bool brightnessAdjustable(std::uint8_t ledType);
bool speedAdjustable(std::uint8_t ledType);

// Turns DPI level `level` on or off. Turning off the current level moves dpiLevel to the
// next enabled one (5 wraps to 0); the last enabled level stays on and current.
void toggleDpiLevel(ConfigRecord& record, int level);

// Selects DPI level `level` when it is enabled; returns whether it did.
bool selectDpiLevel(ConfigRecord& record, int level);

// Puts colour k into the colour cycle or takes it out, never removing the last one.
// Keeps cycleColorMask in step.
void toggleCycleColor(ConfigRecord& record, int colour);

// After an assignment: when profile 0 is left without a primary click among its first
// keyCount slots, code 1 goes into the slot after the edited one (the edited slot
// itself when it is the last). Other profiles are left as they are.
void applyPrimaryClickRule(ConfigRecord& record, std::int32_t currentProfile, int editedSlot,
                           int keyCount);

// Whether changing slot `slot` could leave profile 0 without a primary click, so that the
// user is asked first: profile 0 and no other of its slots holds code 1.
bool needsPrimaryClickWarning(const ConfigRecord& record, std::int32_t currentProfile, int slot,
                              int keyCount);

// The DPI level as an index into the six-level tables, or -1 for a stored value
// outside 0..5.
int dpiLevelIndex(const ConfigRecord& record);

}  // namespace gm
