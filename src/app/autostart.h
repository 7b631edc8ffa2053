#pragma once

#include <filesystem>
#include <string>

// Starting the window at login: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<id>.desktop (~/.config/autostart when the variable is unset
// or relative), that starts the program hidden in the notification area (--tray), where
// it waits for the mouse when it is not plugged in.
namespace gm {

inline constexpr const char* kDesktopId = "org.gmouse.GMouse";

// The entry's path for the given environment; empty when neither variable is usable.
std::filesystem::path autostartFilePath(const std::string& xdgConfigHome, const std::string& home);
// The same from the process's environment.
std::filesystem::path autostartFilePath();

// The entry's text: starts `program` (an absolute path) with "--tray".
std::string autostartEntry(const std::filesystem::path& program);

// Whether the entry exists (written by us or by the desktop's own settings).
bool autostartEnabled(const std::filesystem::path& entry);
// Writes the entry (atomically, creating the folder) or removes it. False, with the
// reason in error, when that failed; removing an entry that is not there succeeds.
bool setAutostart(const std::filesystem::path& entry, bool enabled,
                  const std::filesystem::path& program, std::string& error);

// The window program beside the running executable (gmousectl and gmouse share a folder).
std::filesystem::path windowProgramPath();

}  // namespace gm
