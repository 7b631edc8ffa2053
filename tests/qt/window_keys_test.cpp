/*
 * Runs the real main window through its modal loop to check that shutting it down while the
 * keyboard is taken first ends the key dialog or the macro recording. Each test schedules its
 * steps on zero-delay timers so that they run inside runModal. Once the loop returns, it checks
 * that the keyboard grab, the dialog pointer, the capture flag and the recording state are all
 * cleared.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QLabel>

#include <QKeyEvent>
#include <QTimer>

#include "app/qt/tray_menus.h"
#include "dialogs/qt/dialog_get_key.h"
#include "editor/macro_editor.h"
#include "editor/qt/macro_page.h"
#include "editor/qt/macro_page_keys.h"
#include "platform/key_capture_control.h"
#include "skin/main_layouts.h"
#include "skin/page_actions.h"
#include "qt/window_fixture.h"

namespace gm::test {
namespace {

using WindowKeysTest = WindowFixture;

// The notification menu's exit and the removal of the mouse end an open key dialog
// before the window, and the keyboard is given back.
TEST_F(WindowKeysTest, AnOpenKeyDialogEndsBeforeTheWindow) {
    // One way of ending the window: a label for failure messages, the action done to the window,
    // and how many closing notices the mouse should get (one for each menu exit, none for
    // removal).
    struct Way {
        const char* name;
        std::function<void(CKVR_GMouseDlg&)> end;
        int closingNotices;
    };
    const Way ways[] = {
        {"Exit Driver", [](CKVR_GMouseDlg& w) { w.OnCommand(ID_EXIT_DRIVER_EN); }, 1},
        {"关闭驱动", [](CKVR_GMouseDlg& w) { w.OnCommand(ID_EXIT_DRIVER_CN); }, 1},
        {"mouse removed",
         [this](CKVR_GMouseDlg& w) {
             w.OnDeviceChange({DeviceNoticeKind::Removal, m_session->link().devicePath()});
         },
         0},
    };
    // A fresh window is made for each way, so what one ending leaves behind cannot carry over into
    // the next.
    for (const Way& way : ways) {
        CKVR_GMouseDlg& window = makeWindow();
        ASSERT_TRUE(window.OnInitDialog());
        // The count is taken per pass because the same mouse serves every way, so only the
        // difference is compared.
        const auto noticesBefore = m_mouse.closingNoticeCount();
        bool sawDialog = false;
        bool grabbed = false;
        // The inner timer is queued before openKeyDialog is called, so it fires only after that
        // call and checks the dialog from there before ending the window.
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(0, &window, [&] {
                CDialogGetKey* dialog = window.macroPageKeys().keyDialog();
                sawDialog = dialog != nullptr && dialog->isVisible();
                grabbed = QWidget::keyboardGrabber() == dialog;
                way.end(window);
            });
            window.macroPageKeys().openKeyDialog();
        });
        // runModal returns only once the way has ended the window, and each of these endings
        // yields 0.
        EXPECT_EQ(window.runModal(), 0) << way.name;
        EXPECT_TRUE(sawDialog) << way.name;
        EXPECT_TRUE(grabbed) << way.name;
        EXPECT_EQ(window.macroPageKeys().keyDialog(), nullptr) << way.name;
        EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << way.name;
        EXPECT_FALSE(window.macroPageKeys().shared().keyCaptureActive) << way.name;
        EXPECT_EQ(m_mouse.closingNoticeCount() - noticesBefore, way.closingNotices) << way.name;
    }
}

// Recording takes the keyboard with the window itself as grabber, shows a hint under the record
// button, and must stop when the mouse is removed while keeping what was typed.
TEST_F(WindowKeysTest, RecordingEndsWithTheWindow) {
    CKVR_GMouseDlg& window = makeWindow();
    ASSERT_TRUE(window.OnInitDialog());
    window.show();
    MacroEditor& editor = window.macroPage().editor();
    editor.setExpanded(0, true);
    editor.RebuildMacroList();
    editor.selectMacroRow(1);
    window.macroPageKeys().toggleRecording();
    ASSERT_TRUE(editor.recording());
    EXPECT_EQ(QWidget::keyboardGrabber(), &window);
    // No display-wide grab here (as on Wayland): the line under the record button says
    // where to type.
    QLabel* hint = window.macroPageKeys().windowKeysHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    const std::u16string_view said = windowKeysHint(window.session().uiLanguage());
    EXPECT_EQ(hint->text(), QString::fromUtf16(said.data(), static_cast<qsizetype>(said.size())));
    const SkinButton& record = window.layouts().macro.button(static_cast<int>(MacroPageCommand::ToggleRecording));
    // The hint's top sits 2 pixels below the record button's bottom edge; for example, a button at
    // top 100 and 20 high puts it at 122.
    EXPECT_EQ(hint->geometry().top(), record.top + record.height + 2);
    // Only a press is sent, with no release, so the key is still down when the mouse goes away.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0);
    QCoreApplication::sendEvent(&window, &press);
    QTimer::singleShot(0, &window, [&] {
        window.OnDeviceChange({DeviceNoticeKind::Removal, m_session->link().devicePath()});
    });
    // The removal, queued to run inside the loop, both ends the loop and stops the recording.
    EXPECT_EQ(window.runModal(), 0);
    EXPECT_FALSE(editor.recording());
    EXPECT_FALSE(window.macroPageKeys().recording().recording());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(m_session->macroTable().records[0].eventCount, 2)
        << "what was recorded is kept, with the release of the key still held";
    EXPECT_FALSE(hint->isVisible());
}

}  // namespace
}  // namespace gm::test
