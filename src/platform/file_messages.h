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

}  // namespace gm
