#pragma once

#include <atomic>
#include <cstdint>

#include "app/work_signal.h"

namespace gm {

// The flags the two workers share. Only the workers and the start-up step that clears
// pressToHandle touch them; each is atomic, so they can be read and written from any
// thread. Whoever sets a flag for the ButtonEventWorker notifies `work`, on which that
// worker sleeps.
struct WorkerFlags {
    std::atomic<bool> pressToHandle{false};          // a press waits for the ButtonEventWorker
    std::atomic<std::uint8_t> pressedButtonCode{0};  // byte 1 of that press (0xF0 + button)
    std::atomic<bool> dpiNotice{false};              // a DPI level is to be taken over
    std::atomic<std::uint8_t> lastParameter{0};      // byte 2 of the last input report
    WorkSignal work;                                 // wakes the ButtonEventWorker
};

}  // namespace gm
