#include "app/qt/kvr_gmouse_app.h"

#include <iostream>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QMouseEvent>
#include <QWindow>
#include <functional>
#include <QTimer>

#include "app/desktop_settings.h"
#include "app/qt/app_desktop_settings.h"
#include "app/qt/kvr_gmouse_dlg.h"
#include "app/qt/single_instance.h"
#include "app/session.h"
#include "cli/device_setup.h"
#include "config/config_file.h"
#include "config/ui_language.h"
#include "dialogs/qt/menu_dlg.h"
#include "skin/main_layouts.h"
#include "skin/qt/main_page_view.h"
#include "device/emulated_mouse.h"
#include "platform/message_sink.h"
#include "platform/message_texts.h"
#include "platform/text.h"
#include "platform/qt/font_setup.h"
#include "platform/qt/message_box_sink.h"
#include "platform/qt/qt_ui_dispatcher.h"
#include "platform/text_catalog.h"

namespace gm {

void setDesktopIdentity() {
    const QString id = QString::fromLatin1(kDesktopId);
    // Wayland takes the app_id from the desktop file name.
    QGuiApplication::setDesktopFileName(id);
    // X11 takes WM_CLASS from the program name (instance, "gmouse") and the application
    // name (class). Nothing else of the program uses the application name.
    QCoreApplication::setApplicationName(id);
}

CKVR_GMouseApp::CKVR_GMouseApp(GuiOptions options) : m_options(std::move(options)) {}

CKVR_GMouseApp::~CKVR_GMouseApp() {
    // The window first, then the session (it stops its workers), then at once the
    // dispatcher, so that no work posted by a worker can run after the session is gone.
    m_window.reset();
    setMessageLanguageSource({});
    setTextLanguageSource({});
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
    m_systemDesktop = makeSystemDesktopSettings(m_options.device.keepDesktop,
                                                configFileIn(m_options.device.folders.configFolder()));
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
    m_window->setTrayStart(m_options.tray);
    if (m_options.device.emuPlugInAfterMs) {
        if (EmulatedMouse* mouse = m_device->emulator()) {
            QTimer::singleShot(*m_options.device.emuPlugInAfterMs, m_window.get(), [mouse] { mouse->plugIn(); });
        }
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
    setTextLanguageSource([session = m_session.get()] { return session->uiLanguage(); });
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

namespace {

// Runs the event loop until done() or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace

int CKVR_GMouseApp::probePopups() {
    CKVR_GMouseDlg& window = *m_window;
    window.show();
    const auto exposed = [](QWidget* w) {
        return w->isVisible() && w->windowHandle() != nullptr && w->windowHandle()->isExposed();
    };
    if (!waitFor([&] { return exposed(&window); }, 5000)) {
        std::cerr << "gmouse: the window was not shown\n";
        return kGuiExitUsage;
    }
    // Under X11 the window manager may still move the window: the clicks come once the
    // window stays where the server has it.
    QPoint last = window.mapToGlobal(QPoint(0, 0));
    waitFor([&] {
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 50) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const QPoint now = window.mapToGlobal(QPoint(0, 0));
        const bool settled = now == last && now == window.geometry().topLeft();
        last = now;
        return settled;
    }, 3000);
    auto* view = dynamic_cast<MainPageView*>(&window.pageView());
    if (view == nullptr) {
        return kGuiExitUsage;
    }
    int failures = 0;
    for (const std::string& name : m_options.probePopups) {
        const bool lighting = name == "lighting";
        view->showPage(lighting ? 3 : 0);
        const SkinButton& entry = lighting ? window.layouts().lighting.button(35)
                                           : window.layouts().main.button(19 + (name[1] - '0'));
        const QPointF at(entry.left + entry.width / 2, entry.top + entry.height / 2);
        // The press and release a click delivers. A click that brings up a modal dialog
        // (K1 of the first profile warns instead of opening a menu) would wait for an
        // answer: the dialog is closed after a while and the popup counts as not opened.
        QElapsedTimer timer;
        timer.start();
        bool modal = false;
        QTimer closeModal;
        closeModal.setInterval(500);
        QObject::connect(&closeModal, &QTimer::timeout, [&modal] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                modal = true;
                dialog->close();
            }
        });
        closeModal.start();
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, window.mapToGlobal(at), button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
        closeModal.stop();
        if (modal) {
            std::cout << "popup " << name << " did not open: a dialog came instead\n";
            ++failures;
            continue;
        }
        CMenuDlg* popup = nullptr;
        const bool shown = waitFor([&] {
            const auto found = window.findChildren<CMenuDlg*>();
            popup = found.isEmpty() ? nullptr : found.front();
            return popup != nullptr && exposed(popup);
        }, 3000);
        const double openMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (!shown) {
            std::cout << "popup " << name << " did not open\n";
            ++failures;
            continue;
        }
        // Where the program placed the popup in the window's coordinates, and the popup's
        // and the window's geometry as the toolkit has them (on X11 both are screen
        // positions; on Wayland the compositor's own report is its configure event).
        QCoreApplication::processEvents();
        const QRect placed = popup->placedInOwner();
        const QRect geometry = popup->geometry();
        std::cout << "popup " << name << " placed " << placed.x() << "," << placed.y() << " size "
                  << placed.width() << "x" << placed.height() << " geometry " << geometry.x() << ","
                  << geometry.y() << " window " << window.geometry().x() << "," << window.geometry().y()
                  << " type " << (popup->windowType() == Qt::Popup ? "popup" : "grabless") << " open-ms "
                  << openMs << std::endl;
        window.pageView().dismissPopups();
        waitFor([&] { return window.findChildren<CMenuDlg*>().isEmpty(); }, 2000);
    }
    window.CloseSequence();
    return failures == 0 ? kGuiExitOk : kGuiExitUsage;
}

int CKVR_GMouseApp::InitInstance() {
    // A screenshot run renders its own window; handing over to a running instance would
    // end it without the picture it was asked for.
    if (!m_options.screenshot && m_options.probePopups.empty() && !claimInstance()) {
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
    if (!m_options.probePopups.empty()) {
        return probePopups();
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
