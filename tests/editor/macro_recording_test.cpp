/*
 * Drives MacroRecording with real Qt key events on a shown window. During a recording the window
 * must hold the keyboard grab, and key events must become macro events instead of reaching the
 * focused line edit. Every way of ending the recording must release the grab again. The hooks
 * collect each added row's slot and count stops and abandons, the clock is a settable field, and
 * key events carry an X11 keysym and keycode as their native values.
 */
#include "editor/qt/macro_recording.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt/keyboard_capture.h"
#include "qt/shell_test_support.h"
#include "skin/page_test_host.h"

namespace gm {
namespace {

using test::processUntil;
using test::pagesApp;

struct RecordingWorld {
    // Initialised first so the application exists before window and the other widgets are built;
    // the comma expression only yields true.
    bool app = (pagesApp(), true);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* field = nullptr;
    std::int64_t now = 0;
    MacroTable table;
    std::vector<int> rows;
    int stopped = 0;
    int abandoned = 0;
    std::unique_ptr<MacroRecording> recording;

    RecordingWorld() {
        // The field is a child of the window, so destroying window deletes it too.
        field = new QLineEdit(window.get());
        window->resize(300, 200);
        window->show();
        field->setFocus();
        processUntil([this] { return window->isVisible(); });
        table.count = 1;
        MacroRecording::Hooks hooks;
        hooks.rowsAdded = [this](int, int event) { rows.push_back(event); };
        hooks.stopped = [this](int) { ++stopped; };
        hooks.abandoned = [this](int) { ++abandoned; };
        // Starts recording row 0 in English, so every test begins in the middle of a recording.
        recording = std::make_unique<MacroRecording>(window.get(), hooks, [this] { return now; });
        recording->start(table, 0, u"Rec", 1);
    }
    // A key as the X server reports it: the keysym and keycode of the key.
    void key(bool press, int qtKey, std::uint32_t keysym, std::uint32_t keycode, int at) {
        // The keycode goes in as the native scan code and the keysym as the native virtual key,
        // with no modifiers and no text; the recording has to keep the event from the field.
        now = at;
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier,
                        keycode, keysym, 0);
        // To the focused field, as the toolkit would without a grab.
        QCoreApplication::sendEvent(field, &event);
    }
    const Macro& macro() const { return table.records[0]; }
};

TEST(MacroRecording, SyntheticKeysBecomeEventsAndReachNoWidget) {
    RecordingWorld w;
    ASSERT_TRUE(w.recording->recording());
    // The recording grabs the keyboard for the window.
    EXPECT_EQ(QWidget::keyboardGrabber(), w.window.get());
    w.key(true, Qt::Key_A, 0x61, 38, 100);
    w.key(false, Qt::Key_A, 0x61, 38, 180);
    w.key(true, Qt::Key_Alt, 0xffe9, 64, 300);   // Alt+Tab
    w.key(true, Qt::Key_Tab, 0xff09, 23, 350);
    w.key(false, Qt::Key_Tab, 0xff09, 23, 400);
    w.key(false, Qt::Key_Alt, 0xffe9, 64, 450);
    w.key(true, Qt::Key_Shift, 0xffe2, 62, 500);  // right Shift
    w.key(false, Qt::Key_Shift, 0xffe2, 62, 510);
    w.key(true, Qt::Key_F10, 0xffc7, 76, 600);
    w.key(false, Qt::Key_F10, 0xffc7, 76, 620);
    w.key(true, Qt::Key_Escape, 0xff1b, 9, 700);
    w.key(true, Qt::Key_Return, 0xff0d, 36, 800);
    w.key(true, Qt::Key_Super_L, 0xffeb, 133, 900);
    EXPECT_TRUE(w.field->text().isEmpty()) << "no key reached the field";
    EXPECT_TRUE(w.window->isVisible());
    // Thirteen key messages give thirteen rows, one slot each.
    EXPECT_EQ(w.rows.size(), 13u);
    w.recording->stop();
    EXPECT_EQ(w.stopped, 1);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    const Macro& m = w.macro();
    // Escape, Enter and the logo key are still held at the stop: their releases follow,
    // the newest first, after the last pause.
    ASSERT_EQ(m.eventCount, 16);
    // Delays follow the key times: 180 - 100 = 80 after A's press, 300 - 180 = 120 after its
    // release, 50 between the Alt and Tab messages, and 10 and 90 around the right Shift. The logo
    // key, down at 900, takes the final 20, and each added release takes 20.
    const std::uint8_t kinds[] = {4, 4, 0xE2, 0x2B, 0x2B, 0xE2, 0xE5, 0xE5, 0x43, 0x43, 0x29, 0x28, 0xE3,
                                  0xE3, 0x28, 0x29};
    const std::uint8_t actions[] = {1, 2, 1, 1, 2, 2, 1, 2, 1, 2, 1, 1, 1, 2, 2, 2};
    const std::uint16_t delays[] = {80, 120, 50, 50, 50, 50, 10, 90, 20, 80, 100, 100, 20, 20, 20, 20};
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(m.kind[i], kinds[i]) << i;
        EXPECT_EQ(m.action[i], actions[i]) << i;
        EXPECT_EQ(m.delayAfter[i], delays[i]) << i;
    }
    // Keys after the stop go to the widgets again.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    // With the grab gone, a key event with text types into the field.
    QCoreApplication::sendEvent(w.field, &typed);
    EXPECT_EQ(w.field->text(), QStringLiteral("q"));
}

