/*
 * Subscribes to two system-bus signals and merges them into one powerNotice signal. logind's
 * PrepareForSleep passes its flag on, and a change of UPower's OnBattery property is reported as
 * false. Nothing is heard until start() has been called; it may be called again, but the
 * subscriptions are made only once.
 */
#include "platform/qt/logind_watcher.h"

namespace gm {

LogindWatcher::LogindWatcher(QObject* parent) : QObject(parent) {}

bool LogindWatcher::start() {
    return start(QDBusConnection::systemBus());
}

bool LogindWatcher::start(const QDBusConnection& connection) {
    if (m_listening) {
        return true;
    }
    // A copy, because connect() cannot be called on the const reference.
    QDBusConnection bus = connection;
    if (!bus.isConnected()) {
        return false;
    }
    const bool sleep = bus.connect(QStringLiteral("org.freedesktop.login1"),
                                   QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"),
                                   QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    const bool power = bus.connect(QStringLiteral("org.freedesktop.UPower"),
                                   QStringLiteral("/org/freedesktop/UPower"),
                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"), this,
                                   SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // One successful subscription is enough to count as listening; start() reports false only when
    // both fail or there is no bus.
    m_listening = sleep || power;
    return m_listening;
}

void LogindWatcher::onPrepareForSleep(bool sleeping) {
    emit powerNotice(sleeping);
}

void LogindWatcher::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                        const QStringList&) {
    // PropertiesChanged belongs to the generic properties interface, so changes to other
    // interfaces on that object are ignored.
    if (interface != QLatin1String("org.freedesktop.UPower")) {
        return;
    }
    const auto it = changed.constFind(QStringLiteral("OnBattery"));
    if (it == changed.constEnd()) {
        return;  // another of UPower's properties (the lid, the daemon's version)
    }
    const bool onBattery = it->toBool();
    // The first value seen is always reported; after that only a real switch of power source is.
    if (m_onBattery && *m_onBattery == onBattery) {
        return;
    }
    m_onBattery = onBattery;
    emit powerNotice(false);
}

}  // namespace gm
