#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "macro/group_list.h"
#include "macro/recoil_macro_table.h"

namespace gm {

inline constexpr int kDeviceButtons = 14;        // device buttons the tables place
inline constexpr int kReactionDeviceButtons = 12;

// The flags the ButtonEventWorker reads: per profile and slot, whether the slot's
// function is a DPI function (device code 6, 11 or 12) or a profile switch (19 .. 22).
// They live for the run; every download sets them anew for all four profiles.
struct SwitchButtons {
    ConfigRecord::PerProfile<bool> dpiSwitchButton{};
    ConfigRecord::PerProfile<bool> profileSwitchButton{};
};

// The working tables of one download, rebuilt every time.
struct DownloadTables {
    ConfigRecord::PerProfile<std::uint8_t> deviceFunctionCode{};  // slot order
    std::array<std::array<std::uint8_t, kDeviceButtons>, kProfileCount> deviceButtonCode{};
    // The buttonCode of the slot placed on each device button (0 where none is).
    std::array<std::array<std::int32_t, kDeviceButtons>, kProfileCount> buttonCodeOfDeviceButton{};
    std::array<std::array<std::int32_t, kReactionDeviceButtons>, kProfileCount> reactEnable{};
    std::array<std::array<std::int32_t, kReactionDeviceButtons>, kProfileCount> reactType{};
};

// The profiles the download programs, in the order it visits them.
inline constexpr std::array<int, 4> kProgrammedProfiles = {0, 1, 2, 3};

// Whether a macro reference may stay: a group macro needs its group and macro to exist in
// the group list, a recoil macro needs its record in the recoil table. Codes below 50 are
// not references that can go stale.
bool isValidMacroReference(std::int32_t code, const GroupList& groups,
                           const RecoilMacroTable& recoilMacros);

// The device byte of a function. playMode is the whole playMode byte of the code's macro
// (only asked for codes of 33 and more).
std::uint8_t deviceFunctionCodeOf(std::int32_t buttonCode, std::int32_t buttonMacroFlag,
                                  const std::function<std::uint8_t(std::int32_t)>& playModeOf);

// Steps 4, 5 and 8 of the download: for every profile, every slot's macro reference
// is checked (a stale one becomes 0 in the record), its function translated and its
// switch flags set or cleared; then codes, reaction settings and the slots' button codes
// are placed by device button (the higher slot wins when two share a button).
DownloadTables buildDownloadTables(ConfigRecord& record, const ProductDefinition& product,
                                   const GroupList& groups, const RecoilMacroTable& recoilMacros,
                                   const std::function<std::uint8_t(std::int32_t)>& playModeOf,
                                   SwitchButtons& switches);

}  // namespace gm
