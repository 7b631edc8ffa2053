// The login start (--tray): hidden in the notification area, waiting for the mouse.
#include <gtest/gtest.h>

#include <algorithm>

#include <QTimer>

#include "app/qt/tray_menus.h"
#include "qt/window_fixture.h"

namespace gm::test {
namespace {

using TrayStartTest = WindowFixture;

TEST_F(TrayStartTest, WaitsForTheMouseComesAliveAndWaitsAgainAfterItsRemoval) {
    m_mouse.unplug();
    m_mouse.takeNotices();
    CKVR_GMouseDlg& window = makeWindow(u"/usr/bin/gmouse --tray");
    window.setTrayStart(true);
    ASSERT_TRUE(window.OnInitDialog());
    // No plug-in message, no end: the program stays, waiting.
    EXPECT_TRUE(window.isWaitingForMouse());
    EXPECT_FALSE(window.isEnded());
    EXPECT_TRUE(m_messages.messages().empty());
    EXPECT_EQ(std::count(window.startupSteps().begin(), window.startupSteps().end(), kStepMouseAbsent), 0);
    EXPECT_FALSE(window.isVisible());

    for (int round = 0; round < 2; ++round) {
        m_mouse.clearExchanges();
        m_mouse.plugIn();
        ASSERT_TRUE(processUntil([&] { return !window.isWaitingForMouse(); })) << round;
        EXPECT_TRUE(m_session->devicePresent());
        // The start-up's reads with the mouse present: the status report, nothing written.
        const auto exchanges = m_mouse.exchanges();
        EXPECT_FALSE(exchanges.empty());
        for (const auto& e : exchanges) {
            const bool writes = e.bytes.size() > 2 && e.bytes[1] == 0x18 && (e.bytes[2] == 0x09 || e.bytes[2] == 0x10);
            EXPECT_FALSE(writes) << "an arrival only reads from the mouse";
        }
        // Not shown: in the notification area, or minimised without one (offscreen).
        EXPECT_TRUE(processUntil([&] { return !window.isVisible() || window.isMinimized(); }));

        window.showAndRestore();
        EXPECT_TRUE(window.isVisible());
        m_mouse.unplug();
        ASSERT_TRUE(processUntil([&] { return window.isWaitingForMouse(); })) << round;
        EXPECT_FALSE(window.isEnded());
        EXPECT_FALSE(m_session->devicePresent());
        // Hidden to the icon, or minimised where there is no notification area (offscreen).
        EXPECT_TRUE(processUntil([&] { return !window.isVisible() || window.isMinimized(); }));
        EXPECT_EQ(m_mouse.closingNoticeCount(), 0);
        EXPECT_TRUE(m_messages.messages().empty());
    }
    // Asked for the window while waiting, the user is told what it waits for.
    window.showAndRestore();
    EXPECT_EQ(m_messages.messages().size(), 1u);
    window.OnCommand(ID_EXIT_DRIVER_EN);
    EXPECT_TRUE(window.isEnded());
}

TEST_F(TrayStartTest, WithTheMousePresentItStartsHiddenAndANormalStartStillEnds) {
    CKVR_GMouseDlg& window = makeWindow(u"/usr/bin/gmouse --tray");
    window.setTrayStart(true);
    ASSERT_TRUE(window.OnInitDialog());
    EXPECT_FALSE(window.isWaitingForMouse());
    EXPECT_TRUE(m_session->devicePresent());
    int result = -1;
    QTimer::singleShot(0, &window, [&] {
        // No notification area offscreen: minimised, so that it can be reached.
        EXPECT_FALSE(window.isVisible() && !window.isMinimized());
        window.CloseSequence();
    });
    result = window.runModal();
    EXPECT_EQ(result, 0);

    // Without --tray the absent mouse still gets the plug-in message and the end.
    m_mouse.unplug();
    CKVR_GMouseDlg& normal = makeWindow(u"/usr/bin/gmouse");
    EXPECT_FALSE(normal.OnInitDialog());
    EXPECT_TRUE(normal.isEnded());
    EXPECT_EQ(m_messages.messages().size(), 1u);
}

}  // namespace
}  // namespace gm::test
