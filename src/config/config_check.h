#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_record.h"
#include "config/product_definition.h"

// The whole-file check of a configuration file before anything depends on it: the
// download, the reset (the factory file), an import (the file that is to replace
// config.ini) and a stored change. Every section and key that the download and the
// pages use must be there and within its range; the first problem found is reported as
// "Can't read the file PATH: WHAT." in the interface language.
namespace gm {

enum class ConfigFileKind {
    // config.ini or a file that is to become it: the product sections, [Init], the four
    // profiles and [ShareData].
    Configuration,
    // configReset.ini: the four profiles and [ShareData] (the product comes from
    // config.ini).
    Factory,
};

// The first problem of the file, as the message to show; nothing when it is complete.
// A file that cannot be read (missing, not a regular file, unreadable, undecodable) is a
// problem too. slotCount is the number of slots whose keys a factory file must hold (the
// product's KeyNum); a configuration file uses its own KeyNum.
std::optional<std::u16string> configurationProblem(const std::filesystem::path& file,
                                                   ConfigFileKind kind, int uiLanguage,
                                                   int slotCount = kSlotCount);

// The same on bytes that are not (yet) a file: they are written to a private temporary
// file and checked there. Used by the fuzz target and by import.
std::optional<std::u16string> configurationProblemInBytes(std::string_view bytes,
                                                          const std::filesystem::path& shownName,
                                                          ConfigFileKind kind, int uiLanguage);

// KeyNum's range: the slot tables hold nine slots.
inline constexpr int kMinKeyCount = 1;
inline constexpr int kMaxKeyCount = kSlotCount;
// Device buttons the configuration image places (1-based).
inline constexpr int kMaxMappedDeviceButton = 12;

}  // namespace gm
