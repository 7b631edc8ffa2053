#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "platform/file_chooser.h"
#include "platform/ini.h"

namespace gm {

// Read limits of the configuration file's keys, in characters: the reader and the
// completeness check read with the same ones.
inline constexpr std::size_t kKeyTableChars = 14;
inline constexpr std::size_t kColourChars = 9;
inline constexpr std::size_t kValueChars = 4;

inline constexpr std::u16string_view kConfigFileName = u"config.ini";
inline constexpr std::u16string_view kFactoryFileName = u"configReset.ini";

inline constexpr std::u16string_view kConfigMissingMessage = u"Error：Config.ini文件不存在!";
inline constexpr std::u16string_view kFactoryMissingMessage = u"Error：ConfigReset.ini文件不存在!";
inline constexpr std::u16string_view kFileOperationError = u"Error!";
inline constexpr std::u16string_view kConfigFileFilter = u"All Files(*.ini)|*.ini||";
// Import and reset keep the configuration file they replace as config.ini.bak.
inline constexpr std::u16string_view kBackupSuffix = u".bak";

// Folders: application folder / "skins" / "config" / "config.ini".
std::filesystem::path skinFolderOf(const std::filesystem::path& appFolder);
std::filesystem::path configFolderOf(const std::filesystem::path& appFolder);
std::filesystem::path configFileIn(const std::filesystem::path& configFolder);
std::filesystem::path factoryFileIn(const std::filesystem::path& configFolder);

// Whether the configuration (or factory) file can be read. When it cannot, shows why:
// the missing-file message of its kind, or "Can't read the file PATH: REASON." for a
// file that is not a regular file, cannot be read or cannot be decoded.
bool configurationReadable(const std::filesystem::path& file, bool factoryFile);
// Whether a readable file holds [Init] and [Config0] .. [Config3].
bool isConfigurationFile(const std::filesystem::path& file);
// "Not a configuration file (it needs the sections [Init] and [Config0] to [Config3]): PATH"
std::u16string notConfigurationMessage(const std::filesystem::path& file);
// config.ini -> config.ini.bak
std::filesystem::path backupFileOf(const std::filesystem::path& configFile);
// Copies the configuration file (when there is one) to its backup, replacing the older
// backup; shows why and returns false when that fails.
bool keepBackup(const std::filesystem::path& configFile);

// Reads [PRODUCTNAME], [KEYNUM], [KEYMAP] and [KEY_UIFC] and builds slotOfDeviceButton.
// Only the slots the tables hold are read (slotCount()).
void LoadProductDefinition(ProductDefinition& product, const std::filesystem::path& configFile);

// Loads profile p's cells and every shared field from folder + "config.ini" (or
// "configReset.ini"). A file that is missing or cannot be read shows its message
// (configurationReadable) and changes nothing (false).
// A profile outside 0..3 is profile 0.
bool ReadProfile(ConfigRecord& record, const std::filesystem::path& configFolder,
                 std::int32_t profile, bool fromFactoryFile);

// Stores profile p and the shared settings, every key in its order, as one replacement
// of the file. A profile outside 0..3 is profile 0.
ini::Status WriteProfile(const ConfigRecord& record, const std::filesystem::path& configFile,
                         std::int32_t profile);

// Stores dpiLevel alone into [Config<p>] "DPI_LEVEL".
ini::Status SaveDpiLevel(const ConfigRecord& record, const std::filesystem::path& configFile,
                         std::int32_t profile);

enum class FileOperationResult {
    Done,
    Cancelled,  // the user closed the dialog
    Failed,     // a message was shown
};

// The whole-file operations of the main window. Dialogs go through the chooser, messages
// through showMessage, and redraw() runs where the window redraws.
//
// Export: save dialog (".ini", "All Files(*.ini)|*.ini||", hide read-only, overwrite
// prompt, in the application folder); the configuration file is copied to the choice.
FileOperationResult ExportConfiguration(const std::filesystem::path& appFolder,
                                        const std::filesystem::path& configFolder,
                                        FileChooser& chooser,
                                        const std::function<void()>& redraw);
// Import: open dialog (no extension, the same filter, read-only checked and hidden, in
// the application folder); the choice replaces the configuration file (kept as
// config.ini.bak) and the four profiles are read again. A choice that cannot be read or
// is not a configuration file is refused with a message, and nothing changes.
FileOperationResult ImportConfiguration(ConfigRecord& record,
                                        const std::filesystem::path& appFolder,
                                        const std::filesystem::path& configFolder,
                                        FileChooser& chooser,
                                        const std::function<void()>& redraw);
// Reset: the four profiles from the factory file (3, 2, 1, 0), written back into the
// configuration file (0 .. 3), which is kept as config.ini.bak first. A factory file that
// cannot be read, or a save that fails, shows its message and changes nothing (neither
// the record nor the file).
FileOperationResult ResetConfiguration(ConfigRecord& record,
                                       const std::filesystem::path& configFolder,
                                       const std::function<void()>& redraw);

}  // namespace gm
