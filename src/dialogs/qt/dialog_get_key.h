#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QDialog>
#include <QFont>
#include <QRegion>

#include "dialogs/dialog_get_key_state.h"
#include "dialogs/key_capture_state.h"

namespace gm {

class KeyboardCapture;
class PictureCache;

// What the key dialog is built from.
struct KeyDialogSetup {
    PictureCache* pictures = nullptr;
    std::filesystem::path skinFolder;
    std::int32_t uiLanguage = 0;
    QString title;  // the product name, the main window's title
    QFont font;     // the interface font of the language
};

// The skinned modal dialog that captures one key: while it is open every key of the
// display comes to it (the keyboard capture), its key button shows the name of the last
// key pressed or released, confirm hands the key to the main window (onConfirmed, run
// before the dialog closes) and cancel closes it. Escape, Enter and F10 are captured like
// any other key and never close it. Every way of ending it (confirm, cancel, the window
// manager's close, done() from the notification menu's exit, the main window going away)
// gives the keyboard back.
class CDialogGetKey : public QDialog {
    Q_OBJECT
public:
    CDialogGetKey(const KeyDialogSetup& setup, KeyCaptureState& shared,
                  std::function<void()> onConfirmed, QWidget* parent = nullptr);
    ~CDialogGetKey() override;

    const DialogGetKeyState& state() const { return m_state; }
    const QRegion& windowRegion() const { return m_region; }
    bool capturing() const;
    KeyboardCapture& capture() { return *m_capture; }
    // The dialog as it is drawn now.
    QImage render();

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onKey(const KeyMessage& message);
    void closeDialog();
    void draw(QPainter& painter);

    KeyDialogSetup m_setup;
    bool m_endAfterInit = false;  // set while the layout is read, hence before m_state
    DialogGetKeyState m_state;
    std::function<void()> m_onConfirmed;
    std::unique_ptr<KeyboardCapture> m_capture;
    QSize m_size;
    QRegion m_region;
    bool m_closing = false;
};

}  // namespace gm
