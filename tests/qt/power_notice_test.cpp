// Power notices from a bus of the test's own, where a stand-in for UPower and logind
// sends their signals.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>

#include "platform/qt/logind_watcher.h"
#include "qt/shell_test_support.h"
#include "support/private_bus.h"

namespace gm::test {
namespace {

// PowerNotice carries one bool: power-source changes arrive as false, and PrepareForSleep(true)
// arrives as true.
TEST(PowerNotices, PowerSourceChangesAndSleepAreNotices) {
    // A QApplication must exist before the connections and the watcher, because processUntil later
    // runs its event loop to deliver the bus signals.
    qtApp();
    PrivateBus bus;
    // An empty address means the private bus has no daemon, so nothing below could connect.
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    const QString address = QString::fromStdString(bus.address());
    {
        // Two separately named connections make two clients of one bus: signals sent on services
        // reach the watcher through listener.
        QDBusConnection listener = QDBusConnection::connectToBus(address, QStringLiteral("power-listener"));
        QDBusConnection services = QDBusConnection::connectToBus(address, QStringLiteral("power-services"));
        ASSERT_TRUE(listener.isConnected());
        // The services connection owns both well-known names, so the signals it sends come from
        // the owner of those names.
        ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.UPower")));
        ASSERT_TRUE(services.registerService(QStringLiteral("org.freedesktop.login1")));

        LogindWatcher watcher;
        ASSERT_TRUE(watcher.start(listener));
        std::vector<bool> notices;
        QObject::connect(&watcher, &LogindWatcher::powerNotice, [&](bool sleeping) { notices.push_back(sleeping); });

        // Builds a standard PropertiesChanged signal: interface name, map of changed properties,
        // then an empty list of invalidated properties.
        auto upower = [&](const QString& interface, const QVariantMap& changed) {
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/UPower"),
                                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("PropertiesChanged"));
            signal << interface << changed << QStringList();
            ASSERT_TRUE(services.send(signal));
        };
        const QString iface = QStringLiteral("org.freedesktop.UPower");
        upower(iface, {{QStringLiteral("OnBattery"), true}});
        ASSERT_TRUE(processUntil([&] { return notices.size() == 1; }));
        // The same source again, another property, another interface: nothing.
        upower(iface, {{QStringLiteral("OnBattery"), true}});
        upower(iface, {{QStringLiteral("LidIsClosed"), true}});
        upower(QStringLiteral("org.freedesktop.UPower.Device"), {{QStringLiteral("OnBattery"), false}});
        // Of the four signals above, only this one changes OnBattery on the UPower interface
        // itself, so it alone adds a second notice.
        upower(iface, {{QStringLiteral("OnBattery"), false}});
        ASSERT_TRUE(processUntil([&] { return notices.size() == 2; }));

        QDBusMessage sleep = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                        QStringLiteral("org.freedesktop.login1.Manager"),
                                                        QStringLiteral("PrepareForSleep"));
        sleep << true;
        ASSERT_TRUE(services.send(sleep));
        ASSERT_TRUE(processUntil([&] { return notices.size() == 3; }));
        // Both power-source notices carry false, whatever OnBattery became; only the sleep signal
        // carries true.
        EXPECT_EQ(notices, (std::vector<bool>{false, false, true}));
    }
    // Named connections stay registered until disconnectFromBus; this runs after the block, once
    // the watcher and the local connection handles are gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("power-listener"));
    QDBusConnection::disconnectFromBus(QStringLiteral("power-services"));
}

}  // namespace
}  // namespace gm::test
