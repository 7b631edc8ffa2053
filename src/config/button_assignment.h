#pragma once

#include <cstdint>

namespace gm {

// A button's function: its code and the flag that tells the two kinds of macro apart
// (recoil or group macro through the recoil row; group macro through the macro row).
struct ButtonAssignment {
    std::int32_t code = 0;
    std::int32_t macroFlag = 0;
    bool operator==(const ButtonAssignment&) const = default;
};

}  // namespace gm
