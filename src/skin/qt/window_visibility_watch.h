#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace gm {

// Tells whether a window can be seen (shown and not minimised) each time that may have
// changed: shown, hidden, minimised or restored. Watches through an event filter, so the
// window itself needs to know nothing of it.
class WindowVisibilityWatch final : public QObject {
public:
    using Changed = std::function<void(bool visible)>;

    WindowVisibilityWatch(QWidget* window, Changed changed);
    ~WindowVisibilityWatch() override;

    // Shown and not minimised; false without a window.
    bool visible() const;
    static bool isSeen(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    Changed m_changed;
};

}  // namespace gm
