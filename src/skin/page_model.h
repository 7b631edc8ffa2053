#pragma once

#include <cstdint>
#include <filesystem>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "config/slot_caption.h"
#include "macro/group_list.h"
#include "macro/recoil_macro_table.h"
#include "skin/main_layouts.h"

namespace gm {

// The process-wide state the pages read and edit, owned elsewhere (the session).
struct PageModel {
    ConfigRecord* record = nullptr;
    const ProductDefinition* product = nullptr;
    std::int32_t* currentProfile = nullptr;
    const std::int32_t* uiLanguage = nullptr;
    const MainLayouts* layouts = nullptr;
    const GroupList* groups = nullptr;          // may be null: no group macro names
    const RecoilMacroTable* recoil = nullptr;   // may be null: no recoil macros
    std::filesystem::path appFolder;
    std::filesystem::path configFolder;

    int keyCount() const { return product ? product->slotCount() : 0; }
    std::int32_t language() const { return uiLanguage ? *uiLanguage : 0; }
    std::int32_t profile() const { return currentProfile ? *currentProfile : 0; }
    int recoilCount() const;
    // The names a slot caption may need.
    CaptionNames captionNames() const;
};

}  // namespace gm
