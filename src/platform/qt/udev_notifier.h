#pragma once

#include <memory>

#include <QObject>

#include "device/device_notice.h"

class QSocketNotifier;

namespace gm {

class DeviceNoticeSource;

// Watches a hot-plug notice source on the UI thread: when its descriptor becomes
// readable, every waiting notice is handed on through notice(). A source without a
// descriptor is never watched.
class UdevNotifier : public QObject {
    Q_OBJECT
public:
    explicit UdevNotifier(DeviceNoticeSource& source, QObject* parent = nullptr);
    ~UdevNotifier() override;

    bool isWatching() const { return m_notifier != nullptr; }
    // Takes what the source holds now, without waiting for the descriptor.
    void drain();

signals:
    void notice(const gm::DeviceNotice& notice);

private:
    DeviceNoticeSource& m_source;
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace gm
