#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/desktop_settings.h"
#include "app/fake_desktop_settings.h"
#include "app/qt/kvr_gmouse_dlg.h"
#include "app/session.h"
#include "device/device_link.h"
#include "device/emulated_mouse.h"
#include "device/recording_pacer.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "qt/shell_test_support.h"

namespace gm::test {

// An application folder with the generated skin, the emulated mouse, a session and the
// main window, with messages recorded.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        copySkin(m_dir.path());
        ini::clearCache();
    }
    void TearDown() override { dropWindow(); }

    // The window, then the session with its workers, then the dispatcher and the link.
    void dropWindow() {
        m_window.reset();
        if (m_session) {
            m_session->stopWorkers();
        }
        m_session.reset();
        m_dispatcher.reset();
        m_link.reset();
        QCoreApplication::processEvents();
    }

    std::filesystem::path configFile() const { return m_dir.path() / "skins" / "config" / "config.ini"; }
    void setLanguage(int language) {
        ASSERT_EQ(ini::writeNumber(configFile(), u"Init", u"VER_SEL", language), ini::Status::Ok);
    }

    // ids other than the emulated mouse's make discovery find nothing.
    CKVR_GMouseDlg& makeWindow(std::u16string commandLine = u"gmouse", DeviceIds ids = {}) {
        dropWindow();
        m_link = std::make_unique<DeviceLink>(m_mouse, m_pacer, ids);
        m_dispatcher = std::make_unique<QtUiDispatcher>();
        m_session = std::make_unique<Session>(m_dir.path(), *m_link, *m_dispatcher, m_desktop);
        m_window = std::make_unique<CKVR_GMouseDlg>(*m_session, std::move(commandLine));
        m_window->setNoticeSource(&m_mouse);
        return *m_window;
    }

    TempDir m_dir;
    RecordingMessageSink m_messages;
    ScopedMessageSink m_scopedSink{m_messages};
    EmulatedMouse m_mouse;
    RecordingPacer m_pacer;
    FakeDesktopSettings m_desktop;  // offers both settings, as GNOME or Plasma would
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<QtUiDispatcher> m_dispatcher;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<CKVR_GMouseDlg> m_window;
};

}  // namespace gm::test
