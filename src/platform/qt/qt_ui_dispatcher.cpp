/*
 * Runs work on the thread that built the dispatcher by queueing lambdas on a private QObject that
 * lives there. post() returns at once, while invoke() waits until the work has run.
 */
#include "platform/qt/qt_ui_dispatcher.h"

#include <QThread>

namespace gm {

QtUiDispatcher::QtUiDispatcher() : m_context(new QObject) {}

QtUiDispatcher::~QtUiDispatcher() {
    delete m_context;
}

void QtUiDispatcher::post(std::function<void()> work) {
    QMetaObject::invokeMethod(m_context, [w = std::move(work)] { w(); }, Qt::QueuedConnection);
}

void QtUiDispatcher::invoke(std::function<void()> work) {
    if (QThread::currentThread() == m_context->thread()) {
        work();
        return;
    }
    // Capturing work by reference holds because the blocking connection keeps this frame alive
    // until the work has run.
    QMetaObject::invokeMethod(m_context, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

}  // namespace gm
