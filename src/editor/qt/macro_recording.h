#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "editor/macro_recorder.h"

class QWidget;

namespace gm {

class KeyboardCapture;

// Recording on the main window: the recorder fed by a keyboard capture of the window.
// While recording, every key of the display comes to the window (Alt+Tab and the logo
// keys included), F10, Escape and Enter act on nothing, and no widget sees a key. The
// capture ends with the recording, however it ends: the record button, abandoning, and
// the window hidden, minimised, closed or destroyed (the mouse removed ends the window),
// which stop the recording as the record button does.
class MacroRecording {
public:
    struct Hooks {
        // AddEventRows for the recorded event.
        std::function<void(int macroIndex, int eventIndex)> rowsAdded;
        // The recording ended with its events kept: store the macro, refill the list.
        std::function<void(int macroIndex)> stopped;
        // The recording was abandoned: the macro is empty.
        std::function<void(int macroIndex)> abandoned;
        // Recording started or ended (the record button's caption, the lock).
        std::function<void()> changed;
    };

    MacroRecording(QWidget* window, Hooks hooks, MacroRecorder::Clock clock = {});
    ~MacroRecording();
    MacroRecording(const MacroRecording&) = delete;
    MacroRecording& operator=(const MacroRecording&) = delete;

    MacroRecorder::StartResult start(MacroTable& table, int macroIndex,
                                     std::u16string_view rowName, std::int32_t uiLanguage);
    // StopRecording, then the stopped hook.
    void stop();
    // Abandoning, then the abandoned hook.
    void abandon();
    bool recording() const { return m_recorder.recordingActive(); }

    MacroRecorder& recorder() { return m_recorder; }
    KeyboardCapture& capture() { return *m_capture; }

private:
    Hooks m_hooks;
    std::unique_ptr<KeyboardCapture> m_capture;
    MacroRecorder m_recorder;
};

}  // namespace gm
