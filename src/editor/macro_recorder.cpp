/*
 * Records keyboard input into a macro of the open table. StartRecording resets the chosen macro
 * from the template and starts the key capture. Each RecordKeyMessage then appends a press or
 * release, tracks held keys in a small array and writes the pause since the previous key into that
 * previous event's delay. StopRecording adds releases for keys still held and sets the event
 * count, while AbandonRecording zeroes what was written; both end through end(), which stops the
 * capture.
 */
#include "editor/macro_recorder.h"

#include <algorithm>

#include "config/ui_language.h"
#include "macro/key_codes.h"
#include "platform/message_sink.h"

namespace gm {

namespace {

// The largest pause a 16-bit delay can hold.
constexpr std::int64_t kMaxPause = 65535;

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::u16string_view recordButtonCaption(bool recording, std::int32_t uiLanguage) {
    if (isEnglish(uiLanguage)) return recording ? u"Stop" : u"Record";
    return recording ? u"停止" : u"录制";
}

MacroRecorder::MacroRecorder(KeyCaptureControl& capture, Clock clock)
    : m_capture(capture), m_clock(clock ? std::move(clock) : Clock(steadyMilliseconds)) {}

Macro* MacroRecorder::macro() {
    // Null before any StartRecording or for an index outside the record array.
    if (m_table == nullptr || m_macro < 0 || m_macro >= static_cast<int>(kMaxGroupMacros)) {
        return nullptr;
    }
    return &m_table->records[static_cast<std::size_t>(m_macro)];
}

MacroRecorder::StartResult MacroRecorder::StartRecording(MacroTable& table, int macroIndex,
                                                         std::u16string_view rowName,
                                                         std::int32_t uiLanguage) {
    if (m_active) {
        return StartResult::AlreadyRecording;
    }
    if (table.protectedGroup) {
        showMessage(isEnglish(uiLanguage) ? kProtectedMessageEn : kProtectedMessageCn);
        return StartResult::Protected;
    }
    // A negative index is taken as macro 0.
    const int m = std::max(macroIndex, 0);
    if (m >= table.count || m >= static_cast<int>(kMaxGroupMacros)) {
        return StartResult::NoMacro;
    }
    m_table = &table;
    m_macro = m;
    m_language = uiLanguage;
    m_active = true;
    m_heldCount = 0;
    m_recorded = 0;
    m_presses = 0;
    m_haveLast = false;
    m_clockBase = m_clock();

    Macro& record = table.records[static_cast<std::size_t>(m)];
    // The playback mode is saved before the template overwrites the record.
    const std::uint8_t playMode = record.playMode;
    record = table.records[kTemplateRecord];
    // The template is never filled, but the recording must start from nothing whatever
    // it holds.
    record.eventCount = 0;
    setMacroName(record, rowName);
    record.playMode = playMode;
    record.repeatCount = 1;
    record.optionA = 0;
    record.optionB = 10;

    // The capture starts only after all state is set, since key messages may arrive at once.
    m_capture.startCapture();
    return StartResult::Started;
}

std::uint16_t MacroRecorder::ElapsedSinceLastKey() {
    const std::int64_t now = m_clock();
    // A negative difference gives 0, and 70000 ms gives 65535.
    const std::int64_t d = now - m_clockBase;
    m_clockBase = now;
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(d, 0, kMaxPause));
}

int MacroRecorder::RecordKeyMessage(const KeyMessage& message) {
    Macro* record = macro();
    if (!m_active || record == nullptr || message.virtualKey == 0) {
        return -1;
    }
    if (m_haveLast && message == m_last) {
        return -1;  // auto-repeat of the key held last
    }
    // m_last is updated here, so repeats of the same key are dropped at the check above without
    // another box.
    if (m_recorded >= kMaxRecordedEvents) {
        m_last = message;
        m_haveLast = true;
        // One box at a time: keys that arrive while it is up need no box of their own.
        if (!m_showingMessage) {
            m_showingMessage = true;
            showMessage(kRecordLimitMessage);
            m_showingMessage = false;
        }
        return -1;
    }
    const std::uint8_t vk = message.virtualKey;
    const auto heldEnd = m_held.begin() + static_cast<std::ptrdiff_t>(m_heldCount);
    const auto held = std::find(m_held.begin(), heldEnd, vk);
    std::uint8_t action = 0;
    if (message.isPress()) {
        // A press of a key already held is its auto-repeat coming back after another key;
        // a tenth key at once is not taken (nor, later, its release).
        if (m_presses >= kMaxRecordedPresses || held != heldEnd || m_heldCount >= kMaxHeldKeys) {
            return -1;
        }
        m_held[m_heldCount++] = vk;
        action = kActionPress;
    } else {
        if (held == heldEnd) {
            return -1;  // pressed before the recording started
        }
        // Removes the key by shifting the later held keys down, which keeps press order for
        // releaseHeldKeys.
        std::copy(held + 1, heldEnd, held);
        --m_heldCount;
        action = kActionRelease;
    }

    const int c = m_recorded;
    const auto slot = static_cast<std::size_t>(c);
    record->kind[slot] = virtualKeyToHid(vk, m_language);
    record->action[slot] = action;
    // For the first event this pause is measured but dropped; the call still restarts the measure
    // for the next key.
    const std::uint16_t t = ElapsedSinceLastKey();
    // delayAfter[i] is the wait after event i. Example: A pressed, B 300 ms later gives
    // delayAfter[0] = 300 and delayAfter[1] = 20 until a next key arrives.
    if (c > 0) {
        record->delayAfter[slot - 1] = t;
    }
    record->delayAfter[slot] = kLastRecordedPause;
    record->value1[slot] = 0;
    record->value2[slot] = 0;
    if (action == kActionPress) {
        ++m_presses;
    }
    // The callback runs after the slot is written and before m_recorded grows, so it sees index c
    // as the newest event.
    if (m_rowsAdded) {
        m_rowsAdded(m_macro, c);
    }
    ++m_recorded;
    m_last = message;
    m_haveLast = true;
    return c;
}

// m_table and m_macro stay set, so macro() still finds the record afterwards.
void MacroRecorder::end() {
    m_active = false;
    m_heldCount = 0;
    m_capture.stopCapture();
}

void MacroRecorder::releaseHeldKeys() {
    Macro* record = macro();
    if (record == nullptr) {
        return;
    }
    // Every held key's press was recorded with room for its release (at most 55 presses
    // in 110 events): the newest first, each after the last pause.
    while (m_heldCount > 0 && m_recorded < kMaxRecordedEvents) {
        // The newest held key is released first.
        const std::uint8_t vk = m_held[--m_heldCount];
        const auto slot = static_cast<std::size_t>(m_recorded);
        record->kind[slot] = virtualKeyToHid(vk, m_language);
        record->action[slot] = kActionRelease;
        record->delayAfter[slot] = kLastRecordedPause;
        record->value1[slot] = 0;
        record->value2[slot] = 0;
        if (m_rowsAdded) {
            m_rowsAdded(m_macro, m_recorded);
        }
        ++m_recorded;
    }
}

bool MacroRecorder::StopRecording() {
    if (!m_active) {
        return false;
    }
    // Releases are added before the count is set, so eventCount includes them.
    releaseHeldKeys();
    if (Macro* record = macro()) {
        record->eventCount = static_cast<std::uint16_t>(m_recorded);
    }
    end();
    return true;
}

void MacroRecorder::AbandonRecording() {
    if (!m_active) {
        return;
    }
    if (Macro* record = macro()) {
        // Nothing of the recording stays behind, not even in the slots past the count.
        for (std::size_t i = 0; i < static_cast<std::size_t>(m_recorded); ++i) {
            record->kind[i] = 0;
            record->action[i] = 0;
            record->value1[i] = 0;
            record->value2[i] = 0;
            record->delayAfter[i] = 0;
        }
        record->eventCount = 0;
    }
    end();
}

}  // namespace gm
