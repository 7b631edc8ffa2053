/*
 * Tests MacroPageKeys: recording key presses and releases into the shown macro, and Modify
 * capturing one key through CDialogGetKey. KeysWorld shows the host window, builds a MacroEditor
 * over the host session and wires MacroPageKeys to it, with a callback that collects each dialog
 * handed over, a KeyCaptureState the tests inspect, and a clock that returns the field now. Key
 * events go to the host window, and the test sets now before each one, so the pauses between rows
 * are differences of the given times. Modify runs the dialog before it returns, so tests drive the
 * dialog from a zero-delay timer queued beforehand.
 */
#include "editor/qt/macro_page_keys.h"

#include <vector>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "dialogs/qt/dialog_get_key.h"
#include "editor/macro_editor.h"
#include "macro/macro_file.h"
#include "platform/message_sink.h"
#include "qt/shell_test_support.h"
#include "skin/page_test_host.h"

namespace gm {
namespace {

using test::processUntil;

// The mouse onto the dialog's confirm button, and its left button down there.
void clickConfirm(QWidget& dialog) {
    const QPointF at(60, 170);
    // The pointer moves onto the point first, then only the press is sent: no release follows.
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &move);
    QMouseEvent down(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &down);
}

// The macro page's editor on the generated skin's macro folder, its keys wired as in the
// window, and the first macro of the first group selected.
struct KeysWorld {
    test::PageTestHost host;
    RecordingMessageSink sink;
    // Declared after sink, so the routing ends before the sink it routes to is destroyed.
    ScopedMessageSink scoped{sink};
    KeyCaptureState shared;
    // The clock MacroPageKeys reads for each key event's time.
    std::int64_t now = 0;
    std::vector<QDialog*> registered;
    // Built after host, because the model takes addresses inside the host's session.
    MacroEditor editor{MacroEditorModel{&host.session().macroTable(), &host.session().groups(),
                                        &host.session().folders().macro.macroFolder,
                                        &host.session().uiLanguage()}};
    // The callback records each dialog given to it; the Modify test expects the dialog on opening
    // and nullptr when it closes.
    MacroPageKeys keys{editor, host, [this](QDialog* d) { registered.push_back(d); }, shared,
                       [this] { return now; }};

    KeysWorld() {
        host.window()->show();
        processUntil([this] { return host.window()->isVisible(); });
        // Group 0 is unfolded so that row 1 is its first macro, which is then selected.
        editor.setExpanded(0, true);
        editor.RebuildMacroList();
        EXPECT_FALSE(editor.macroRowTable().at(1).isGroup);
        editor.selectMacroRow(1);
    }
    void key(bool press, int qtKey, std::uint32_t keysym, int at) {
        // The clock is set before sending, so the event is timed at the given milliseconds.
        now = at;
        // The keysym goes in the event's native virtual key; the scan code is 0.
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, Qt::NoModifier, 0,
                        keysym, 0);
        QCoreApplication::sendEvent(host.window(), &event);
    }
    Macro stored(int index) {
        Macro m;
        // Reads the index-th macro of the editor's group file in the session's interface language.
        EXPECT_TRUE(readMacroAt(*editor.groupFile(), index, host.session().uiLanguage(), m));
        return m;
    }
    std::vector<std::u16string> eventTexts() const {
        std::vector<std::u16string> texts;
        for (const ListRow& row : editor.eventRows()) texts.push_back(row.text);
        return texts;
    }
};

