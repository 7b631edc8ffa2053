#include "app/qt/kvr_gmouse_app.h"

#include <iostream>

#include <QApplication>
#include <QImageWriter>

#include "app/desktop_settings.h"
#include "app/qt/app_desktop_settings.h"
#include "app/qt/kvr_gmouse_dlg.h"
#include "app/qt/single_instance.h"
#include "app/session.h"
#include "cli/device_setup.h"
#include "config/ui_language.h"
#include "platform/message_sink.h"
#include "platform/message_texts.h"
#include "platform/text.h"
#include "platform/qt/font_setup.h"
#include "platform/qt/message_box_sink.h"
#include "platform/qt/qt_ui_dispatcher.h"

namespace gm {

CKVR_GMouseApp::CKVR_GMouseApp(GuiOptions options) : m_options(std::move(options)) {}

CKVR_GMouseApp::~CKVR_GMouseApp() {
    // The window first, then the session (it stops its workers), then at once the
    // dispatcher, so that no work posted by a worker can run after the session is gone.
    m_window.reset();
    setMessageLanguageSource({});
    if (auto* boxes = dynamic_cast<MessageBoxSink*>(m_sink.get())) {
        boxes->setCaptionSource({});
        boxes->setEnglishSource({});
    }
    m_session.reset();
    m_dispatcher.reset();
    if (m_device) {
        std::string error;
        if (!m_device->finish(error)) {
            std::cerr << "gmouse: " << error << "\n";
        }
    }
}

bool CKVR_GMouseApp::claimInstance() {
    if (!m_instance) {
        m_instance = std::make_unique<SingleInstance>(QString::fromStdString(m_options.instanceName));
    }
    return m_instance->claim();
}

bool CKVR_GMouseApp::startWindow() {
    if (m_options.messagesToStderr) {
        m_sink = std::make_unique<StderrMessageSink>();
    } else {
        m_sink = std::make_unique<MessageBoxSink>();
    }
    m_scopedSink = std::make_unique<ScopedMessageSink>(*m_sink);

    if (!cli::prepareFolders(m_options.device, m_error)) {
        // Started from the desktop's menu nobody reads stderr: the box says it too.
        if (!m_options.messagesToStderr) {
            showMessage(fromUtf8(m_error));
        }
        return false;
    }
    m_device = cli::DeviceSetup::create(m_options.device, m_error);
    if (!m_device) {
        return false;
    }
    m_dispatcher = std::make_unique<QtUiDispatcher>();
    if (m_options.device.keepDesktop) {
        m_systemDesktop = std::make_unique<NoDesktopSettings>();
    } else {
        m_systemDesktop = makeSystemDesktopSettings();
    }
    m_desktop = std::make_unique<AppDesktopSettings>(*m_systemDesktop);
    m_session = std::make_unique<Session>(m_options.device.folders, m_device->link(), *m_dispatcher,
                                          *m_desktop);

    setUpInterfaceFonts();
    m_window = std::make_unique<CKVR_GMouseDlg>(*m_session, m_options.commandLine);
    m_window->setNoticeSource(&m_device->notices());
    if (auto* boxes = dynamic_cast<MessageBoxSink*>(m_sink.get())) {
        boxes->setOwner(m_window.get());
    }
    if (m_instance) {
        QObject::connect(m_instance.get(), &SingleInstance::showRequested, m_window.get(),
                         [w = m_window.get()] { w->showAndRestore(); });
    }
    if (auto* boxes = dynamic_cast<MessageBoxSink*>(m_sink.get())) {
        // The caption follows a language switch (and is empty until the product is read).
        boxes->setCaptionSource([session = m_session.get()] {
            return std::u16string(productName(session->product(), session->uiLanguage()));
        });
        boxes->setEnglishSource([session = m_session.get()] { return isEnglish(session->uiLanguage()); });
    }
    // Messages are shown in the interface language, whichever language they were written in.
    setMessageLanguageSource([session = m_session.get()] { return isEnglish(session->uiLanguage()); });
    const bool running = m_window->OnInitDialog();
    return running;
}

int CKVR_GMouseApp::runWindow() {
    if (!m_window) {
        return kGuiExitOk;
    }
    return m_window->runModal();
}

bool CKVR_GMouseApp::writeScreenshot(const std::filesystem::path& file) {
    if (!m_window) {
        return false;
    }
    const QImage frame = m_window->renderFrame();
    QImageWriter writer(QString::fromStdString(file.string()), "png");
    return !frame.isNull() && writer.write(frame);
}

int CKVR_GMouseApp::InitInstance() {
    // A screenshot run renders its own window; handing over to a running instance would
    // end it without the picture it was asked for.
    if (!m_options.screenshot && !claimInstance()) {
        return kGuiExitOk;  // the running instance shows its window
    }
    if (!startWindow()) {
        if (!m_error.empty()) {
            std::cerr << "gmouse: " << m_error << "\n";
            return kGuiExitUsage;
        }
        if (m_session && m_session->deviceAccessRefused()) {
            return kGuiExitNoAccess;
        }
        return m_session && !m_session->devicePresent() ? kGuiExitNoMouse : kGuiExitOk;
    }
    if (m_options.screenshot) {
        m_window->show();
        QApplication::processEvents();
        const bool written = writeScreenshot(*m_options.screenshot);
        m_window->CloseSequence();
        if (!written) {
            std::cerr << "gmouse: cannot write " << m_options.screenshot->string() << "\n";
            return kGuiExitUsage;
        }
        return kGuiExitOk;
    }
    runWindow();
    return kGuiExitOk;
}

}  // namespace gm
