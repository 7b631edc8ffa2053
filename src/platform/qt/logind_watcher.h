#pragma once

#include <QObject>

namespace gm {

// The power notices: logind's PrepareForSleep(bool) on the system bus, true before a
// suspend and false after the resume. Without a system bus nothing is heard and nothing
// fails.
class LogindWatcher : public QObject {
    Q_OBJECT
public:
    explicit LogindWatcher(QObject* parent = nullptr);
    // Subscribes to the signal; false when there is no system bus to listen on.
    bool start();
    bool isListening() const { return m_listening; }

signals:
    void powerNotice(bool sleeping);

private slots:
    void onPrepareForSleep(bool sleeping);

private:
    bool m_listening = false;
};

}  // namespace gm
