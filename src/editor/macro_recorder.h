#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "macro/macro_table.h"
#include "platform/key_capture_control.h"
#include "platform/key_message.h"

namespace gm {

inline constexpr int kMaxRecordedEvents = 110;
inline constexpr int kMaxRecordedPresses = 55;
inline constexpr std::size_t kMaxHeldKeys = 9;
inline constexpr std::uint16_t kLastRecordedPause = 20;
inline constexpr std::u16string_view kRecordLimitMessage = u"More than limit!";
inline constexpr std::u16string_view kProtectedMessageEn = u"Cryptographic macros cannot be modified";
inline constexpr std::u16string_view kProtectedMessageCn = u"加密宏不能修改";

// The record button's caption in a language, idle or recording.
std::u16string_view recordButtonCaption(bool recording, std::int32_t uiLanguage);

// Recording a macro from the keyboard: between StartRecording and StopRecording (or
// abandoning) the keyboard capture runs and every key message becomes an event of the
// shown macro, with the pause before the next one measured on a monotonic clock.
// Limits: 110 events, 55 presses, 9 keys held at once, pauses of at most 65535 ms.
// The capture runs exactly while recording: every way out gives the keyboard back.
class MacroRecorder {
public:
    // Milliseconds of a clock that never goes back (steady by default; tests inject one).
    using Clock = std::function<std::int64_t()>;
    // Appends the rows of event eventIndex of macro macroIndex to the event list.
    using RowsAdded = std::function<void(int macroIndex, int eventIndex)>;

    explicit MacroRecorder(KeyCaptureControl& capture, Clock clock = {});

    enum class StartResult { Started, Protected, NoMacro, AlreadyRecording };
    // Starts on macro macroIndex of the open table: refused with the protected-group
    // message in a protected group. The macro becomes the blank template again, keeping
    // its name (the macro list's row text) and its playback mode, with repeat count 1,
    // optionA 0 and optionB 10.
    StartResult StartRecording(MacroTable& table, int macroIndex, std::u16string_view rowName,
                               std::int32_t uiLanguage);
    // One key message while recording; the slot recorded, or -1 for a message that
    // records nothing (repeat, limit, a release of a key not pressed since the start).
    int RecordKeyMessage(const KeyMessage& message);
    // Milliseconds since the previous call, at most 65535; restarts the measure.
    std::uint16_t ElapsedSinceLastKey();
    // Ends the recording: the macro keeps the recorded events (eventCount). A key still
    // held (its release went elsewhere, or the window system kept it) gets its release
    // here, after the last pause, so that the macro never leaves a key pressed. False
    // when nothing was recording. The caller stores the macro and refills the event list.
    bool StopRecording();
    // Ends the recording without keeping anything: the macro stays empty.
    void AbandonRecording();

    void setRowsAdded(RowsAdded rowsAdded) { m_rowsAdded = std::move(rowsAdded); }

    bool recordingActive() const { return m_active; }
    int shownMacro() const { return m_macro; }
    int recordedCount() const { return m_recorded; }
    int pressCount() const { return m_presses; }
    std::size_t heldKeyCount() const { return m_heldCount; }

private:
    void end();
    void releaseHeldKeys();
    Macro* macro();

    KeyCaptureControl& m_capture;
    Clock m_clock;
    RowsAdded m_rowsAdded;
    MacroTable* m_table = nullptr;
    int m_macro = -1;
    std::int32_t m_language = 0;
    bool m_active = false;
    int m_recorded = 0;
    int m_presses = 0;
    std::array<std::uint8_t, kMaxHeldKeys> m_held{};
    std::size_t m_heldCount = 0;
    bool m_haveLast = false;
    KeyMessage m_last;
    std::int64_t m_clockBase = 0;
    bool m_showingMessage = false;
};

}  // namespace gm
