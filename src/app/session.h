#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/button_event_worker.h"
#include "app/desktop_settings.h"
#include "app/input_report_worker.h"
#include "app/worker_actions.h"
#include "app/worker_flags.h"
#include "config/config_record.h"
#include "config/product_definition.h"
#include "config/profiles.h"
#include "device/configuration_image.h"
#include "device/device_ids.h"
#include "device/device_link.h"
#include "device/download_tables.h"
#include "device/hid_transport.h"
#include "macro/const_macro_table.h"
#include "macro/group_list.h"
#include "macro/macro_groups.h"
#include "macro/macro_table.h"
#include "macro/recoil_macro_table.h"
#include "platform/app_folders.h"
#include "platform/pacer.h"
#include "platform/ui_dispatcher.h"

namespace gm {

// The folders of a run; see setFolders().
struct SessionFolders {
    AppFolders layout;                   // as resolved at start (portable or per user)
    std::filesystem::path appFolder;     // where the file dialogs start
    std::filesystem::path skinFolder;    // pictures and layouts: appFolder/skins when portable
    std::filesystem::path dataFolder;    // the writable files: skinFolder when portable
    std::filesystem::path configFolder;  // dataFolder/config
    std::filesystem::path configFile;    // configFolder/config.ini
    MacroFolders macro;                  // of the interface language
};

// The macro-list row the editor has selected, when it is a macro row: the download
// saves that macro to its group file first.
struct MacroRowSelection {
    int group = 0;  // index in the GroupList
    int macro = 0;  // index in the MacroTable
};

enum class DownloadResult {
    Done,
    Stopped,     // the macro memory is full or an LED block is out of reach: nothing was sent
    NotRead,     // the configuration file is missing, cannot be read or is incomplete, or a
                 // macro source the download encodes cannot be used (its message was
                 // shown): nothing was sent or written
    DeviceLost,  // a transfer failed (the mouse went away) after part of the settings was
                 // written: the rest was not sent and the configuration file was not saved
    DeviceGone,  // the mouse went away before anything was written (its status read or its
                 // first block failed): nothing was sent, nothing was stored
    NotSaved,    // everything was sent, but the configuration file could not be written
                 // (a message names it)
};

enum class StartupResult {
    MousePresent,
    NoMouse,  // step 27 showed the plug-in message; the window ends
    NoAccess,  // the mouse is there but its node may not be opened: step 27 said so
};

// The start-up steps of the main window, in their order. The session carries out the
// steps that read files and the mouse; the others (menus, icons, fonts, layouts, lists,
// window shape, tray, command line) belong to the window, which runs them through the
// hook of runStartup() or by calling runStartupStep() for each step in order with its own
// work in between.
enum StartupStep : int {
    kStepBaseInit = 1,           // window
    kStepClearPressFlag = 2,     // session
    kStepStartWorkers = 3,       // session
    kStepSystemMenu = 4,         // window
    kStepBigIcon = 5,            // window
    kStepSkinFolder = 6,         // session: skin folder, configuration file
    kStepProductDefinition = 7,  // session
    kStepConfigFolder = 8,       // session
    kStepCurrentProfile = 9,     // session: [Init] "CurConfig"
    kStepLanguage = 10,          // session: [Init] "VER_SEL"
    kStepReadProfiles = 11,      // session: ReadProfile 0..3
    kStepFonts = 12,             // window
    kStepTitle = 13,             // window
    kStepLayouts = 14,           // window
    kStepProfileNames = 15,      // session: LoadProfileNames ("ConfigNum" read too)
    kStepListObjects = 16,       // window
    kStepLedModeNames = 17,      // window (ledModeNamesFor)
    kStepImageLists = 18,        // window
    kStepWarningLayout = 19,     // window
    kStepWindowRegion = 20,      // window
    kStepMacroFolders = 21,      // session
    kStepMacroGroups = 22,       // session: loadGroupIndex, openGroup, loadMacroNames
    kStepConstMacros = 23,       // session: readConstMacros
    kStepEventSelection = 24,    // window
    kStepContextMenus = 25,      // window
    kStepDiscoverDevice = 26,    // session: DiscoverDevice -> devicePresent
    kStepMouseAbsent = 27,       // session shows the plug-in message; window: CloseSequence
    kStepMousePresent = 28,      // session: 5 ms, ReadStatus, startupStatusNibble,
                                 //   readRecoilMacros; window: tray icon, command line
    kStepReturn = 29,            // window
};
inline constexpr int kFirstStartupStep = 1;
inline constexpr int kLastStartupStep = 29;

// The steps of a language switch, in their order. The session carries out 1, 2, 3, 6 and
// 7; the window the others (lighting-mode names, layouts, macro page, context menus,
// title) through the hook of SwitchLanguage().
enum LanguageSwitchStep : int {
    kSwitchSaveShownMacro = 1,   // session: the shown macro, into the old language's folder
    kSwitchLanguageFlag = 2,     // session: uiLanguage and [Init] "VER_SEL"
    kSwitchProfileNames = 3,     // session: LoadProfileNames
    kSwitchLedModeNames = 4,     // window
    kSwitchLayouts = 5,          // window: main, colour, advanced, macro, warning box
    kSwitchMacroFolders = 6,     // session
    kSwitchMacroStore = 7,       // session: loadGroupIndex, openGroup, loadMacroNames
    kSwitchMacroPage = 8,        // window: macro list, event list, whole redraw
    kSwitchContextMenus = 9,     // window: the five context menus
    kSwitchTitle = 10,           // window
};
inline constexpr int kFirstLanguageSwitchStep = 1;
inline constexpr int kLastLanguageSwitchStep = 10;

// One run of the program: the process-wide instances (product definition, configuration
// record, current profile, language, folders, macro tables, group list, the device link,
// the workers and their flags, what downloads carry over), the start-up reads, the
// configuration download and the workers' effects. Used by the window and by gmousectl.
//
// Threads: everything but the workers runs on the UI thread. The workers read reports
// and flags only; each effect on the model or the files is posted through the
// dispatcher and runs on the UI thread (see WorkerActions). Transfers are serialised by
// the link's lock. Work posted to the dispatcher refers to the session: the session must
// outlive the dispatcher's queue (stop the workers and drain it before destroying it).
class Session final : public WorkerActions {
public:
    // With a link of its own, on the transport (the pacer sleeps on the steady clock).
    Session(AppFolders folders, HidTransport& transport, UiDispatcher& dispatcher,
            DesktopSettings& desktop, DeviceIds ids = {});
    // With a link someone else owns (gmousectl's device set-up, tests).
    Session(AppFolders folders, DeviceLink& link, UiDispatcher& dispatcher,
            DesktopSettings& desktop);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- Hooks the window sets (all run on the UI thread) ---
    // Redraws the whole main window.
    void setRedraw(std::function<void()> redraw);
    // The selected macro-list row, when it is a macro row (nothing without a macro list).
    void setMacroRowSelection(std::function<std::optional<MacroRowSelection>()> selection);
    // Registers the device path for hot-plug notices when discovery matches.
    void setNoticeRegistration(DeviceLink::NoticeRegistration registration);

