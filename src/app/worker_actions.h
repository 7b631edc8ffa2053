#pragma once

#include <cstdint>

namespace gm {

// What the workers have done on the UI thread. The workers only read reports and flags;
// every change of the model and the files runs through these, posted to the UI thread.
class WorkerActions {
public:
    virtual ~WorkerActions() = default;
    // The mouse switched to a profile (bits 2-3 of status byte 6, already read).
    virtual void followDeviceProfile(std::int32_t profile) = 0;
    // The mouse asked for a stronger (1) or weaker (0) recoil compensation.
    virtual void adjustRecoil(int direction) = 0;
    // A DPI report for button report code (0xF0 + device button) with report byte 2.
    virtual void takeOverDpiLevel(std::uint8_t buttonReportCode, std::uint8_t parameter) = 0;
    // A press of the button with report code 0xF0 + device button.
    virtual void handleButtonPress(std::uint8_t buttonReportCode) = 0;
};

}  // namespace gm
