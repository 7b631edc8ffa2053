#pragma once

#include <cstdint>
#include <string_view>

namespace gm {

// Where no program may grab the keyboard (Wayland), a capture takes only the keys that
// reach the program's own windows; the key dialog and recording say so.
inline constexpr std::u16string_view kWindowKeysHintEn = u"Type the keys in this window";
inline constexpr std::u16string_view kWindowKeysHintCn = u"请在此窗口中输入按键";
inline std::u16string_view windowKeysHint(std::int32_t uiLanguage) {
    return uiLanguage == 1 ? kWindowKeysHintEn : kWindowKeysHintCn;
}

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