    // --- Start-up ---
    // Runs the session's part of one step (nothing for the window's own steps). Step 27
    // only acts when the mouse is absent, step 28 only when it is present.
    void runStartupStep(int step);
    // Steps 1..29 in order, calling windowStep(n) after the session's part of each step.
    // Without a mouse it stops after step 27 (after its window step).
    StartupResult runStartup(const std::function<void(int step)>& windowStep = {});

    // The steps one by one.
    void clearPressFlag();             // 2
    void startWorkers();               // 3
    void setFolders();                 // 6 and 8
    void loadProductDefinition();      // 7
    void readCurrentProfile();         // 9
    void readLanguage();               // 10
    void readProfiles();               // 11
    void loadProfileNames();           // 15
    void setMacroFolders();            // 21, and after a language switch
    void bringUpMacroStore();          // 22
    void readConstMacros();            // 23
    bool discoverDevice();             // 26
    void showPlugInMessage();          // 27
    void showAccessRefusedMessage();   // 27, when the node was refused
    void readStartupStatus();          // 28: 5 ms, ReadStatus, startupStatusNibble
    void readRecoilMacros();           // 28

    // Whether step 3 starts the workers (on by default). A program without a UI thread to
    // hand their work to (gmousectl) turns them off.
    void setWorkersEnabled(bool enabled) { m_workersEnabled = enabled; }
    // How the group index is loaded (the window repairs it; gmousectl takes it as listed
    // and writes nothing while it reads).
    void setGroupIndexLoad(GroupIndexLoad mode) { m_groupIndexLoad = mode; }
    // Stops and joins both workers (the window never needs to; tests and gmousectl do).
    void stopWorkers();
    bool workersRunning() const;

