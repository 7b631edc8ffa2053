#include "app/session.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>
#include <utility>

#include "app/plug_in_message.h"
#include "config/config_check.h"
#include "config/config_file.h"
#include "config/ui_language.h"
#include "device/download_macro_source.h"
#include "device/download_plan.h"
#include "device/macro_directory.h"
#include "device/macro_image.h"
#include "app/access_message.h"
#include "macro/macro_file.h"
#include "platform/file_ops.h"
#include "platform/file_messages.h"
#include "platform/ini.h"
#include "platform/message_sink.h"

namespace gm {

Session::Session(AppFolders folders, HidTransport& transport,
                 UiDispatcher& dispatcher, DesktopSettings& desktop, DeviceIds ids)
    : m_ownPacer(std::make_unique<Pacer>()),
      m_ownLink(std::make_unique<DeviceLink>(transport, *m_ownPacer, ids)),
      m_link(m_ownLink.get()),
      m_dispatcher(dispatcher),
      m_desktop(desktop) {
    m_folders.layout = std::move(folders);
    m_inputWorker = std::make_unique<InputReportWorker>(*m_link, m_flags, m_dispatcher, *this);
    m_buttonWorker = std::make_unique<ButtonEventWorker>(*m_link, m_flags, m_dispatcher, *this);
}

Session::Session(AppFolders folders, DeviceLink& link, UiDispatcher& dispatcher,
                 DesktopSettings& desktop)
    : m_link(&link), m_dispatcher(dispatcher), m_desktop(desktop) {
    m_folders.layout = std::move(folders);
    m_inputWorker = std::make_unique<InputReportWorker>(*m_link, m_flags, m_dispatcher, *this);
    m_buttonWorker = std::make_unique<ButtonEventWorker>(*m_link, m_flags, m_dispatcher, *this);
}

Session::~Session() {
    stopWorkers();
}

void Session::setRedraw(std::function<void()> redraw) {
    m_redraw = std::move(redraw);
}

void Session::setMacroRowSelection(std::function<std::optional<MacroRowSelection>()> selection) {
    m_macroRowSelection = std::move(selection);
}

void Session::setNoticeRegistration(DeviceLink::NoticeRegistration registration) {
    m_noticeRegistration = std::move(registration);
}

void Session::redraw() {
    if (m_redraw) {
        m_redraw();
    }
}

// --- Start-up ---

void Session::runStartupStep(int step) {
    switch (step) {
    case kStepClearPressFlag: clearPressFlag(); break;
    case kStepStartWorkers: startWorkers(); break;
    case kStepSkinFolder:
    case kStepConfigFolder: setFolders(); break;
    case kStepProductDefinition: loadProductDefinition(); break;
    case kStepCurrentProfile: readCurrentProfile(); break;
    case kStepLanguage: readLanguage(); break;
    case kStepReadProfiles: readProfiles(); break;
    case kStepProfileNames: loadProfileNames(); break;
    case kStepMacroFolders: setMacroFolders(); break;
    case kStepMacroGroups: bringUpMacroStore(); break;
    case kStepConstMacros: readConstMacros(); break;
    case kStepDiscoverDevice: discoverDevice(); break;
    case kStepMouseAbsent:
        if (m_accessRefused) {
            showAccessRefusedMessage();
        } else if (!m_devicePresent) {
            showPlugInMessage();
        }
        break;
    case kStepMousePresent:
        if (m_devicePresent) {
            readStartupStatus();
            readRecoilMacros();
        }
        break;
    default: break;
    }
}

StartupResult Session::runStartup(const std::function<void(int step)>& windowStep) {
    for (int step = kFirstStartupStep; step <= kLastStartupStep; ++step) {
        if (step == kStepMousePresent && !m_devicePresent) {
            continue;
        }
        if (step == kStepMouseAbsent && m_devicePresent) {
            continue;
        }
        runStartupStep(step);
        if (windowStep) {
            windowStep(step);
        }
        if (step == kStepMouseAbsent) {
            return m_accessRefused ? StartupResult::NoAccess : StartupResult::NoMouse;
        }
    }
    return StartupResult::MousePresent;
}

void Session::clearPressFlag() {
    m_flags.pressToHandle = false;
}

void Session::startWorkers() {
    if (!m_workersEnabled) {
        return;
    }
    m_inputWorker->start();
    m_buttonWorker->start();
}

void Session::stopWorkers() {
    if (m_inputWorker) {
        m_inputWorker->stop();
    }
    if (m_buttonWorker) {
        m_buttonWorker->stop();
    }
}

bool Session::workersRunning() const {
    return m_inputWorker->running() || m_buttonWorker->running();
}

void Session::setFolders() {
    m_folders.appFolder = m_folders.layout.appFolder;
    m_folders.skinFolder = m_folders.layout.skinFolder;
    m_folders.dataFolder = m_folders.layout.dataFolder;
    m_folders.configFolder = m_folders.layout.configFolder();
    m_folders.configFile = configFileIn(m_folders.configFolder);
}

void Session::loadProductDefinition() {
    LoadProductDefinition(m_product, m_folders.configFile);
}

void Session::readCurrentProfile() {
    m_currentProfile = ReadCurrentProfile(m_folders.configFile);
}

void Session::readLanguage() {
    m_uiLanguage = ReadLanguage(m_folders.configFile);
}

void Session::readProfiles() {
    bool read = true;
    for (std::int32_t p = 0; p < kProfileCount; ++p) {
        read = ReadProfile(m_config, m_folders.configFolder, p, false) && read;
    }
    // Whether the file is complete is asked by what depends on it (the download, a
    // stored change), not by every reader: a command that only talks to the mouse needs
    // none of it.
    m_configReadFailed = !read;
}

void Session::loadProfileNames() {
    m_configNum = ini::readNumber(m_folders.configFile, u"Init", u"ConfigNum", 4);
    m_profileNames = LoadProfileNames(m_folders.configFile, m_uiLanguage);
}

void Session::setMacroFolders() {
    m_folders.macro = macroFoldersFor(m_folders.layout, m_uiLanguage);
}

void Session::bringUpMacroStore() {
    loadGroupIndex(m_groups, m_folders.macro.macroFolder, m_groupIndexLoad);
    if (m_groups.count > 0) {
        openGroup(m_groups, m_groups.currentGroup, true, m_macroTable, m_folders.macro.macroFolder,
                  m_uiLanguage);
        loadMacroNames(m_groups, m_folders.macro.macroFolder);
    }
}

void Session::readConstMacros() {
    gm::readConstMacros(constMacroFilePath(m_folders.dataFolder), m_constMacros, m_uiLanguage);
}

bool Session::discoverDevice() {
    m_devicePresent = m_link->DiscoverDevice(m_noticeRegistration);
    // A mouse that cannot be opened is as good as none, but the user is told why.
    m_accessRefused = m_devicePresent && m_link->accessRefused();
    if (m_accessRefused) {
        m_devicePresent = false;
    }
    return m_devicePresent;
}

void Session::showPlugInMessage() {
    const std::u16string_view name = productName(m_product, m_uiLanguage);
    showMessage(plugInMessage(name, m_uiLanguage), name);
}

void Session::showAccessRefusedMessage() {
    const std::u16string_view name = productName(m_product, m_uiLanguage);
    showMessage(accessRefusedMessage(name, m_uiLanguage, m_link->devicePath(),
                                     shippedUdevRule(executableDirectory())),
                name);
}

void Session::readStartupStatus() {
    // Slept here rather than on the link's pacer, whose running deadline belongs to the
    // transfers.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const StatusReport status = m_link->ReadStatus();
    m_startupStatusNibble = static_cast<std::uint8_t>(status.byte(7) & 0x0F);
}

void Session::readRecoilMacros() {
    gm::readRecoilMacros(recoilMacroFilePath(m_folders.dataFolder), m_recoilMacros, m_uiLanguage);
}

void Session::storeSelectedMacro() {
    if (!m_macroRowSelection) {
        return;
    }
    const auto row = m_macroRowSelection();
    // The table holds the open group only: a row of another group has nothing to store.
    if (!row || row->group != m_groups.currentGroup || row->group < 0 || row->group >= m_groups.count ||
        row->macro < 0 || row->macro >= static_cast<int>(kMaxGroupMacros)) {
        return;
    }
    if (const auto path = groupFilePath(m_folders.macro.macroFolder,
                                        m_groups.names[static_cast<std::size_t>(row->group)])) {
        writeMacro(*path, m_macroTable, row->macro);
    }
}

// --- The language switch ---

void Session::reloadMacroStore() {
    loadGroupIndex(m_groups, m_folders.macro.macroFolder, m_groupIndexLoad);
    if (m_groups.count > 0) {
        if (!openGroup(m_groups, m_groups.currentGroup, true, m_macroTable, m_folders.macro.macroFolder,
                       m_uiLanguage)) {
            m_macroTable = MacroTable{};
        }
    } else {
        // The other language's macros must not stay open without a group of their own.
        m_macroTable = MacroTable{};
    }
    loadMacroNames(m_groups, m_folders.macro.macroFolder);
}

void Session::SwitchLanguage(std::int32_t target, const std::function<void(int step)>& windowStep) {
    for (int step = kFirstLanguageSwitchStep; step <= kLastLanguageSwitchStep; ++step) {
        switch (step) {
        case kSwitchSaveShownMacro: storeSelectedMacro(); break;
        case kSwitchLanguageFlag:
            m_uiLanguage = target;
            ini::writeNumber(m_folders.configFile, u"Init", u"VER_SEL", target);
            break;
        case kSwitchProfileNames: loadProfileNames(); break;
        case kSwitchMacroFolders: setMacroFolders(); break;
        case kSwitchMacroStore: reloadMacroStore(); break;
        default: break;
        }
        if (windowStep) {
            windowStep(step);
        }
    }
}

// --- The download ---

DownloadResult Session::DownloadConfiguration() {
    // Settings that did not come from the file would be zeros: nothing is sent then.
    if (!configurationReadable(m_folders.configFile, false)) {
        return DownloadResult::NotRead;
    }
    if (m_configReadFailed) {
        loadProductDefinition();
        readCurrentProfile();
        readProfiles();
        if (m_configReadFailed) {
            return DownloadResult::NotRead;
        }
    } else if (const auto problem = configurationProblem(m_folders.configFile,
                                                         ConfigFileKind::Configuration, m_uiLanguage)) {
        // Sections or values the download depends on are missing or out of range.
        showMessage(*problem);
        return DownloadResult::NotRead;
    }
    // Every macro the download encodes comes from a file that can be used, or nothing is
    // sent: an unreadable source must not go down as empty macros.
    const DownloadMacroFiles macroFiles{constMacroFilePath(m_folders.dataFolder),
                                        recoilMacroFilePath(m_folders.dataFolder),
                                        m_folders.macro.macroFolder};
    if (const auto problem = downloadMacroSourceProblem(m_config, m_product, m_groups, macroFiles,
                                                        m_uiLanguage)) {
        showMessage(*problem);
        return DownloadResult::NotRead;
    }
    storeSelectedMacro();

    const StatusReport status = m_link->ReadStatus();
    if (!status.received) {
        // No status: the mouse is gone (a silent mouse still completes the exchange).
        return DownloadResult::DeviceGone;
    }

    // The whole download is worked out before anything is sent or stored, so that a
    // layout that does not fit leaves the mouse and the files as they were.
    DownloadInputs in;
    in.record = &m_config;
    in.product = &m_product;
    in.groups = &m_groups;
    in.constMacros = &m_constMacros;
    in.recoilMacros = &m_recoilMacros;
    in.macroFolder = m_folders.macro.macroFolder;
    in.uiLanguage = m_uiLanguage;
    in.currentProfile = m_currentProfile;
    in.startupStatusNibble = m_startupStatusNibble;
    in.statusByte6 = status.byte(6);
    in.lighting = m_lighting;
    in.switches = m_switches;
    DownloadPlan plan = DownloadPlan::make(in);
    for (const std::u16string& message : plan.messages) {
        showMessage(message);
    }
    if (plan.stopped) {
        return DownloadResult::Stopped;
    }

    // "CurConfig" and the four profiles reach the file in one replacement, at the end.
    ini::Batch batch(m_folders.configFile);
    ini::Status saved = WriteCurrentProfile(m_folders.configFile, m_currentProfile);
    bool wroteSome = false;
    if (!sendDownload(*m_link, plan, m_currentProfile, &wroteSome)) {
        // The mouse went away: what reached it is incomplete, and the file keeps the
        // settings of the last download that did reach it.
        batch.discard();
        return wroteSome ? DownloadResult::DeviceLost : DownloadResult::DeviceGone;
    }
    m_lighting = plan.lighting;
    m_switches = plan.switches;
    m_delayUnitMs = plan.delayUnitMs;
    if (plan.layout.adjustableMacroSize) {
        m_adjustableMacroSize = *plan.layout.adjustableMacroSize;
    }
    if (plan.layout.adjustableMacroAddress) {
        m_adjustableMacroAddress = *plan.layout.adjustableMacroAddress;
    }
    m_adjustableMacroCode = plan.layout.adjustableMacroCode;

    if (m_desktop.mouseSpeed()) {
        m_desktop.setMouseSpeed(desktopMouseSpeed(m_config.pointerSpeed));
    }
    if (m_desktop.wheelScrollLines()) {
        m_desktop.setWheelScrollLines(desktopWheelLines(m_config.wheelSpeed));
    }

    for (std::int32_t p = 0; p < kProfileCount; ++p) {
        const ini::Status profileSaved = WriteProfile(m_config, m_folders.configFile, p);
        if (saved == ini::Status::Ok) {
            saved = profileSaved;
        }
    }
    const ini::Status committed = batch.commit();
    if (saved == ini::Status::Ok) {
        saved = committed;
    }
    redraw();
    if (saved != ini::Status::Ok) {
        showMessage(cannotSaveMessage(m_folders.configFile, saved));
        return DownloadResult::NotSaved;
    }
    return DownloadResult::Done;
}

// --- The recoil adjustment ---

void Session::AdjustRecoilMacro(int direction) {
    // The address and size belong to device button 1; take the code of the slot on that
    // button (slot 0 on the usual key map) so that the three always describe one macro.
    int slot = m_product.slotOf(1);
    if (slot < 0) {
        slot = 0;
    }
    const std::int32_t code = m_config.assignment(m_currentProfile, slot).code;
    if (code < kFirstGroupMacroCode) {
        return;
    }
    const int group = groupIndexOfCode(code);
    const int index = macroIndexOfCode(code);
    Macro macro = loadMacro(m_folders.macro.macroFolder, group, index, m_uiLanguage);

    // The mouse's copy is rewritten only where the last download put this very macro:
    // after another assignment without a download, the remembered place holds another
    // macro, which must not be overwritten.
    const std::size_t size = code == m_adjustableMacroCode ? m_adjustableMacroSize : 0;
    std::vector<std::uint8_t> image = encodeRecoilAdjustment(macro, direction, m_delayUnitMs, size);
    if (!image.empty()) {
        writeRecoilBlocks(m_adjustableMacroAddress, std::move(image));
    }

    if (group < 0 || group >= m_groups.count) {
        return;
    }
    const auto path = groupFilePath(m_folders.macro.macroFolder,
                                    m_groups.names[static_cast<std::size_t>(group)]);
    if (!path || index >= readMacroCount(*path, static_cast<int>(kMaxGroupMacros))) {
        return;
    }
    writeMacroLine(*path, macro, index);
    if (group == m_groups.currentGroup && index < static_cast<int>(kMacroTableRecords)) {
        m_macroTable.records[static_cast<std::size_t>(index)] = macro;
    }
}

void Session::writeRecoilBlocks(std::uint32_t address, std::vector<std::uint8_t> image) {
    auto job = [address, image = std::move(image)](DeviceLink& link) {
        for (std::size_t offset = 0; offset < image.size(); offset += 8) {
            const std::size_t n = std::min<std::size_t>(8, image.size() - offset);
            link.WriteBlock(static_cast<std::uint16_t>(address + offset),
                            std::span<const std::uint8_t>(image.data() + offset, n));
        }
    };
    if (m_buttonWorker->running()) {
        m_buttonWorker->enqueue(std::move(job));
    } else {
        job(*m_link);
    }
}

// --- What the workers hand over ---

void Session::followDeviceProfile(std::int32_t profile) {
    FollowDeviceProfile(m_config, m_currentProfile, m_folders.configFolder, profile,
                        [this] { redraw(); });
}

void Session::adjustRecoil(int direction) {
    AdjustRecoilMacro(direction);
}

void Session::takeOverDpiLevel(std::uint8_t buttonReportCode, std::uint8_t parameter) {
    const auto p = static_cast<std::size_t>(profileIndex(m_currentProfile));
    for (int s = 0; s < m_product.slotCount(); ++s) {
        const auto si = static_cast<std::size_t>(s);
        if (0xF0 + m_product.keyMap[si] != buttonReportCode || !m_switches.dpiSwitchButton[p][si]) {
            continue;
        }
        m_config.dpiLevel = parameter & 7;
        redraw();
        SaveDpiLevel(m_config, m_folders.configFile, 0);
    }
}

void Session::handleButtonPress(std::uint8_t buttonReportCode) {
    for (int s = 0; s < m_product.slotCount(); ++s) {
        const auto si = static_cast<std::size_t>(s);
        if (0xF0 + m_product.keyMap[si] != buttonReportCode) {
            continue;
        }
        if (m_switches.profileSwitchButton[static_cast<std::size_t>(profileIndex(m_currentProfile))][si]) {
            const StatusReport status = m_link->ReadStatus();
            followDeviceProfile(profileFromStatus(status.byte(6)));
        }
        // The profile may just have changed.
        const std::int32_t code = m_config.assignment(m_currentProfile, s).code;
        if (isConsumerFunction(code)) {
            m_link->SendConsumerReport(consumerUsageOf(code));
        }
    }
}

}  // namespace gm
