#pragma once

#include <cstdint>

namespace gm {

// The USB identifiers of the mouse. Both programs take --device VID:PID to look for
// another pair; these are the defaults.
inline constexpr std::uint16_t VENDOR_ID = 0x1209;
inline constexpr std::uint16_t PRODUCT_ID = 0x0001;

struct DeviceIds {
    std::uint16_t vendorId = VENDOR_ID;
    std::uint16_t productId = PRODUCT_ID;
};

}  // namespace gm
