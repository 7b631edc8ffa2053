/*
 * Reads and writes the configuration files in the config folder: the product tables, one profile's
 * cells together with the shared block, and the whole-file export, import and reset. Paths run
 * from the application folder through skins/config to config.ini and configReset.ini. Reads go key
 * by key through the ini reader, using the per-key character limits. Writes go through an
 * ini::Batch, and WriteResult keeps the first failed status. Import and reset check the new
 * content whole before touching anything, then keep config.ini.bak and replace the file under a
 * FolderLock, and only after that change the record.
 */
#include "config/config_file.h"

#include <chrono>
#include <string>
#include <thread>

#include "config/config_check.h"
#include "config/ui_language.h"
#include "platform/file_messages.h"
#include "platform/file_ops.h"
#include "platform/folder_lock.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// Read limit of the product names, in characters (the others are in the header).
constexpr std::size_t kNameChars = 49;

// Section shared by all profiles: ReadProfile and WriteProfile put the DPI, LED, speed and polling
// keys here whichever profile is chosen.
constexpr std::u16string_view kShareData = u"ShareData";

// Joins prefix, decimal number and suffix: key(u"K", 3, u"_MAP") gives "K3_MAP", and key(u"DPI",
// 2, u"_G") gives "DPI2_G".
std::u16string key(std::u16string_view prefix, long long number, std::u16string_view suffix = {}) {
    std::u16string k(prefix);
    k += formatInt(number);
    k += suffix;
    return k;
}

// profileSection(2) gives "Config2", the name isConfigurationFile looks for without regard to
// ASCII case.
std::u16string profileSection(int profile) {
    return key(u"Config", profile);
}

// The channel index used in dpiRgb and ledUserRgb picks the suffix: 0 is _R, 1 is _G, 2 is _B.
constexpr std::u16string_view kChannelSuffix[3] = {u"_R", u"_G", u"_B"};

// Collects the first failure of a series of writes.
class WriteResult {
public:
    // Only the first non-Ok status sticks, so the earliest failure is the one reported: Ok,
    // WriteFailed, then a later Ok leaves WriteFailed.
    void add(ini::Status status) {
        if (m_status == ini::Status::Ok) {
            m_status = status;
        }
    }
    ini::Status status() const { return m_status; }

private:
    // Starts as Ok, so a series in which nothing failed reports success.
    ini::Status m_status = ini::Status::Ok;
};

}  // namespace

// Only FileState::Ok passes silently. Every other state shows exactly one message and returns
// false, so callers can return without adding a message of their own.
bool configurationReadable(const fs::path& file, bool factoryFile) {
    const ini::FileState state = ini::fileState(file);
    if (state == ini::FileState::Ok) {
        return true;
    }
    // A file that is there but cannot be read is never taken for an empty one.
    if (state == ini::FileState::Missing) {
        showMessage(factoryFile ? kFactoryMissingMessage : kConfigMissingMessage);
    } else {
        showMessage(cannotReadMessage(file, state));
    }
    return false;
}

// Looks only at section names, not keys; the full key-and-range check is configurationProblem. A
// file that cannot be read gives false without a message.
bool isConfigurationFile(const fs::path& file) {
    if (ini::fileState(file) != ini::FileState::Ok) {
        return false;
    }
    const auto names = ini::sectionNames(file);
    // Linear search ignoring ASCII case, so "init" or "INIT" also count as [Init].
    auto has = [&](std::u16string_view name) {
        for (const auto& n : names) {
            if (equalsIgnoreAsciiCase(n, name)) {
                return true;
            }
        }
        return false;
    };
    if (!has(u"Init")) {
        return false;
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (!has(profileSection(p))) {
            return false;
        }
    }
    return true;
}

// Appends to the whole file name rather than replacing the extension: config.ini becomes
// config.ini.bak.
fs::path backupFileOf(const fs::path& configFile) {
    fs::path backup = configFile;
    backup += toPath(kBackupSuffix);
    return backup;
}

