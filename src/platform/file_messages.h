#pragma once

#include <filesystem>
#include <string>

#include "platform/ini.h"

// The texts of the messages that name a file the program could not read or save.
namespace gm {

// "Can't read the file PATH: REASON."
std::u16string cannotReadMessage(const std::filesystem::path& file, ini::FileState state);
// "Can't save the file PATH: REASON."
std::u16string cannotSaveMessage(const std::filesystem::path& file, ini::Status status);
// The reason of a failed save, for a message of the caller's own.
const char* saveFailureReason(ini::Status status);

// A reason in both interface languages.
struct LocalText {
    std::u16string english;
    std::u16string chinese;
    const std::u16string& in(int uiLanguage) const { return uiLanguage == 1 ? english : chinese; }
};
// Why a file in that state cannot be read, in both languages.
LocalText fileStateReason(ini::FileState state);
// "Can't read the file PATH: REASON." (uiLanguage 1) or "无法读取文件 PATH：REASON。"
// (every other value, as the interface language reads it).
std::u16string cannotReadMessage(const std::filesystem::path& file, const LocalText& reason,
                                 int uiLanguage);

}  // namespace gm
