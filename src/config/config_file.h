#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "platform/file_chooser.h"
#include "platform/ini.h"

namespace gm {

inline constexpr std::u16string_view kConfigFileName = u"config.ini";
inline constexpr std::u16string_view kFactoryFileName = u"configReset.ini";

inline constexpr std::u16string_view kConfigMissingMessage = u"Error：Config.ini文件不存在!";
inline constexpr std::u16string_view kFactoryMissingMessage = u"Error：ConfigReset.ini文件不存在!";
inline constexpr std::u16string_view kFileOperationError = u"Error!";
inline constexpr std::u16string_view kConfigFileFilter = u"All Files(*.ini)|*.ini||";

// Folders: application folder / "skins" / "config" / "config.ini".
std::filesystem::path skinFolderOf(const std::filesystem::path& appFolder);
std::filesystem::path configFolderOf(const std::filesystem::path& appFolder);
std::filesystem::path configFileIn(const std::filesystem::path& configFolder);
std::filesystem::path factoryFileIn(const std::filesystem::path& configFolder);

// Reads [PRODUCTNAME], [KEYNUM], [KEYMAP] and [KEY_UIFC] and builds slotOfDeviceButton.
// Only the slots the tables hold are read (slotCount()).
void LoadProductDefinition(ProductDefinition& product, const std::filesystem::path& configFile);

// Loads profile p's cells and every shared field from folder + "config.ini" (or
// "configReset.ini"). A missing file shows its message and changes nothing (false).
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
// the application folder); the choice replaces the configuration file and the four
// profiles are read again.
FileOperationResult ImportConfiguration(ConfigRecord& record,
                                        const std::filesystem::path& appFolder,
                                        const std::filesystem::path& configFolder,
                                        FileChooser& chooser,
                                        const std::function<void()>& redraw);
// Reset: the four profiles from the factory file (3, 2, 1, 0), written back into the
// configuration file (0 .. 3). Failed when a factory message was shown.
FileOperationResult ResetConfiguration(ConfigRecord& record,
                                       const std::filesystem::path& configFolder,
                                       const std::function<void()>& redraw);

}  // namespace gm
