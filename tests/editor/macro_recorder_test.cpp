/*
 * Tests the macro recorder with a fake capture control and a clock read from a settable field,
 * checking how key messages become press and release events in a row of a macro table. Each key
 * message returns the event slot it filled, or -1 when it is dropped. The row's event count is
 * written only when the recording stops, and at the stop releases are added for keys still held.
 * The tests also cover pause measurement and its cap, the limits on events, presses and held keys,
 * abandoning, refused starts and the record button caption, with message boxes read back from a
 * recording sink.
 */
#include "editor/macro_recorder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macro/key_codes.h"
#include "platform/key_message_translator.h"
#include "platform/message_sink.h"

namespace gm {
namespace {

// Stands in for the platform capture. A stop is counted only while capture is on, so a second
// stopCapture call adds nothing to stops.
class FakeCapture final : public KeyCaptureControl {
public:
    void startCapture() override { m_on = true; ++starts; }
    void stopCapture() override { if (m_on) ++stops; m_on = false; }
    bool isCapturing() const override { return m_on; }
    int starts = 0;
    int stops = 0;

private:
    bool m_on = false;
};

// Shared fixture. Member order matters: capture is declared before recorder, which takes it by
// reference, and the tests read the message boxes shown during a recording from sink while scoped
// is alive.
struct RecorderWorld {
    FakeCapture capture;
    // Starting time only: the first key press restarts the pause clock, so this value never
    // appears in a delay.
    std::int64_t now = 5000;
    MacroRecorder recorder{capture, [this] { return now; }};
    MacroTable table;
    RecordingMessageSink sink;
    ScopedMessageSink scoped{sink};
    std::vector<int> rows;