// The backup is written atomically, so an older backup is either replaced whole or left as it was.
bool keepBackup(const fs::path& configFile) {
    if (!fileExists(configFile)) {
        return true;  // nothing to keep
    }
    const fs::path backup = backupFileOf(configFile);
    std::string bytes;
    const FileProblem problem = readFileBytesChecked(configFile, bytes);
    if (problem != FileProblem::None) {
        // The reason shown comes from a fresh fileState call, not from the FileProblem value.
        showMessage(cannotReadMessage(configFile, ini::fileState(configFile)));
        return false;
    }
    if (!writeFileAtomically(backup, bytes)) {
        showMessage(cannotSaveMessage(backup, ini::Status::WriteFailed));
        return false;
    }
    return true;
}

std::u16string notConfigurationMessage(const fs::path& file) {
    return u"Not a configuration file (it needs the sections [Init] and [Config0] to "
           u"[Config3]): " + fromPath(file);
}

fs::path skinFolderOf(const fs::path& appFolder) {
    return appFolder / "skins";
}

// Path chain: appFolder/skins/config, and configFileIn adds config.ini to that.
fs::path configFolderOf(const fs::path& appFolder) {
    return skinFolderOf(appFolder) / "config";
}

fs::path configFileIn(const fs::path& configFolder) {
    return configFolder / toPath(kConfigFileName);
}

fs::path factoryFileIn(const fs::path& configFolder) {
    return configFolder / toPath(kFactoryFileName);
}

// Product names are read with a limit of kNameChars + 1, i.e. 50, with "" as the default. The loop
// over slotCount() stores the 1-based slot n at index n - 1, so K1_MAP lands in keyMap[0].
// buildSlotOfDeviceButton is called only after every keyMap entry has been read.
void LoadProductDefinition(ProductDefinition& product, const fs::path& configFile) {
    product.productNameCn =
        ini::readString(configFile, u"PRODUCTNAME", u"PRODUCTNAME_CN", u"", kNameChars + 1);
    product.productNameEn =
        ini::readString(configFile, u"PRODUCTNAME", u"PRODUCTNAME_EN", u"", kNameChars + 1);
    product.keyCount = ini::readNumber(configFile, u"KEYNUM", u"KeyNum", kKeyTableChars);
    const int slots = product.slotCount();
    for (int n = 1; n <= slots; ++n) {
        const auto slot = static_cast<std::size_t>(n - 1);
        // The cast keeps the low 8 bits: a stored 300 becomes 44.
        product.keyMap[slot] = static_cast<std::uint8_t>(
            ini::readNumber(configFile, u"KEYMAP", key(u"K", n, u"_MAP"), kKeyTableChars));
        product.keyInitValue[slot] = static_cast<std::uint8_t>(
            ini::readNumber(configFile, u"KEY_UIFC", key(u"K", n, u"_INIT_VAL"), kKeyTableChars));
    }
    product.buildSlotOfDeviceButton();
}

