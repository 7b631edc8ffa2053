#include "platform/qt/logind_watcher.h"

#include <QDBusConnection>

namespace gm {

LogindWatcher::LogindWatcher(QObject* parent) : QObject(parent) {}

bool LogindWatcher::start() {
    if (m_listening) {
        return true;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return false;
    }
    m_listening = bus.connect(QStringLiteral("org.freedesktop.login1"),
                              QStringLiteral("/org/freedesktop/login1"),
                              QStringLiteral("org.freedesktop.login1.Manager"),
                              QStringLiteral("PrepareForSleep"), this,
                              SLOT(onPrepareForSleep(bool)));
    return m_listening;
}

void LogindWatcher::onPrepareForSleep(bool sleeping) {
    emit powerNotice(sleeping);
}

}  // namespace gm
