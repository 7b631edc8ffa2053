#pragma once

#include <QEvent>
#include <QLineEdit>

namespace gm {

// WM_EDIT_END: the in-place editor tells its list that the edit ended.
inline constexpr int WM_EDIT_END = 34881;

// Sent (synchronously) to the editor's parent; commit() is true for the first
// parameter 1, false for 0 (cancel).
class EditEndEvent : public QEvent {
public:
    explicit EditEndEvent(bool commit)
        : QEvent(static_cast<QEvent::Type>(WM_EDIT_END)), m_commit(commit) {}
    bool commit() const { return m_commit; }
    static QEvent::Type eventType() { return static_cast<QEvent::Type>(WM_EDIT_END); }

private:
    bool m_commit;
};

// The one-line editor a list places over a row. Enter commits, Escape cancels (on the
// release of the key pressed in the editor), and losing the focus commits; each reports to the parent list with
// EditEndEvent and with editEnded().
class CEditHelper : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditHelper(QWidget* parent = nullptr);

signals:
    void editEnded(bool commit);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // False when the editor was deleted while its list handled the notice.
    bool sendEditEnd(bool commit);

    int m_endKeyDown = 0;  // Enter or Escape pressed in the editor, until its release
};

}  // namespace gm
