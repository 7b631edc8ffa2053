#pragma once

#include <functional>
#include <memory>

#include <QPointer>

#include "dialogs/key_capture_state.h"
#include "editor/qt/macro_recording.h"

class QDialog;
class QLabel;

namespace gm {

class CDialogGetKey;
class MacroEditor;
class PageHost;

// The macro page's keyboard work: the key dialog that Modify opens on a key event, and
// recording from the record button. The dialog's confirm writes the captured key through
// the editor; the recorder's events reach the editor's event list as they come and its
// group file at the stop.
class MacroPageKeys {
public:
    // registerDialog tells the main window which key dialog is open (nullptr: none), so
    // that its exit command can end it first.
    MacroPageKeys(MacroEditor& editor, PageHost& host,
                  std::function<void(QDialog*)> registerDialog,
                  KeyCaptureState& shared = keyCaptureState(),
                  MacroRecorder::Clock clock = {});
    ~MacroPageKeys();
    MacroPageKeys(const MacroPageKeys&) = delete;
    MacroPageKeys& operator=(const MacroPageKeys&) = delete;

    // Shows the key dialog modally for the selected event (the editor has set the name).
    void openKeyDialog();
    // The record button: starts on the selected macro row, or stops.
    void toggleRecording();

    MacroRecording& recording() { return *m_recording; }
    // The key dialog while it is open.
    CDialogGetKey* keyDialog() const;
    const KeyCaptureState& shared() const { return m_shared; }
    // The line under the record button while a recording takes only the keys typed into
    // the window (no grab on this platform); nullptr before the first such recording.
    QLabel* windowKeysHint() const;

private:
    void keyConfirmed();
    void showWindowKeysHint(bool shown);

    MacroEditor& m_editor;
    PageHost& m_host;
    std::function<void(QDialog*)> m_registerDialog;
    KeyCaptureState& m_shared;
    std::unique_ptr<MacroRecording> m_recording;
    QPointer<CDialogGetKey> m_dialog;
    QPointer<QLabel> m_hint;
};

}  // namespace gm