bool ReadProfile(ConfigRecord& record, const fs::path& configFolder, std::int32_t profile,
                 bool fromFactoryFile) {
    const fs::path file = fromFactoryFile ? factoryFileIn(configFolder) : configFileIn(configFolder);
    // The check comes before any field is written, so a missing or unreadable file leaves the
    // record untouched.
    if (!configurationReadable(file, fromFactoryFile)) {
        return false;
    }
    // A profile outside the range falls back to 0: profile 7 reads [Config0].
    const int p = profileIndex(profile);
    const auto pi = static_cast<std::size_t>(p);
    const std::u16string section = profileSection(p);
    auto number = [&](std::u16string_view sec, std::u16string_view k, std::size_t limit) {
        return ini::readNumber(file, sec, k, limit);
    };
    // Keeps only the low 8 bits of the number read.
    auto narrow = [&](std::u16string_view sec, std::u16string_view k, std::size_t limit) {
        return static_cast<std::uint8_t>(number(sec, k, limit));
    };

    // Slot keys here are zero-based ("K0" is slot 0), unlike the product tables, where "K1_MAP" is
    // the first slot.
    for (int s = 0; s < kSlotCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        record.buttonCode[pi][si] = number(section, key(u"K", s), kValueChars);
        record.buttonMacroFlag[pi][si] = number(section, key(u"LEFT_MAC", s), kValueChars);
        record.ledReactEnable[pi][si] = number(section, key(u"LED_REACT_EN", s), kValueChars);
        record.ledReactType[pi][si] = number(section, key(u"LED_REACT_TYPE", s), kValueChars);
    }
    record.wheelStatus = number(section, u"WHEEL_STATUS", kValueChars);

    record.dpiLevel = number(kShareData, u"DPI_LEVEL", kValueChars);
    for (int l = 0; l < kDpiLevelCount; ++l) {
        const auto li = static_cast<std::size_t>(l);
        record.dpiStep[li] = narrow(kShareData, key(u"DPI_SET", l), kColourChars);
        // Stored as 0 or 1 whatever nonzero value the file holds: 5 becomes 1.
        record.dpiEnabled[li] = number(kShareData, key(u"DPI_SET_EN", l), kColourChars) != 0 ? 1 : 0;
        for (std::size_t c = 0; c < 3; ++c) {
            record.dpiRgb[li][c] = number(kShareData, key(u"DPI", l, kChannelSuffix[c]), kColourChars);
        }
    }

    record.ledType = narrow(kShareData, u"LED_TYPE", kValueChars);
    for (int m = 0; m < kLedModeCount; ++m) {
        record.ledTypeSwitch[static_cast<std::size_t>(m)] =
            number(kShareData, key(u"LED_TYPE_SW_EN", m), kValueChars);
    }
    record.ledCycleTime = narrow(kShareData, u"LED_CYCTIME", kValueChars);
    record.ledUserColorEnable = number(kShareData, u"LED_USER_COLER_EN", kValueChars);
    record.ledFeatureSColor = number(kShareData, u"LED_FEATURE_SCOLOR", kValueChars);
    record.ledFeatureDirection = number(kShareData, u"LED_FEATURE_DIREC", kValueChars);
    record.ledFeatureSymmetry = number(kShareData, u"LED_FEATURE_SYMMETRY", kValueChars);
    record.ledBrightness = number(kShareData, u"LED_BRIGHT", kValueChars);

    for (int c = 0; c < kUserColorCount; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        for (std::size_t ch = 0; ch < 3; ++ch) {
            record.ledUserRgb[ci][ch] =
                number(kShareData, key(u"LED_USER", c, kChannelSuffix[ch]), kColourChars);
        }
    }
    // Runs after every LED_USER level is read, so ledUserColor matches the levels just loaded.
    record.updateUserColors();

    // The setters are used instead of plain assignment because they also fill cycleColorEnabled
    // and pollingInterval.
    record.setCycleColorMask(narrow(kShareData, u"CYC_7COL_EN", kValueChars));
    record.pointerSpeed = narrow(kShareData, u"DPI_SPEED", kValueChars);
    record.wheelSpeed = narrow(kShareData, u"WHEEL_SPEED", kValueChars);
    record.setPollingRate(narrow(kShareData, u"USB_SPEED", kValueChars));
    record.fireTime = number(kShareData, u"FIRE_TIME", kValueChars);
    return true;
}

