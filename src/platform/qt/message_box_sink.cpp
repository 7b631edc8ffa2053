#include "platform/qt/message_box_sink.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMessageBox>
#include <QThread>

#include "platform/qt/screen_area.h"

namespace gm {

namespace {

// A message box that, without a shown owner to centre on (the window is hidden, not shown
// yet, or minimised), opens in the middle of the screen.
class PlacedMessageBox final : public QMessageBox {
public:
    PlacedMessageBox(const QString& caption, const QString& text, QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // sizes the box and centres it on its owner
        const QWidget* owner = parentWidget();
        if (owner == nullptr || !owner->isVisible() || owner->isMinimized()) {
            const QRect area = availableScreenArea(QCursor::pos());
            move(toQRect(centreIn(width(), height(), toScreenRect(area))).topLeft());
        }
    }
};

}  // namespace

void MessageBoxSink::showOnUiThread(const QString& text, const QString& caption) {
    PlacedMessageBox box(caption, text, m_owner.data());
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