TEST(MacroRecording, EveryWayOutGivesTheKeyboardBack) {
    struct Way {
        const char* name;
        std::function<void(RecordingWorld&)> end;
        int stopped;
        int abandoned;
    };
    // Hiding, minimising, closing or destroying the window ends the recording as a stop, so A gets
    // its release. Abandoning fires only the abandoned hook and keeps no events. Destroying the
    // recording fires neither hook, but the grab must still be released.
    const Way ways[] = {
        {"record button", [](RecordingWorld& w) { w.recording->stop(); }, 1, 0},
        {"another macro (abandoning)", [](RecordingWorld& w) { w.recording->abandon(); }, 0, 1},
        {"window hidden", [](RecordingWorld& w) { w.window->hide(); }, 1, 0},
        {"window minimised", [](RecordingWorld& w) { w.window->showMinimized(); }, 1, 0},
        {"window closed", [](RecordingWorld& w) { w.window->close(); }, 1, 0},
        {"window destroyed", [](RecordingWorld& w) { w.window.reset(); }, 1, 0},
        {"recording destroyed", [](RecordingWorld& w) { w.recording.reset(); }, 0, 0},
    };
    for (const Way& way : ways) {
        RecordingWorld w;
        w.key(true, Qt::Key_A, 0x61, 38, 10);
        ASSERT_EQ(QWidget::keyboardGrabber(), w.window.get()) << way.name;
        way.end(w);
        // Lets queued events run for up to 500 before checking the grab.
        processUntil([] { return QWidget::keyboardGrabber() == nullptr; }, 500);
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way.name;
        EXPECT_EQ(w.stopped, way.stopped) << way.name;
        EXPECT_EQ(w.abandoned, way.abandoned) << way.name;
        if (w.recording) {
            EXPECT_FALSE(w.recording->recording()) << way.name;
            EXPECT_FALSE(w.recording->capture().isCapturing()) << way.name;
            // A, still held, gets its release at the stop.
            EXPECT_EQ(w.macro().eventCount, way.stopped == 1 ? 2 : 0) << way.name;
        }
    }
}

TEST(MacroRecording, TheKeyDialogOverARecordingTakesTheKeysAndGivesThemBack) {
    RecordingWorld w;
    std::vector<KeyMessage> dialogKeys;
    QWidget dialog;
    dialog.show();
    // A second capture on the dialog takes the grab from the recording window while it runs and
    // hands it back when it stops.
    KeyboardCapture inner(&dialog, [&](const KeyMessage& m) { dialogKeys.push_back(m); });
    inner.startCapture();
    EXPECT_EQ(QWidget::keyboardGrabber(), &dialog);
    w.key(true, Qt::Key_B, 0x62, 56, 100);
    inner.stopCapture();
    EXPECT_EQ(QWidget::keyboardGrabber(), w.window.get());
    // B's press went to the dialog, so the recording never saw B down and drops its release.
    w.key(false, Qt::Key_B, 0x62, 56, 200);  // B went down in the dialog: nothing
    w.key(true, Qt::Key_C, 0x63, 54, 300);
    EXPECT_EQ(dialogKeys, (std::vector<KeyMessage>{{WM_KEYDOWN, 'B'}}));
    w.recording->stop();
    EXPECT_EQ(w.macro().eventCount, 2);  // C and its release, added at the stop
    // C has usage 6, and the second event is C's release added at the stop.
    EXPECT_EQ(w.macro().kind[0], 6);
    EXPECT_EQ(w.macro().action[1], 2);
}

}  // namespace
}  // namespace gm
