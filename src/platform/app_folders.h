#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Where a run of gmouse or gmousectl finds its files.
//
// Portable (a build folder, or --app-dir): everything lives in <folder>/skins, as built.
// Installed (<prefix>/bin/gmouse with <prefix>/share/gmouse/skins): the pictures and
// layouts are read from the installed skin folder, which may be read-only; the files a
// run changes (configuration, macro folders, built-in and recoil macros) live in the
// user's data folder, $XDG_DATA_HOME/gmouse (~/.local/share/gmouse), seeded from the
// installed folder on the first start.
namespace gm {

struct AppFolders {
    AppFolders() = default;
    // The portable layout of an application folder: skins/ inside it holds everything.
    AppFolders(std::filesystem::path appFolder);  // NOLINT: a folder is a portable layout

    std::filesystem::path appFolder;   // where the file dialogs start
    std::filesystem::path skinFolder;  // pictures and layouts
    std::filesystem::path dataFolder;  // config/, INI_CN/macro, INI_EN/macro
    bool perUser = false;              // dataFolder is the user's copy

    std::filesystem::path configFolder() const { return dataFolder / "config"; }
};

// What the resolution looks at; currentFolderInputs() fills it from the process.
struct FolderInputs {
    std::optional<std::filesystem::path> appDirOption;  // --app-dir
    std::filesystem::path executableFolder;
    std::string xdgDataHome;  // $XDG_DATA_HOME, may be empty
    std::string home;         // $HOME, may be empty
};
FolderInputs currentFolderInputs(std::optional<std::filesystem::path> appDirOption);
// An environment variable's value; empty when it is not set.
std::string environmentValue(const char* name);

// The installed skin folder relative to the folder of the executables
// ("../share/gmouse/skins" for the usual layout).
std::filesystem::path installedSkinFolderOf(const std::filesystem::path& executableFolder);

// --app-dir wins; then a skins/ folder beside the executable (a build folder); then the
// installed skin folder with the user's data folder; with neither, the executable's
// folder as a portable layout (whose missing files the program then reports).
AppFolders resolveAppFolders(const FolderInputs& inputs);

// $XDG_DATA_HOME/gmouse, or $HOME/.local/share/gmouse (a relative $XDG_DATA_HOME is
// ignored, as the base directory rules say); empty when neither is usable.
std::filesystem::path userDataFolder(const std::string& xdgDataHome, const std::string& home);

// The relative paths of the writable files and folders, as they stand in a skin folder.
const std::vector<std::filesystem::path>& writableItems();

// For a per-user layout: copies every writable item the data folder does not hold yet
// from the skin folder (an item is copied whole to a temporary name and then renamed, so
// an interrupted copy never leaves half an item behind). Nothing for a portable layout.
// False, with the reason in error, when the data folder cannot be made or an item cannot
// be copied; items already there are never touched.
bool seedDataFolder(const AppFolders& folders, std::string& error);

// resolveAppFolders(currentFolderInputs(...)) followed by seedDataFolder.
std::optional<AppFolders> prepareAppFolders(std::optional<std::filesystem::path> appDirOption,
                                            std::string& error);

}  // namespace gm