    // Row 0 gets a name, options and four events so the tests can see what StartRecording resets
    // and what it keeps. A count of 2 makes rows 0 and 1 valid and row 2 out of range. The rows
    // callback stores macro * 1000 + event, so slot 3 of row 1 would read 1003.
    RecorderWorld() {
        table.count = 2;
        Macro& old = table.records[0];
        setMacroName(old, u"Old");
        old.playMode = 2;
        old.repeatCount = 7;
        old.optionA = 3;
        for (int i = 0; i < 4; ++i) appendEvent(old, MacroEvent{0x10, 1, 0, 0, 99});
        recorder.setRowsAdded([this](int macro, int event) { rows.push_back(macro * 1000 + event); });
    }
    // Sends one key message, first moving the clock to at unless at is negative, and returns the
    // slot the recorder filled or -1 if it dropped the message.
    int key(bool press, std::uint8_t vk, std::int64_t at = -1) {
        if (at >= 0) now = at;
        return recorder.RecordKeyMessage(KeyMessage{press ? WM_KEYDOWN : WM_KEYUP, vk});
    }
    const Macro& macro() const { return table.records[0]; }
};

TEST(MacroRecorder, TwoKeysGiveFourEventsWithTheMeasuredPauses) {
    RecorderWorld w;
    ASSERT_EQ(w.recorder.StartRecording(w.table, 0, u"Mine", 1), MacroRecorder::StartResult::Started);
    EXPECT_TRUE(w.capture.isCapturing());
    // Started over from the blank template, keeping the row's name and the playback mode.
    EXPECT_EQ(w.macro().eventCount, 0);
    EXPECT_EQ(macroName(w.macro()), u"Mine");
    EXPECT_EQ(w.macro().playMode, 2);
    // repeatCount drops from 7 to 1 and optionA from 3 to 0, while playMode stays at 2.
    EXPECT_EQ(w.macro().repeatCount, 1);
    EXPECT_EQ(w.macro().optionA, 0);
    // optionB is 10 although the old row never set it, so this value comes from the template.
    EXPECT_EQ(w.macro().optionB, 10);
    EXPECT_EQ(w.macro().kind[3], 0);

    // Each event's delay is the time until the next key message: 6150 - 6000 = 150 after A's
    // press, 6400 - 6150 = 250 after its release and 6500 - 6400 = 100 after B's press; the last
    // event gets the fixed 20.
    EXPECT_EQ(w.key(true, 'A', 6000), 0);
    EXPECT_EQ(w.key(false, 'A', 6150), 1);
    EXPECT_EQ(w.key(true, 'B', 6400), 2);
    EXPECT_EQ(w.key(false, 'B', 6500), 3);
    EXPECT_EQ(w.rows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(w.macro().eventCount, 0) << "the count is set when the recording stops";
    ASSERT_TRUE(w.recorder.StopRecording());
    EXPECT_FALSE(w.capture.isCapturing());
    EXPECT_FALSE(w.recorder.recordingActive());

    const Macro& m = w.macro();
    ASSERT_EQ(m.eventCount, 4);
    // The letters map to consecutive HID usages, 'A' to 4 and 'B' to 5.
    const MacroEvent expected[] = {
        {4, kActionPress, 0, 0, 150}, {4, kActionRelease, 0, 0, 250},
        {5, kActionPress, 0, 0, 100}, {5, kActionRelease, 0, 0, 20},
    };
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(eventAt(m, i), expected[i]) << i;
    // A second stop with nothing recording returns false.
    EXPECT_FALSE(w.recorder.StopRecording());
    EXPECT_TRUE(w.sink.messages().empty());
}

TEST(MacroRecorder, RepeatsAndKeysHeldBeforeTheStartRecordNothing) {
    RecorderWorld w;
    // Row 1 with language 0, so the Shift usage is looked up in the Chinese table.
    w.recorder.StartRecording(w.table, 1, u"Second", 0);
    struct Step {
        bool press;
        std::uint8_t vk;
        int slot;
        const char* what;
    };
    // A slot of -1 marks a dropped message: a release of a key never seen pressed, presses of a
    // key already down, and a second release. Only the first press of a key and its first release
    // take slots.
    const Step steps[] = {
        {false, 'Q', -1, "Q went down before the start"},
        {true, 'A', 0, "A"},
        {true, 'A', -1, "auto-repeat"},
        {true, 'A', -1, "auto-repeat"},
        {true, 160, 1, "left Shift"},
        {true, 'A', -1, "A repeating again after Shift"},
        {false, 160, 2, "left Shift up"},
        {false, 'A', 3, "A up"},
        {false, 'A', -1, "a second release"},
        {true, 'A', 4, "A again is a new press"},
    };
    for (const Step& s : steps) EXPECT_EQ(w.key(s.press, s.vk), s.slot) << s.what;
    // Three presses, A, Shift and A again; repeats are not counted.
    EXPECT_EQ(w.recorder.pressCount(), 3);
    w.recorder.StopRecording();
    const Macro& m = w.table.records[1];
    // Five recorded events plus the release for the second A press, added at the stop.
    ASSERT_EQ(m.eventCount, 6) << "A, held at the stop, gets its release";
    EXPECT_EQ(m.kind[1], virtualKeyToHid(160, 0));
    EXPECT_EQ(m.action[2], kActionRelease);
    EXPECT_EQ(m.action[4], kActionPress);
    EXPECT_EQ(m.action[5], kActionRelease);
}

// A key held down, as the capture's events report it, records one press and one release:
// with detectable auto-repeat the server sends presses of a key that is already down and
// one release; without it the toolkit flags the releases between the repeats. Timing
// plays no part (a busy machine delivers the repeats late and bunched).
TEST(MacroRecorder, AHeldKeyRecordsOnePressAndOneReleaseWhateverTheTiming) {
    constexpr std::uint32_t kA = 0x61;  // keysym a
    constexpr std::uint32_t kB = 0x62;
    struct Raw {
        bool press;
        bool autoRepeat;
        std::uint32_t keysym;
        std::int64_t at;
    };
    struct Case {
        const char* what;
        std::vector<Raw> events;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> recorded;  // (usage, action)
    };
    // Expected usages for keysyms a and b.
    const std::uint8_t a = 4;
    const std::uint8_t b = 5;
    const Case cases[] = {
        {"repeated presses, one release (detectable auto-repeat)",
         {{true, false, kA, 0}, {true, false, kA, 500}, {true, false, kA, 503}, {true, false, kA, 541},
          {true, true, kA, 544}, {false, false, kA, 1500}},
         {{a, kActionPress}, {a, kActionRelease}}},
        {"release/press pairs the toolkit flagged",
         {{true, false, kA, 0}, {false, true, kA, 500}, {true, true, kA, 500}, {false, true, kA, 538},
          {true, true, kA, 538}, {false, false, kA, 1500}},
         {{a, kActionPress}, {a, kActionRelease}}},
        {"another key pressed while A repeats",
         {{true, false, kA, 0}, {true, false, kA, 500}, {true, false, kB, 600}, {true, false, kA, 630},
          {true, false, kB, 640}, {false, false, kB, 700}, {true, false, kA, 720}, {false, false, kA, 900}},
         {{a, kActionPress}, {b, kActionPress}, {b, kActionRelease}, {a, kActionRelease}}},
        {"a real second tap is a new press",
         {{true, false, kA, 0}, {false, false, kA, 90}, {true, false, kA, 95}, {false, false, kA, 180}},
         {{a, kActionPress}, {a, kActionRelease}, {a, kActionPress}, {a, kActionRelease}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecorderWorld w;
        // Only the raw events that translate turns into a message reach the recorder. In the
        // second case, the flagged release and press pairs add no events.
        KeyMessageTranslator translator;
        ASSERT_EQ(w.recorder.StartRecording(w.table, 0, u"Held", 1), MacroRecorder::StartResult::Started);
        for (const Raw& raw : c.events) {
            RawKeyEvent event;
            event.press = raw.press;
            event.autoRepeat = raw.autoRepeat;
            event.keysym = raw.keysym;
            // Times are offsets from the fixture's 5000; the checks look only at usages and
            // actions, not at delays.
            w.now = 5000 + raw.at;
            if (const auto message = translator.translate(event)) {
                w.recorder.RecordKeyMessage(*message);
            }
        }
        w.recorder.StopRecording();
        const Macro& m = w.macro();
        ASSERT_EQ(m.eventCount, c.recorded.size());
        for (std::size_t i = 0; i < c.recorded.size(); ++i) {
            EXPECT_EQ(m.kind[i], c.recorded[i].first) << i;
            EXPECT_EQ(m.action[i], c.recorded[i].second) << i;
        }
    }
}

TEST(MacroRecorder, PausesAreCappedAndTheFirstKeyOnlyRestartsTheClock) {
    RecorderWorld w;
    w.recorder.StartRecording(w.table, 0, u"M", 1);
    w.key(true, 'A', 90000);        // long after the start: restarts the measure only
    w.key(false, 'A', 90000 + 70000);  // more than 65.535 s
    w.key(true, 'B', 160000 + 65535);
    w.key(false, 'B', 225535);
    w.recorder.StopRecording();
    // 160000 - 90000 = 70000 is cut to 65535, while 225535 - 160000 = 65535 is kept exactly; B's
    // release comes at the same moment, so its delay is 0.
    EXPECT_EQ(w.macro().delayAfter[0], 65535);
    EXPECT_EQ(w.macro().delayAfter[1], 65535);
    EXPECT_EQ(w.macro().delayAfter[2], 0);
    EXPECT_EQ(w.macro().delayAfter[3], 20);
    // A single key message still ends on the 20 ms pause.
    w.recorder.StartRecording(w.table, 0, u"M", 1);
    // Restarting on the same row replaces the first recording. The release of C comes before any
    // press and is dropped, so the press is the only event taken; it gets the final 20.
    w.key(false, 'C', 300000);
    w.key(true, 'C', 300000);
    w.recorder.StopRecording();
    EXPECT_EQ(w.macro().delayAfter[0], 20);
}

TEST(MacroRecorder, KeysStillHeldAtTheStopGetTheirReleasesAfterTheLastPause) {
    // The window system kept the releases (the focus went elsewhere, Wayland took them):
    // no key may stay pressed in the macro.
    RecorderWorld w;
    // Language 1 here, so Shift's usage comes from virtualKeyToHid(160, 1).
    w.recorder.StartRecording(w.table, 0, u"M", 1);
    w.key(true, 160, 1000);  // left Shift
    w.key(true, 'A', 1100);
    w.key(false, 'A', 1180);
    w.key(true, 'B', 1300);
    w.now = 9000;  // the stop comes much later: that time is not kept
    // The four recorded events take Shift 1100 - 1000 = 100, A 1180 - 1100 = 80 and A's release
    // 1300 - 1180 = 120, and B's press takes the final 20. The added releases come newest press
    // first, B then Shift, each with 20.
    ASSERT_TRUE(w.recorder.StopRecording());
    const Macro& m = w.macro();
    ASSERT_EQ(m.eventCount, 6);
    const MacroEvent expected[] = {
        {virtualKeyToHid(160, 1), kActionPress, 0, 0, 100}, {4, kActionPress, 0, 0, 80},
        {4, kActionRelease, 0, 0, 120}, {5, kActionPress, 0, 0, 20},
        {5, kActionRelease, 0, 0, 20}, {virtualKeyToHid(160, 1), kActionRelease, 0, 0, 20},
    };
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(eventAt(m, i), expected[i]) << i;
    // The added releases also go through the rows callback, as slots 4 and 5.
    EXPECT_EQ(w.rows, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(w.recorder.heldKeyCount(), 0u);

    // The most a recording can hold: 55 presses fill the 110 events with their releases.
    RecorderWorld full;
    // 50 taps fill 100 events. The five held presses bring the presses to 55 and the events to
    // 105, and the stop adds their five releases for exactly 110, with no box.
    full.recorder.StartRecording(full.table, 0, u"M", 1);
    for (int i = 0; i < 50; ++i) {
        full.key(true, 'A');
        full.key(false, 'A');
    }
    for (std::uint8_t vk = 'B'; vk < 'B' + 5; ++vk) ASSERT_GE(full.key(true, vk), 0);
    full.recorder.StopRecording();
    EXPECT_EQ(full.macro().eventCount, 110);
    for (std::size_t i = 105; i < 110; ++i) EXPECT_EQ(full.macro().action[i], kActionRelease) << i;
    EXPECT_TRUE(full.sink.messages().empty());
}

TEST(MacroRecorder, TheHundredAndEleventhEventIsRefused) {
    RecorderWorld w;
    w.recorder.StartRecording(w.table, 0, u"M", 1);
    // 55 taps use all 110 events and all 55 presses without a box.
    for (int i = 0; i < 55; ++i) {
        const auto vk = static_cast<std::uint8_t>('A' + i % 26);
        ASSERT_GE(w.key(true, vk), 0);
        ASSERT_GE(w.key(false, vk), 0);
    }
    EXPECT_EQ(w.recorder.recordedCount(), 110);
    EXPECT_TRUE(w.sink.messages().empty());
    // Once the events are full, every key message is refused, and this first X press shows the
    // limit box.
    EXPECT_EQ(w.key(true, 'X'), -1);
    EXPECT_EQ(w.key(true, 'X'), -1);   // its repeat: no second box
    EXPECT_EQ(w.key(false, 'X'), -1);  // every further key message shows the box
    // There are two boxes, for the press and the release: the second X press is treated as a
    // repeat and shows none.
    EXPECT_EQ(w.sink.messages(), (std::vector<std::u16string>{u"More than limit!", u"More than limit!"}));
    w.recorder.StopRecording();
    EXPECT_EQ(w.macro().eventCount, 110);
    // The last event keeps the final 20 even though later messages were refused.
    EXPECT_EQ(w.macro().delayAfter[109], 20);
}

TEST(MacroRecorder, PressAndHeldKeyLimits) {
    RecorderWorld w;
    w.recorder.StartRecording(w.table, 0, u"M", 1);
    // 47 taps and 8 keys held: 102 events, 55 presses.
    for (int i = 0; i < 47; ++i) {
        w.key(true, 'A');
        w.key(false, 'A');
    }
    for (std::uint8_t vk = 'B'; vk < 'B' + 8; ++vk) ASSERT_GE(w.key(true, vk), 0);
    EXPECT_EQ(w.recorder.pressCount(), 55);
    // The press limit refuses without a box, unlike the event limit.
    EXPECT_EQ(w.key(true, 'Z'), -1) << "the 56th press is ignored";
    // Z's release is dropped because its press was never taken.
    EXPECT_EQ(w.key(false, 'Z'), -1);
    EXPECT_EQ(w.key(false, 'B'), 102) << "releases of held keys are still taken";
    EXPECT_TRUE(w.sink.messages().empty());

    // Nine keys held at once: a tenth press is not taken, nor its release.
    RecorderWorld h;
    // The held-key limit is nine distinct keys down at once.
    h.recorder.StartRecording(h.table, 0, u"M", 1);
    for (std::uint8_t vk = 'A'; vk < 'A' + 9; ++vk) ASSERT_GE(h.key(true, vk), 0);
    EXPECT_EQ(h.recorder.heldKeyCount(), 9u);
    EXPECT_EQ(h.key(true, 'Z'), -1);
    EXPECT_EQ(h.key(false, 'Z'), -1);
    // Releasing E takes slot 9 after the nine presses in slots 0 to 8 and frees a held place, so
    // Z's press then takes slot 10.
    EXPECT_EQ(h.key(false, 'E'), 9);
    EXPECT_EQ(h.key(true, 'Z'), 10) << "a place became free";
}

TEST(MacroRecorder, AbandoningLeavesTheMacroEmptyAndEndsTheCapture) {
    RecorderWorld w;
    w.recorder.StartRecording(w.table, 0, u"M", 1);
    w.key(true, 'A');
    w.key(false, 'A');
    w.recorder.AbandonRecording();
    EXPECT_FALSE(w.recorder.recordingActive());
    EXPECT_FALSE(w.capture.isCapturing());
    // The capture is stopped exactly once.
    EXPECT_EQ(w.capture.stops, 1);
    Macro empty;
    setMacroName(empty, u"M");
    empty.playMode = 2;
    empty.repeatCount = 1;
    empty.optionB = 10;
    // The abandoned row equals a blank macro holding only the name, the kept playMode 2,
    // repeatCount 1 and optionB 10, so the recorded A events are gone.
    EXPECT_EQ(w.macro(), empty);
    EXPECT_EQ(w.key(true, 'B'), -1) << "no recording after abandoning";
    EXPECT_FALSE(w.recorder.StopRecording());
}

TEST(MacroRecorder, RefusedStarts) {
    struct Case {
        bool protectedGroup;
        int macro;
        std::int32_t language;
        MacroRecorder::StartResult result;
        std::vector<std::u16string> messages;
    };
    // Language 1 gives the English box and 0 the Chinese one. Rows 2 and 25 are at or past
    // table.count 2 and are refused without a box. A refused start leaves the row unchanged and
    // the capture off.
    const Case cases[] = {
        {true, 0, 1, MacroRecorder::StartResult::Protected, {u"Cryptographic macros cannot be modified"}},
        {true, 0, 0, MacroRecorder::StartResult::Protected, {u"加密宏不能修改"}},
        {false, 2, 1, MacroRecorder::StartResult::NoMacro, {}},
        {false, 25, 1, MacroRecorder::StartResult::NoMacro, {}},
        {false, -1, 1, MacroRecorder::StartResult::Started, {}},  // a negative row means macro 0
    };
    for (const Case& c : cases) {
        RecorderWorld w;
        w.table.protectedGroup = c.protectedGroup;
        const Macro before = w.macro();
        EXPECT_EQ(w.recorder.StartRecording(w.table, c.macro, u"M", c.language), c.result);
        EXPECT_EQ(w.sink.messages(), c.messages);
        const bool started = c.result == MacroRecorder::StartResult::Started;
        EXPECT_EQ(w.capture.isCapturing(), started);
        if (!started) EXPECT_EQ(w.macro(), before);
        if (started) {
            // A start during a recording is refused and does not switch the shown macro from 0 to
            // 1.
            EXPECT_EQ(w.recorder.StartRecording(w.table, 1, u"M", 1),
                      MacroRecorder::StartResult::AlreadyRecording);
            EXPECT_EQ(w.recorder.shownMacro(), 0);
        }
    }
}

TEST(MacroRecorder, RecordButtonCaptions) {
    // The caption depends on the recording flag and on the language, 1 for English and 0 for
    // Chinese.
    EXPECT_EQ(recordButtonCaption(false, 1), u"Record");
    EXPECT_EQ(recordButtonCaption(true, 1), u"Stop");
    EXPECT_EQ(recordButtonCaption(false, 0), u"录制");
    EXPECT_EQ(recordButtonCaption(true, 0), u"停止");
}

}  // namespace
}  // namespace gm
