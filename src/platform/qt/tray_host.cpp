/*
 * Asks the session bus whether a StatusNotifierWatcher is running and reports a host as
 * registered. Any missing step (no bus connection, no watcher, an invalid interface) answers
 * false.
 */
#include "platform/qt/tray_host.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QVariant>

namespace gm {

bool statusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.interface()->isServiceRegistered(watcher).value()) {
        return false;
    }
    QDBusInterface properties(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return properties.isValid() && properties.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace gm
