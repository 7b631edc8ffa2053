#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Plasma's own settings files (kdeglobals, kcminputrc under $XDG_CONFIG_HOME): groups
// in brackets and Key=Value lines, LF line endings, keys and group names matched
// exactly. A write changes the one key in place (in every copy of its group, which the
// desktop merges) or adds it at the end of the group, adds a missing group at the end
// of the file, and keeps every other line as it was; the file is replaced through a
// temporary file in its folder, keeping its permissions.
namespace gm {

enum class KConfigStatus {
    Ok,
    Unreadable,  // the file exists but cannot be read: never taken for an empty one
    Immutable,   // the group or key is locked by the desktop's administrator ([$i])
    WriteFailed,
};

// The value of group/key: nothing when the file, group or key is absent; Unreadable
// when the file exists but cannot be read.
KConfigStatus readKConfigValue(const std::filesystem::path& file, std::string_view group,
                               std::string_view key, std::optional<std::string>& value);
// Sets group/key to value (a value without control characters).
KConfigStatus writeKConfigValue(const std::filesystem::path& file, std::string_view group,
                                std::string_view key, std::string_view value);

// The folder of the user's settings files: $XDG_CONFIG_HOME when it is absolute, else
// $HOME/.config; empty when neither is usable.
std::filesystem::path userConfigFolder(const std::string& xdgConfigHome, const std::string& home);
std::filesystem::path userConfigFolder();

}  // namespace gm
