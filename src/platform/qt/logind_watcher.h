#pragma once

#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace gm {

// The power notices, on the system bus: logind's PrepareForSleep(bool) (true before a
// suspend, false after the resume) and UPower's OnBattery property changing (the power
// source switched between mains and battery). Without a system bus or either service
// nothing is heard and nothing fails. Nothing is polled: both are signals.
class LogindWatcher : public QObject {
    Q_OBJECT
public:
    explicit LogindWatcher(QObject* parent = nullptr);
    // Subscribes to the signals; false when there is no system bus to listen on.
    bool start();
    // The same on another bus (tests).
    bool start(const QDBusConnection& bus);
    bool isListening() const { return m_listening; }

signals:
    // sleeping: true before a suspend; false after a resume or a change of power source.
    void powerNotice(bool sleeping);

private slots:
    void onPrepareForSleep(bool sleeping);
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    bool m_listening = false;
    std::optional<bool> m_onBattery;
};

}  // namespace gm