// Every key goes through writeNumber while the Batch is open. Writing goes on after a failure, and
// the commit's status counts only when all the writes were Ok.
ini::Status WriteProfile(const ConfigRecord& record, const fs::path& configFile,
                         std::int32_t profile) {
    const int p = profileIndex(profile);
    const auto pi = static_cast<std::size_t>(p);
    const std::u16string section = profileSection(p);
    WriteResult result;
    ini::Batch batch(configFile);
    auto put = [&](std::u16string_view sec, std::u16string_view k, long long value) {
        result.add(ini::writeNumber(configFile, sec, k, value));
    };

    for (int s = 0; s < kSlotCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        put(section, key(u"K", s), record.buttonCode[pi][si]);
        put(section, key(u"LED_REACT_EN", s), record.ledReactEnable[pi][si]);
        put(section, key(u"LEFT_MAC", s), record.buttonMacroFlag[pi][si]);
        put(section, key(u"LED_REACT_TYPE", s), record.ledReactType[pi][si]);
    }
    put(section, u"WHEEL_STATUS", record.wheelStatus);

    put(kShareData, u"DPI_LEVEL", record.dpiLevel);
    put(kShareData, u"LED_USER_COLER_EN", record.ledUserColorEnable);
    put(kShareData, u"CYC_7COL_EN", record.cycleColorMask);
    for (int l = 0; l < kDpiLevelCount; ++l) {
        const auto li = static_cast<std::size_t>(l);
        put(kShareData, key(u"DPI_SET", l), record.dpiStep[li]);
        // Saved as 0 or 1, the same normalisation ReadProfile applies.
        put(kShareData, key(u"DPI_SET_EN", l), record.dpiEnabled[li] != 0 ? 1 : 0);
        for (std::size_t c = 0; c < 3; ++c) {
            put(kShareData, key(u"DPI", l, kChannelSuffix[c]), record.dpiRgb[li][c]);
        }
    }
    for (int c = 0; c < kUserColorCount; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        for (std::size_t ch = 0; ch < 3; ++ch) {
            put(kShareData, key(u"LED_USER", c, kChannelSuffix[ch]), record.ledUserRgb[ci][ch]);
        }
    }
    put(kShareData, u"LED_TYPE", record.ledType);
    for (int m = 0; m < kLedModeCount; ++m) {
        put(kShareData, key(u"LED_TYPE_SW_EN", m), record.ledTypeSwitch[static_cast<std::size_t>(m)]);
    }
    put(kShareData, u"LED_CYC_TIME", record.ledCycleTime);
    put(kShareData, u"LED_FEATURE_SCOLOR", record.ledFeatureSColor);
    put(kShareData, u"LED_FEATURE_SYMMETRY", record.ledFeatureSymmetry);
    put(kShareData, u"LED_FEATURE_DIREC", record.ledFeatureDirection);
    put(kShareData, u"LED_BRIGHT", record.ledBrightness);
    put(kShareData, u"LED_CYCTIME", record.ledCycleTime);
    put(kShareData, u"DPI_SPEED", record.pointerSpeed);
    put(kShareData, u"WHEEL_SPEED", record.wheelSpeed);
    put(kShareData, u"USB_SPEED", record.pollingRate);
    put(kShareData, u"FIRE_TIME", record.fireTime);

    result.add(batch.commit());
    return result.status();
}

// Writes one key into the profile's [Config<p>] section, outside any Batch.
ini::Status SaveDpiLevel(const ConfigRecord& record, const fs::path& configFile,
                         std::int32_t profile) {
    return ini::writeNumber(configFile, profileSection(profileIndex(profile)), u"DPI_LEVEL",
                            record.dpiLevel);
}

FileOperationResult ExportConfiguration(const fs::path& appFolder, const fs::path& configFolder,
                                        FileChooser& chooser,
                                        const std::function<void()>& redraw) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.filter = std::u16string(kConfigFileFilter);
    request.defaultExtension = u"ini";
    request.startFolder = fromPath(appFolder);
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    // No choice means Cancelled, and no message is shown.
    const auto chosen = chooser.choose(request);
    if (!chosen) {
        return FileOperationResult::Cancelled;
    }
    const fs::path target = toPath(*chosen);
    // Only the chosen file is written: nothing else in the user's folder is made,
    // removed or locked.
    std::string bytes;
    const fs::path configFile = configFileIn(configFolder);
    // Short-circuits: when reading config.ini fails, nothing is written to the target.
    const bool copied = readFileBytesChecked(configFile, bytes) == FileProblem::None &&
                        writeExportFile(target, bytes) == ExportWrite::Ok;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A copy that failed over an existing file leaves that file as it was: that is a
    // failure too, not only a missing target.
    if (!copied || !fileExists(target)) {
        showMessage(kFileOperationError);
        return FileOperationResult::Failed;
    }
    // redraw runs only on success and may be an empty std::function.
    if (redraw) {
        redraw();
    }
    return FileOperationResult::Done;
}

