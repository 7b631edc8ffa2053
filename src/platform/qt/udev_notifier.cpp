/*
 * Wraps a DeviceNoticeSource's descriptor in a QSocketNotifier parented to this object. Each
 * readable event drains the source and re-emits its notices one by one through the notice()
 * signal.
 */
#include "platform/qt/udev_notifier.h"

#include <QSocketNotifier>

#include "device/device_notice_source.h"

namespace gm {

UdevNotifier::UdevNotifier(DeviceNoticeSource& source, QObject* parent)
    : QObject(parent), m_source(source) {
    const int fd = m_source.fileDescriptor();
    if (fd >= 0) {
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    }
}

UdevNotifier::~UdevNotifier() = default;

void UdevNotifier::drain() {
    for (const DeviceNotice& n : m_source.takeNotices()) {
        emit notice(n);
    }
}

}  // namespace gm
