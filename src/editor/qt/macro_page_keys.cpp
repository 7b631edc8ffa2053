/*
 * Connects the macro editor to keyboard work on the main window. The constructor gives the editor
 * three callbacks (open the key dialog, toggle recording, abandon recording) and gives the
 * recording hooks that add event rows and end the editor's recording. The key dialog runs modally
 * on the stack inside openKeyDialog, its confirm writes the captured code through the editor, and
 * the main window is told of it for as long as exec runs. While a recording takes only window
 * keys, a hint label sits under the record button.
 */
#include "editor/qt/macro_page_keys.h"

#include <algorithm>

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>

#include "app/session.h"
#include "config/ui_language.h"
#include "dialogs/qt/dialog_get_key.h"
#include "editor/macro_editor.h"
#include "platform/qt/keyboard_capture.h"
#include "skin/main_layouts.h"
#include "skin/page_actions.h"
#include "platform/message_sink.h"
#include "skin/qt/page_view.h"

namespace gm {

MacroPageKeys::MacroPageKeys(MacroEditor& editor, PageHost& host,
                             std::function<void(QDialog*)> registerDialog,
                             KeyCaptureState& shared, MacroRecorder::Clock clock)
    : m_editor(editor), m_host(host), m_registerDialog(std::move(registerDialog)), m_shared(shared) {
    // The changed hook is left empty here, so start, stop and abandon call only rowsAdded, stopped
    // and abandoned.
    MacroRecording::Hooks hooks;
    hooks.rowsAdded = [this](int macro, int event) { m_editor.AddEventRows(macro, event); };
    // Both end hooks hide the hint first; endRecording(true) keeps the recorded events,
    // endRecording(false) drops them.
    hooks.stopped = [this](int) {
        showWindowKeysHint(false);
        m_editor.endRecording(true);
    };
    hooks.abandoned = [this](int) {
        showWindowKeysHint(false);
        m_editor.endRecording(false);
    };
    // The recording is built before the editor gets callbacks that reach it, so the editor's
    // toggle and abandon always find m_recording set.
    m_recording = std::make_unique<MacroRecording>(m_host.window(), std::move(hooks), std::move(clock));
    m_editor.setKeyDialogOpener([this] { openKeyDialog(); });
    m_editor.setRecordingToggle([this] { toggleRecording(); });
    m_editor.setRecordingAbandon([this] { m_recording->abandon(); });
}

// The callbacks are withdrawn first so the editor cannot call into this object once it is gone;
// m_recording itself is destroyed after this body, when its own destructor stops the recorder
// without calling any hook.
MacroPageKeys::~MacroPageKeys() {
    m_editor.setKeyDialogOpener({});
    m_editor.setRecordingToggle({});
    m_editor.setRecordingAbandon({});
    // An open dialog is still inside exec in openKeyDialog; done(0) ends that modal loop.
    if (m_dialog) {
        m_dialog->done(0);
    }
}

CDialogGetKey* MacroPageKeys::keyDialog() const {
    return m_dialog.data();
}

// exec runs a nested event loop, so another call while the dialog is up finds m_dialog set and
// returns.
void MacroPageKeys::openKeyDialog() {
    if (m_dialog) {
        return;  // at most one
    }
    // The shared capture state is preset with the editor's current key name before the dialog
    // reads it.
    m_shared.presetForEdit(m_editor.capturedKeyName());
    Session& session = m_host.session();
    KeyDialogSetup setup;
    setup.pictures = &m_host.pictures();
    setup.skinFolder = m_host.skinFolder();
    setup.uiLanguage = session.uiLanguage();
    const std::u16string_view title = productName(session.product(), session.uiLanguage());
    setup.title = QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size()));
    setup.font = m_host.interfaceFont();
    // The dialog lives on this stack frame; m_dialog is a QPointer, so keyDialog() returns nullptr
    // as soon as the dialog is gone.
    CDialogGetKey dialog(setup, m_shared, [this] { keyConfirmed(); }, m_host.window());
    m_dialog = &dialog;
    if (m_registerDialog) m_registerDialog(&dialog);
    dialog.exec();
    // The main window is told that no dialog is open before m_dialog is cleared, mirroring the
    // registration order.
    if (m_registerDialog) m_registerDialog(nullptr);
    m_dialog = nullptr;
}

void MacroPageKeys::keyConfirmed() {
    m_editor.applyCapturedKey(m_shared.capturedKeyCode);
    // The shared state is cleared only when the editor has finished the key edit; a pending edit
    // keeps the captured values.
    if (!m_editor.keyEditPending()) {
        m_shared.clearAfterConfirm();
    }
}

void MacroPageKeys::toggleRecording() {
    if (m_recording->recording()) {
        m_recording->stop();
        return;
    }
    // Both the selected row and its index are checked: a group row has macro < 0, and an index
    // outside macroRows would make the name lookup below read past the vector.
    const auto row = m_editor.selectedMacroRow();
    const int index = m_editor.macroRowSelected();
    if (!row || row->macro < 0 || index < 0 ||
        index >= static_cast<int>(m_editor.macroRows().size())) {
        // A group row (or none): there is no macro to record into, as for Insert.
        showMessage(isEnglish(m_editor.language()) ? kSelectMacroMessageEn : kSelectMacroMessageCn);
        return;
    }
    const std::u16string name = m_editor.macroRows()[static_cast<std::size_t>(index)].text;
    // The editor begins recording and the hint appears only when the recorder reports Started; any
    // other result leaves the editor as it was.
    if (m_recording->start(m_editor.table(), row->macro, name, m_editor.language()) ==
        MacroRecorder::StartResult::Started) {
        m_editor.beginRecording(row->macro);
        showWindowKeysHint(true);
    }
}

QLabel* MacroPageKeys::windowKeysHint() const {
    return m_hint.data();
}

void MacroPageKeys::showWindowKeysHint(bool shown) {
    // Hiding is asked for, or the capture takes keys from the whole display: either way no hint is
    // shown, and a label made earlier is hidden.
    if (!shown || !KeyboardCapture::windowKeysOnly()) {
        if (m_hint) m_hint->hide();
        return;
    }
    QWidget* window = m_host.window();
    if (window == nullptr) {
        return;
    }
    // The label is made once, on the first window-keys recording, as a child of the window; mouse
    // events pass through it to the widgets below.
    if (!m_hint) {
        m_hint = new QLabel(window);
        m_hint->setObjectName(QStringLiteral("windowKeysHint"));
        m_hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_hint->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: transparent; }"));
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const std::u16string_view text = gm::windowKeysHint(m_editor.language());
    m_hint->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    m_hint->setFont(m_host.interfaceFont());
    // Under the record button, centred on it.
    const SkinButton& record =
        m_host.layouts().macro.button(static_cast<int>(MacroPageCommand::ToggleRecording));
    const QFontMetrics metrics(m_hint->font());
    // The width is at least the record button's width. Example: button left 100, width 60, text
    // advance 80 gives width 88 and x = 100 + (60 - 88) / 2 = 86, so the label overhangs 14 pixels
    // on each side; y is 2 below the button.
    const int width = std::max(record.width, metrics.horizontalAdvance(m_hint->text()) + 8);
    m_hint->setGeometry(record.left + (record.width - width) / 2, record.top + record.height + 2, width,
                        metrics.height() + 4);
    // raise keeps the label above siblings created after it.
    m_hint->show();
    m_hint->raise();
}

}  // namespace gm
