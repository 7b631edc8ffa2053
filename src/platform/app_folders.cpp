/*
 * Decides where the program reads its skins and keeps its writable data, and for a per-user layout
 * copies the writable items into the user's data folder. prepareAppFolders gathers the inputs (the
 * option, the executable's folder, XDG_DATA_HOME, HOME), resolveAppFolders picks the layout from
 * them, and seedDataFolder copies any item the data folder lacks. Items already in the data folder
 * are never replaced.
 */
#include "platform/app_folders.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/file_ops.h"
#include "platform/text_catalog.h"

#ifndef GMOUSE_INSTALLED_SKIN_RELATIVE
// With this default, an executable in /usr/bin finds its skins in /usr/share/gmouse/skins.
#define GMOUSE_INSTALLED_SKIN_RELATIVE "../share/gmouse/skins"
#endif

namespace gm {

namespace fs = std::filesystem;

namespace {

// Copies a file or a folder tree to target (which must not exist yet).
bool copyTree(const fs::path& from, const fs::path& to, std::error_code& ec) {
    // create_directory fails when the folder already exists, so a leftover target stops the copy.
    if (fs::is_directory(from, ec)) {
        if (!fs::create_directory(to, ec)) {
            return false;
        }
        for (const auto& entry : fs::directory_iterator(from, ec)) {
            if (!copyTree(entry.path(), to / entry.path().filename(), ec)) {
                return false;
            }
        }
        // An error from the directory iteration fails the copy even when each entry was copied.
        return !ec;
    }
    std::string bytes;
    if (!readFileBytes(from, bytes)) {
        ec = std::make_error_code(std::errc::io_error);
        return false;
    }
    // Fresh copies are the user's: writable whatever the installed file's mode.
    if (!writeFileAtomically(to, bytes)) {
        ec = std::make_error_code(std::errc::io_error);
        return false;
    }
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read, ec);
    // A failure to set the mode is dropped: the bytes are already written.
    ec.clear();
    return true;
}

}  // namespace

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

AppFolders::AppFolders(fs::path folder)
    : appFolder(std::move(folder)), skinFolder(appFolder / "skins"), dataFolder(skinFolder) {}

FolderInputs currentFolderInputs(std::optional<fs::path> appDirOption) {
    FolderInputs inputs;
    inputs.appDirOption = std::move(appDirOption);
    inputs.executableFolder = executableDirectory();
    inputs.xdgDataHome = environmentValue("XDG_DATA_HOME");
    inputs.home = environmentValue("HOME");
    return inputs;
}

fs::path installedSkinFolderOf(const fs::path& executableFolder) {
    return (executableFolder / GMOUSE_INSTALLED_SKIN_RELATIVE).lexically_normal();
}

fs::path userDataFolder(const std::string& xdgDataHome, const std::string& home) {
    // A relative XDG_DATA_HOME is ignored, and so is a relative HOME. With XDG_DATA_HOME empty and
    // HOME /home/u, the result is /home/u/.local/share/gmouse.
    if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute()) {
        return fs::path(xdgDataHome) / "gmouse";
    }
    if (!home.empty() && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "share" / "gmouse";
    }
    return {};
}

AppFolders resolveAppFolders(const FolderInputs& inputs) {
    // Resolution order: the explicit option, then a skins folder beside the executable, then an
    // installed skin folder paired with a user data folder, and last the executable's folder even
    // without skins.
    if (inputs.appDirOption) {
        return AppFolders(*inputs.appDirOption);
    }
    const fs::path& exe = inputs.executableFolder;
    if (isDirectory(exe / "skins")) {
        return AppFolders(exe);
    }
    const fs::path installed = installedSkinFolderOf(exe);
    const fs::path data = userDataFolder(inputs.xdgDataHome, inputs.home);
    if (isDirectory(installed) && !data.empty()) {
        AppFolders folders;
        folders.skinFolder = installed;
        folders.dataFolder = data;
        // With HOME empty, data can only have come from XDG_DATA_HOME, and it also serves as the
        // app folder.
        folders.appFolder = inputs.home.empty() ? data : fs::path(inputs.home);
        folders.perUser = true;
        return folders;
    }
    return AppFolders(exe);
}

const std::vector<fs::path>& writableItems() {
    static const std::vector<fs::path> items = {
        "config/config.ini", "config/configReset.ini", "config/constMacro.dat",
        "config/PUBG.dat",   "INI_CN/macro",           "INI_EN/macro",
    };
    return items;
}

bool seedDataFolder(const AppFolders& folders, std::string& error) {
    // Without a per-user layout the data folder is the skin folder, so there is nothing to copy.
    if (!folders.perUser) {
        return true;
    }
    std::error_code ec;
    fs::create_directories(folders.dataFolder, ec);
    if (!isDirectory(folders.dataFolder)) {
        error = ec ? say("{}: the data folder cannot be created ({})", folders.dataFolder, ec.message())
                   : say("{}: the data folder cannot be created", folders.dataFolder);
        return false;
    }
    for (const fs::path& item : writableItems()) {
        const fs::path target = folders.dataFolder / item;
        const fs::path source = folders.skinFolder / item;
        ec.clear();
        // symlink_status keeps even a dangling link as an existing item. Sources missing from the
        // skin folder are skipped without an error.
        if (fs::exists(fs::symlink_status(target, ec)) || !fs::exists(source, ec)) {
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        // Copied under a temporary name first, so that the item appears whole or not at all.
        const fs::path partial = target.parent_path() /
                                 ("." + target.filename().string() + ".seed-" + std::to_string(::getpid()));
        // Clears what an interrupted earlier run with the same id left behind.
        fs::remove_all(partial, ec);
        ec.clear();
        const bool copied = copyTree(source, partial, ec);
        if (copied) {
            fs::rename(partial, target, ec);
        }
        // The first failing item stops seeding, and its partial copy is removed; items copied
        // before it stay.
        if (!copied || ec) {
            error = ec ? say("{}: cannot be copied from {} ({})", target, source, ec.message())
                       : say("{}: cannot be copied from {}", target, source);
            std::error_code ignored;
            fs::remove_all(partial, ignored);
            return false;
        }
    }
    return true;
}

std::optional<AppFolders> prepareAppFolders(std::optional<fs::path> appDirOption, std::string& error) {
    AppFolders folders = resolveAppFolders(currentFolderInputs(std::move(appDirOption)));
    if (!seedDataFolder(folders, error)) {
        return std::nullopt;
    }
    return folders;
}

}  // namespace gm