FileOperationResult ImportConfiguration(ConfigRecord& record, const fs::path& appFolder,
                                        const fs::path& configFolder, FileChooser& chooser,
                                        const std::function<void()>& redraw) {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.filter = std::u16string(kConfigFileFilter);
    request.startFolder = fromPath(appFolder);
    request.readOnlyChecked = true;
    request.hideReadOnly = true;
    const auto chosen = chooser.choose(request);
    if (!chosen) {
        return FileOperationResult::Cancelled;
    }
    const fs::path source = toPath(*chosen);
    // A missing choice gets the generic error; a choice that exists but cannot be read gets
    // cannotReadMessage with its reason.
    if (!fileExists(source)) {
        showMessage(kFileOperationError);
        return FileOperationResult::Failed;
    }
    const ini::FileState sourceState = ini::fileState(source);
    if (sourceState != ini::FileState::Ok) {
        showMessage(cannotReadMessage(source, sourceState));
        return FileOperationResult::Failed;
    }
    std::string bytes;
    if (!readFileBytes(source, bytes)) {
        showMessage(cannotReadMessage(source, ini::FileState::Unreadable));
        return FileOperationResult::Failed;
    }
    // What the download would refuse is not taken in: the bytes read are checked whole
    // (a file changed after this read cannot slip through).
    const int uiLanguage = ReadLanguage(configFileIn(configFolder));
    if (const auto problem =
            configurationProblemInBytes(bytes, source, ConfigFileKind::Configuration, uiLanguage)) {
        showMessage(*problem);
        return FileOperationResult::Failed;
    }
    // The configuration file is replaced atomically, after the previous one was kept as
    // config.ini.bak; when either fails the old file and the settings in memory stay as
    // they are, and the user is told.
    const fs::path configFile = configFileIn(configFolder);
    {
        // The lock covers only the backup and the replacement, and is released before the profiles
        // are read again.
        const FolderLock lock(configFolder);
        if (!keepBackup(configFile)) {
            return FileOperationResult::Failed;
        }
        if (!writeFileAtomically(configFile, bytes)) {
            showMessage(cannotSaveMessage(configFile, ini::Status::WriteFailed));
            return FileOperationResult::Failed;
        }
    }
    bool read = true;
    for (std::int32_t p = 0; p < kProfileCount; ++p) {
        // ReadProfile is called before && so that every profile is read even after one fails;
        // swapping the operands would skip the later profiles once read is false.
        read = ReadProfile(record, configFolder, p, false) && read;
    }
    if (redraw) {
        redraw();
    }
    // Failed here comes after the file has already been replaced.
    return read ? FileOperationResult::Done : FileOperationResult::Failed;
}

FileOperationResult ResetConfiguration(ConfigRecord& record, const fs::path& configFolder,
                                       const std::function<void()>& redraw) {
    // The factory file is read whole first: when it cannot be, nothing changes.
    const fs::path factoryFile = factoryFileIn(configFolder);
    if (!configurationReadable(factoryFile, true)) {
        return FileOperationResult::Failed;
    }
    // Every key of the profiles and the shared block must be there and in range: a cut or
    // damaged factory file would otherwise store zeros.
    const fs::path configFile = configFileIn(configFolder);
    ProductDefinition product;
    LoadProductDefinition(product, configFile);
    // A KeyNum outside 1..kSlotCount falls back to every slot: 0 or 12 gives kSlotCount, while 6
    // gives 6.
    const int slots = product.keyCount >= 1 && product.keyCount <= kSlotCount ? product.keyCount : kSlotCount;
    if (const auto problem = configurationProblem(factoryFile, ConfigFileKind::Factory,
                                                  ReadLanguage(configFile), slots)) {
        showMessage(*problem);
        return FileOperationResult::Failed;
    }
    // Work happens on a copy, so the caller's record changes only at the end, after the save
    // succeeded.
    ConfigRecord factory = record;
    // Reads profiles 3 down to 0 from the same file, so the shared block read each time holds the
    // same values.
    for (std::int32_t p = kProfileCount - 1; p >= 0; --p) {
        if (!ReadProfile(factory, configFolder, p, true)) {
            return FileOperationResult::Failed;
        }
    }
    // This lock is held until the function returns, redraw included.
    const FolderLock lock(configFolder);
    if (!keepBackup(configFile)) {
        return FileOperationResult::Failed;
    }
    WriteResult written;
    {
        // The four profiles reach the file together.
        ini::Batch batch(configFile);
        for (std::int32_t p = 0; p < kProfileCount; ++p) {
            // Each WriteProfile opens its own Batch inside this outer one, and its status joins
            // the same WriteResult.
            written.add(WriteProfile(factory, configFile, p));
        }
        written.add(batch.commit());
    }
    if (written.status() != ini::Status::Ok) {
        showMessage(cannotSaveMessage(configFile, written.status()));
        return FileOperationResult::Failed;
    }
    // Assigned only once every write and the commit reported Ok.
    record = factory;
    if (redraw) {
        redraw();
    }
    return FileOperationResult::Done;
}

}  // namespace gm
