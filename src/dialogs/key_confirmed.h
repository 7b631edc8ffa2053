#pragma once

#include <cstdint>

#include "dialogs/key_capture_state.h"
#include "macro/macro.h"

namespace gm {

// The main window's answer to WM_KEY_CONFIRMED.
inline constexpr int WM_KEY_CONFIRMED = 2037;

// Writes the captured key into the event of an even event-list row (row 2i is event i),
// leaving its action, values and pause, then clears the capture (keyEditPending off, no
// code, no name). An odd or negative row (a pause row) changes nothing at all. The event
// also stays as it is when no key was captured (code 0) or when the code is one of the
// counted special kinds (0xF6-0xFB), which a key must never turn an event into. True when
// the capture was taken (the caller refills the event list).
bool OnKeyConfirmed(Macro& macro, int eventListSelection, KeyCaptureState& state);

}  // namespace gm
