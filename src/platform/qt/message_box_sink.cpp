#include "platform/qt/message_box_sink.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

namespace gm {

void MessageBoxSink::showOnUiThread(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, m_owner.data());
    box.exec();
}

void MessageBoxSink::showMessage(std::u16string_view text, std::u16string_view caption) {
    const QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const std::u16string_view c = caption.empty() ? std::u16string_view(m_defaultCaption) : caption;
    const QString qcaption = QString::fromUtf16(c.data(), static_cast<qsizetype>(c.size()));
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        StderrMessageSink().showMessage(text, caption);
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        showOnUiThread(qtext, qcaption);
        return;
    }
    QMetaObject::invokeMethod(app, [this, qtext, qcaption] { showOnUiThread(qtext, qcaption); },
                              Qt::BlockingQueuedConnection);
}

}  // namespace gm
