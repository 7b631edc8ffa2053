#include "platform/qt/message_box_sink.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPushButton>
#include <QMessageBox>
#include <QThread>

#include "platform/qt/screen_area.h"

namespace gm {

namespace {

// A message box that, without a shown owner to centre on (the window is hidden, not shown
// yet, or minimised), opens in the middle of the screen. It is at least as wide as its
// caption needs, so that a short text does not cut the title.
class PlacedMessageBox final : public QMessageBox {
public:
    PlacedMessageBox(const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
                     QWidget* owner)
        : QMessageBox(QMessageBox::NoIcon, caption, text, buttons, owner) {
        // The box sizes itself from its layout: a spacer as wide as the caption needs.
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            grid->addItem(new QSpacerItem(captionWidth(caption, font()), 0, QSizePolicy::Minimum,
                                          QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }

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

int captionWidth(const QString& caption, const QFont& font) {
    // The title bar's font is the window manager's; the box's own font, a little larger,
    // stands in for it. Room for the window's buttons at the right and a margin.
    QFont titleFont = font;
    titleFont.setBold(true);
    constexpr int kTitleDecoration = 140;
    return QFontMetrics(titleFont).horizontalAdvance(caption) * 11 / 10 + kTitleDecoration;
}

bool MessageBoxSink::showOnUiThread(const QString& text, const QString& caption, bool question) {
    const QMessageBox::StandardButtons buttons =
        question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
    PlacedMessageBox box(caption, text, buttons, m_owner.data());
    if (question) {
        const bool english = m_english ? m_english() : false;
        box.button(QMessageBox::Ok)->setText(english ? QStringLiteral("OK") : QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(english ? QStringLiteral("Cancel") : QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Cancel);
    }
    return box.exec() == QMessageBox::Ok;
}

bool MessageBoxSink::show(std::u16string_view text, std::u16string_view caption, bool question) {
    const QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    std::u16string fallback = m_captionSource ? m_captionSource() : m_defaultCaption;
    const std::u16string_view c = caption.empty() ? std::u16string_view(fallback) : caption;
    const QString qcaption = QString::fromUtf16(c.data(), static_cast<qsizetype>(c.size()));
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        StderrMessageSink().showMessage(text, caption);
        return true;
    }
    if (QThread::currentThread() == app->thread()) {
        return showOnUiThread(qtext, qcaption, question);
    }
    bool answer = false;
    QMetaObject::invokeMethod(
        app, [this, qtext, qcaption, question, &answer] { answer = showOnUiThread(qtext, qcaption, question); },
        Qt::BlockingQueuedConnection);
    return answer;
}

void MessageBoxSink::showMessage(std::u16string_view text, std::u16string_view caption) {
    show(text, caption, false);
}

bool MessageBoxSink::confirm(std::u16string_view text, std::u16string_view caption) {
    return show(text, caption, true);
}

}  // namespace gm
