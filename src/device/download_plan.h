#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "device/configuration_image.h"
#include "device/device_link.h"
#include "device/download_tables.h"
#include "device/macro_layout.h"
#include "macro/const_macro_table.h"
#include "macro/group_list.h"
#include "macro/recoil_macro_table.h"

namespace gm {

struct DownloadInputs {
    ConfigRecord* record = nullptr;  // stale macro references are cleared in it
    const ProductDefinition* product = nullptr;
    const GroupList* groups = nullptr;
    const ConstMacroTable* constMacros = nullptr;
    const RecoilMacroTable* recoilMacros = nullptr;
    std::filesystem::path macroFolder;  // of the interface language
    std::int32_t uiLanguage = 0;
    std::int32_t currentProfile = 0;
    std::uint8_t startupStatusNibble = 0;
    std::uint8_t statusByte6 = 0;  // of the status read at the start of the download
    LightingState lighting;        // left by the previous download
    SwitchButtons switches;        // left by the previous download
};

// Everything a download sends, worked out before the first report goes out.
struct DownloadPlan {
    DownloadTables tables;
    ConfigurationImage image;  // byte 0x76 is completed from the mouse while sending
    MacroLayout layout;
    std::uint16_t macroMemoryEnd = kLargeMacroMemoryEnd;
    int delayUnitMs = 1;
    LightingState lighting;  // for the next download
    SwitchButtons switches;  // for the workers
    std::vector<std::u16string> messages;
    bool stopped = false;  // show the messages and send nothing

    static DownloadPlan make(const DownloadInputs& inputs);
};

// The mouse-side steps of a download in their order: the profile byte, the thirteen
// configuration blocks, the read of 0x76, blocks 0x70 and 0x78, the 70 directory
// blocks, the macro blocks, MEM_APPLY. The mouse's answers are not examined; the first
// write that does not go out (the mouse was pulled) ends it with false. wroteSome (when
// given) tells whether any block went out before that.
bool sendDownload(DeviceLink& link, DownloadPlan& plan, std::int32_t currentProfile,
                  bool* wroteSome = nullptr);

}  // namespace gm
