#pragma once

namespace gm {

// A keyboard capture as its owner drives it: while it runs every key of the display
// comes to the program (and to no other program, where the platform allows a grab).
class KeyCaptureControl {
public:
    virtual ~KeyCaptureControl() = default;
    virtual void startCapture() = 0;
    // Ends the capture and gives the keyboard back; harmless when not capturing.
    virtual void stopCapture() = 0;
    virtual bool isCapturing() const = 0;
};

}  // namespace gm