TEST(MacroPageKeys, RecordingShowsRowsAsTheyComeAndStoresAtTheStop) {
    KeysWorld w;
    w.host.session().uiLanguage() = 1;
    w.keys.toggleRecording();
    ASSERT_TRUE(w.editor.recording());
    EXPECT_TRUE(w.editor.pageStatus().recording);
    EXPECT_TRUE(w.editor.eventRows().empty());
    EXPECT_EQ(w.editor.repeatText(), u"1");
    w.key(true, Qt::Key_A, 0x61, 1000);
    w.key(false, Qt::Key_A, 0x61, 1150);
    w.key(true, Qt::Key_B, 0x62, 1400);
    // Press and release each show as a row, followed by a pause row: A is pressed at 1000 and
    // released at 1150, giving 150ms, and B comes 250ms after that. The last row has no pause yet.
    EXPECT_EQ(w.eventTexts(), (std::vector<std::u16string>{u"A", u"    150ms", u"A", u"    250ms", u"B"}));
    EXPECT_EQ(w.editor.eventSelection(), 4) << "the list follows the last row";
    w.key(false, Qt::Key_B, 0x62, 1500);
    w.keys.toggleRecording();
    EXPECT_FALSE(w.editor.recording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    // B's release at 1500 is 100ms after its press; the closing 20ms after the last event comes
    // from no key time in the test.
    EXPECT_EQ(w.eventTexts(), (std::vector<std::u16string>{u"A", u"    150ms", u"A", u"    250ms",
                                                           u"B", u"    100ms", u"B", u"    20ms"}));
    const Macro m = w.stored(0);
    // Two events per key; delayAfter[1] is the 250ms after A's release.
    ASSERT_EQ(m.eventCount, 4);
    EXPECT_EQ(m.kind[2], 5);
    EXPECT_EQ(m.action[3], kActionRelease);
    EXPECT_EQ(m.delayAfter[1], 250);
    EXPECT_EQ(m.delayAfter[3], 20);
    EXPECT_EQ(m.repeatCount, 1);
    EXPECT_TRUE(w.sink.messages().empty());
}

TEST(MacroPageKeys, RecordOnAGroupRowAsksForAMacro) {
    KeysWorld w;
    w.editor.selectMacroRow(0);  // the group row
    // Each pass clears the sink and switches the language, so the refusal must come in each
    // language's own text.
    for (const auto& [language, message] : {std::pair{1, u"Please select a macro"}, std::pair{0, u"请选择一个宏"}}) {
        w.sink.clear();
        w.host.session().uiLanguage() = language;
        w.keys.toggleRecording();
        EXPECT_FALSE(w.editor.recording());
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
        EXPECT_EQ(w.sink.messages(), std::vector<std::u16string>{message});
    }
}

TEST(MacroPageKeys, ChoosingAnotherMacroAbandonsTheRecording) {
    KeysWorld w;
    // Macro 1 is read before recording so it can be compared once the selection moves to it.
    const Macro before = w.stored(1);
    w.keys.toggleRecording();
    w.key(true, Qt::Key_A, 0x61, 10);
    w.key(false, Qt::Key_A, 0x61, 20);
    w.editor.selectMacroRow(2);
    EXPECT_FALSE(w.editor.recording());
    EXPECT_FALSE(w.keys.recording().recording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    // The macro being recorded is left with no events and the keys taken before the switch are
    // dropped.
    EXPECT_EQ(w.host.session().macroTable().records[0].eventCount, 0);
    EXPECT_EQ(w.stored(1), before) << "the macro shown next is untouched";
}

TEST(MacroPageKeys, ModifyCapturesAKeyAndConfirmWritesIt) {
    KeysWorld w;
    const std::uint8_t oldKind = w.host.session().macroTable().records[0].kind[0];
    w.editor.selectEventRow(0);
    QDialog* seen = nullptr;
    // Modify does not return until the dialog ends, so this timer, queued before it, is what
    // drives the dialog.
    QTimer::singleShot(0, [&] {
        CDialogGetKey* dialog = w.keys.keyDialog();
        ASSERT_NE(dialog, nullptr);
        seen = dialog;
        EXPECT_EQ(QWidget::keyboardGrabber(), dialog);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 62, 0xffe2, 0);
        QCoreApplication::sendEvent(dialog, &press);
        clickConfirm(*dialog);
    });
    w.editor.Modify();
    EXPECT_EQ(w.registered, (std::vector<QDialog*>{seen, nullptr}));
    // Checked first, so that the expected kind cannot be one the event already had.
    EXPECT_NE(oldKind, 229);
    EXPECT_EQ(w.host.session().macroTable().records[0].kind[0], 229);
    EXPECT_EQ(w.eventTexts().at(0), u"RSHIFT");
    // Confirming clears the shared capture state, so a later capture starts with no key pending.
    EXPECT_FALSE(w.shared.keyEditPending);
    EXPECT_EQ(w.shared.capturedKeyCode, 0);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(MacroPageKeys, ExitAndConfirmWithoutAKeyLeaveTheEvent) {
    struct Way {
        const char* name;
        std::function<void(CDialogGetKey&)> act;
    };
    const Way ways[] = {
        {"exit from the notification menu", [](CDialogGetKey& d) { d.done(0); }},
        {"confirm before any key", [](CDialogGetKey& d) { clickConfirm(d); }},
    };
    // A new KeysWorld for each way, so neither run sees the other's dialog or grab.
    for (const Way& way : ways) {
        KeysWorld w;
        const Macro before = w.host.session().macroTable().records[0];
        w.editor.selectEventRow(0);
        QTimer::singleShot(0, [&] { way.act(*w.keys.keyDialog()); });
        w.editor.Modify();
        // Neither exit nor a confirm with no key taken changes the first macro.
        EXPECT_EQ(w.host.session().macroTable().records[0], before) << way.name;
        EXPECT_EQ(w.keys.keyDialog(), nullptr) << way.name;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way.name;
    }
}

}  // namespace
}  // namespace gm
