#pragma once

#include <cstdint>
#include <string>

// The names the key dialog shows for HID keyboard usages.
namespace gm {

inline constexpr char16_t kUnnamedKeyText[] = u"NON-AVAILABLE";

// Whether the usage has a name of its own in the key dialog's table.
bool hasKeysetKeyName(std::uint8_t usage);
// The usage's name, or "NON-AVAILABLE" for a usage without one.
std::u16string KeysetKeyName(std::uint8_t usage);

}  // namespace gm
