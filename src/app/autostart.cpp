/*
 * Reads, writes and removes the XDG autostart entry that starts the window program with --tray.
 * autostartFilePath picks the folder from XDG_CONFIG_HOME or HOME. autostartEntry builds the entry
 * text, with the program path quoted by execArgument. setAutostart writes that text atomically or
 * deletes the file, and reports a failure as text through say.
 */
#include "app/autostart.h"

#include <cstdlib>
#include <system_error>

#include "platform/app_folders.h"
#include "platform/file_ops.h"
#include "platform/text_catalog.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// An Exec argument, quoted by the desktop entry rules when it needs it.
std::string execArgument(const std::string& argument) {
    // A path with none of the reserved characters is used as is: /usr/bin/gmouse stays unquoted.
    if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`%=") == std::string::npos) {
        return argument;
    }
    // Inside the quotes ", `, $ and \ take a backslash; the value's own escaping then
    // doubles every backslash. A literal % is %%.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
            quoted += c;
        } else if (c == '\\') {
            quoted += "\\\\\\\\";
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

fs::path autostartFilePath(const std::string& xdgConfigHome, const std::string& home) {
    fs::path folder;
    // A relative XDG_CONFIG_HOME is ignored in favour of HOME. When neither is absolute the path
    // is empty, and setAutostart rejects an empty path.
    if (!xdgConfigHome.empty() && fs::path(xdgConfigHome).is_absolute()) {
        folder = xdgConfigHome;
    } else if (!home.empty() && fs::path(home).is_absolute()) {
        folder = fs::path(home) / ".config";
    } else {
        return {};
    }
    return folder / "autostart" / (std::string(kDesktopId) + ".desktop");
}

fs::path autostartFilePath() {
    return autostartFilePath(environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
}

std::string autostartEntry(const fs::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=GMouse\n"
           "Name[zh_CN]=GMouse 游戏鼠标\n"
           "Comment=Start the gaming mouse settings hidden in the notification area\n"
           "Comment[zh_CN]=登录时在通知区域启动游戏鼠标设置\n"
           "Exec=" + execArgument(program.string()) + " --tray\n"
           "Icon=" + std::string(kDesktopId) + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool autostartEnabled(const fs::path& entry) {
    // A directory at the entry's path does not count as an enabled entry.
    return !entry.empty() && fileExists(entry) && !isDirectory(entry);
}

bool setAutostart(const fs::path& entry, bool enabled, const fs::path& program, std::string& error) {
    if (entry.empty()) {
        error = say("neither XDG_CONFIG_HOME nor HOME names a folder for the autostart entry");
        return false;
    }
    std::error_code ec;
    if (!enabled) {
        // symlink_status makes a dangling symlink count as present, so it still gets removed.
        if (!fs::exists(fs::symlink_status(entry, ec))) {
            return true;
        }
        if (!fs::remove(entry, ec)) {
            error = ec ? say("{}: cannot be removed ({})", entry, ec.message()) : say("{}: cannot be removed", entry);
            return false;
        }
        return true;
    }
    // A line break would split the Exec line and corrupt the entry.
    if (program.string().find_first_of("\r\n") != std::string::npos) {
        error = say("the program's path holds a line break and cannot be started from an entry");
        return false;
    }
    // The error code is ignored here; a folder that could not be made surfaces as the write
    // failing.
    fs::create_directories(entry.parent_path(), ec);
    if (!writeFileAtomically(entry, autostartEntry(program))) {
        error = say("{}: cannot be written", entry);
        return false;
    }
    return true;
}

fs::path windowProgramPath() {
    return executableDirectory() / "gmouse";
}

}  // namespace gm