    // --- Operations ---
    // The language switch (target 0 Chinese, 1 English), steps 1..10 in order, calling
    // windowStep(n) after the session's part of each step. It runs in full also when the
    // target is the language in use.
    void SwitchLanguage(std::int32_t target, const std::function<void(int step)>& windowStep = {});
    // Reloads the groups of the macro folder: the index, the open group (an empty table
    // when there is no group) and every group's macro names.
    void reloadMacroStore();
    // The whole configuration download (on the UI thread; blocks it while it runs). It
    // starts only when the configuration file can be read: settings that were never read
    // from it are not sent (after a failed start-up read they are read now).
    DownloadResult DownloadConfiguration();
    // Changes the vertical moves of the group macro on device button 1 of the current
    // profile by one step, stores it in its group file (and in the open table) and
    // rewrites it in the mouse (through the ButtonEventWorker when it runs) when the last
    // download placed that macro there.
    void AdjustRecoilMacro(int direction);

    // WorkerActions (UI thread).
    void followDeviceProfile(std::int32_t profile) override;
    void adjustRecoil(int direction) override;
    void takeOverDpiLevel(std::uint8_t buttonReportCode, std::uint8_t parameter) override;
    void handleButtonPress(std::uint8_t buttonReportCode) override;

    // --- The model (UI thread) ---
    const SessionFolders& folders() const { return m_folders; }
    ProductDefinition& product() { return m_product; }
    ConfigRecord& config() { return m_config; }
    std::int32_t& currentProfile() { return m_currentProfile; }
    std::int32_t& uiLanguage() { return m_uiLanguage; }
    ProfileNames& profileNames() { return m_profileNames; }
    std::int32_t configNum() const { return m_configNum; }
    MacroTable& macroTable() { return m_macroTable; }
    ConstMacroTable& constMacros() { return m_constMacros; }
    RecoilMacroTable& recoilMacros() { return m_recoilMacros; }
    GroupList& groups() { return m_groups; }
    DeviceLink& link() { return *m_link; }
    DesktopSettings& desktop() { return m_desktop; }
    UiDispatcher& dispatcher() { return m_dispatcher; }
    WorkerFlags& workerFlags() { return m_flags; }
    bool devicePresent() const { return m_devicePresent; }
    // Discovery found the mouse but was refused its node (devicePresent() is false then).
    bool deviceAccessRefused() const { return m_accessRefused; }
    void setDevicePresent(bool present) { m_devicePresent = present; }
    std::uint8_t startupStatusNibble() const { return m_startupStatusNibble; }
    // What downloads carry over for the run.
    const SwitchButtons& switchButtons() const { return m_switches; }
    const LightingState& lightingState() const { return m_lighting; }
    int delayUnitMs() const { return m_delayUnitMs; }
    std::uint32_t adjustableMacroAddress() const { return m_adjustableMacroAddress; }
    std::size_t adjustableMacroSize() const { return m_adjustableMacroSize; }
    // The code the last download placed at that address (0: none).
    std::int32_t adjustableMacroCode() const { return m_adjustableMacroCode; }
    InputReportWorker& inputReportWorker() { return *m_inputWorker; }
    ButtonEventWorker& buttonEventWorker() { return *m_buttonWorker; }

private:
    void redraw();
    // Writes the macro of the selected macro-list row (when it is a row of the open
    // group) to its group file.
    void storeSelectedMacro();
    void writeRecoilBlocks(std::uint32_t address, std::vector<std::uint8_t> image);

    std::unique_ptr<Pacer> m_ownPacer;
    std::unique_ptr<DeviceLink> m_ownLink;
    DeviceLink* m_link;
    UiDispatcher& m_dispatcher;
    DesktopSettings& m_desktop;

    SessionFolders m_folders;
    ProductDefinition m_product;
    ConfigRecord m_config;
    std::int32_t m_currentProfile = 0;
    std::int32_t m_uiLanguage = 0;
    ProfileNames m_profileNames;
    std::int32_t m_configNum = 0;
    MacroTable m_macroTable;
    ConstMacroTable m_constMacros;
    RecoilMacroTable m_recoilMacros;
    GroupList m_groups;
    bool m_devicePresent = false;
    bool m_accessRefused = false;
    std::uint8_t m_startupStatusNibble = 0;
    bool m_configReadFailed = false;  // the start-up could not read the configuration file

    SwitchButtons m_switches;
    LightingState m_lighting;
    int m_delayUnitMs = 1;
    std::uint32_t m_adjustableMacroAddress = 0;
    std::size_t m_adjustableMacroSize = 0;
    std::int32_t m_adjustableMacroCode = 0;

    std::function<void()> m_redraw;
    std::function<std::optional<MacroRowSelection>()> m_macroRowSelection;
    DeviceLink::NoticeRegistration m_noticeRegistration;

    bool m_workersEnabled = true;
    GroupIndexLoad m_groupIndexLoad = GroupIndexLoad::Repair;
    WorkerFlags m_flags;
    std::unique_ptr<InputReportWorker> m_inputWorker;
    std::unique_ptr<ButtonEventWorker> m_buttonWorker;
};

}  // namespace gm
