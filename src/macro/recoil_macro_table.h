#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "macro/macro.h"

namespace gm {

inline constexpr std::size_t kRecoilMacroRecords = 20;

// The recoil macros, one per weapon; button codes 50-255 name record code - 50.
// names holds each macro's name as read (empty for slots without a macro).
struct RecoilMacroTable {
    std::array<Macro, kRecoilMacroRecords> records{};
    std::array<std::u16string, kRecoilMacroRecords> names;
    std::int16_t count = 0;
};

}  // namespace gm
