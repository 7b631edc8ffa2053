/*
 * Wraps a MacroRecorder fed by a KeyboardCapture of the main window and forwards the recorder's
 * row notices and its own start, stop and abandon to the optional hooks. The capture's end
 * callback routes into stop(), so a capture that ends finishes the recording as the record button
 * does.
 */
#include "editor/qt/macro_recording.h"

#include "platform/qt/keyboard_capture.h"

namespace gm {

// Member order matters: m_capture is declared before m_recorder, so the capture exists when the
// recorder is handed a reference to it.
MacroRecording::MacroRecording(QWidget* window, Hooks hooks, MacroRecorder::Clock clock)
    : m_hooks(std::move(hooks)),
      m_capture(std::make_unique<KeyboardCapture>(
          window, [this](const KeyMessage& message) { m_recorder.RecordKeyMessage(message); },
          [this] { stop(); })),
      m_recorder(*m_capture, std::move(clock)) {
    // Every hook is optional; an empty one is skipped.
    m_recorder.setRowsAdded([this](int macroIndex, int eventIndex) {
        if (m_hooks.rowsAdded) m_hooks.rowsAdded(macroIndex, eventIndex);
    });
}

// StopRecording is called directly rather than stop(), so destruction calls none of the hooks.
MacroRecording::~MacroRecording() {
    m_recorder.StopRecording();
}

MacroRecorder::StartResult MacroRecording::start(MacroTable& table, int macroIndex,
                                                 std::u16string_view rowName,
                                                 std::int32_t uiLanguage) {
    const auto result = m_recorder.StartRecording(table, macroIndex, rowName, uiLanguage);
    // changed is called only on Started; a refused start calls no hook.
    if (result == MacroRecorder::StartResult::Started && m_hooks.changed) {
        m_hooks.changed();
    }
    return result;
}

void MacroRecording::stop() {
    // The macro index is read before StopRecording runs; the hooks are called only when
    // StopRecording returns true.
    const int macro = m_recorder.shownMacro();
    if (!m_recorder.StopRecording()) {
        return;
    }
    if (m_hooks.stopped) m_hooks.stopped(macro);
    if (m_hooks.changed) m_hooks.changed();
}

void MacroRecording::abandon() {
    // Without an active recording abandon does nothing, so the abandoned hook never fires twice.
    if (!m_recorder.recordingActive()) {
        return;
    }
    const int macro = m_recorder.shownMacro();
    m_recorder.AbandonRecording();
    if (m_hooks.abandoned) m_hooks.abandoned(macro);
    if (m_hooks.changed) m_hooks.changed();
}

}  // namespace gm
