#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "config/config_record.h"
#include "config/product_definition.h"
#include "macro/const_macro_table.h"
#include "macro/group_list.h"
#include "macro/macro.h"
#include "macro/recoil_macro_table.h"

namespace gm {

// The macros that button codes name during one download: 33 .. 49 the built-in table,
// 50 .. 255 the recoil table, 256 and above the group files of the macro folder (each
// read once per download).
class DownloadMacroSource {
public:
    DownloadMacroSource(const ConstMacroTable& constMacros, const RecoilMacroTable& recoilMacros,
                        std::filesystem::path macroFolder, int uiLanguage);

    // The macro of a code of 33 or more; an all-zero record for anything else.
    const Macro& macroFor(std::int32_t code);

private:
    const ConstMacroTable& m_constMacros;
    const RecoilMacroTable& m_recoilMacros;
    std::filesystem::path m_macroFolder;
    int m_uiLanguage;
    std::map<std::int32_t, Macro> m_groupMacros;
    Macro m_empty{};
};

// The files a download will encode macros from, as the slots of the programmed profiles
// (0, 2 and 3) refer to them.
struct DownloadMacroFiles {
    std::filesystem::path constMacroFile;   // constMacro.dat: codes 33 .. 49
    std::filesystem::path recoilMacroFile;  // PUBG.dat: codes 50 .. 255
    std::filesystem::path macroFolder;      // macroGrp.ini and the group files: 256 and above
};

// Reads and checks every macro source that the download of this record would encode,
// before anything is sent: the first that cannot be used (see macroFileProblem; also a
// missing group index, or a built-in macro the file does not hold) is reported as
// "Can't read the file PATH: WHY." in the interface language. References that the
// download clears by its own rules (a group or recoil macro that no longer exists) are
// not problems.
std::optional<std::u16string> downloadMacroSourceProblem(const ConfigRecord& record,
                                                         const ProductDefinition& product,
                                                         const GroupList& groups,
                                                         const DownloadMacroFiles& files,
                                                         int uiLanguage);

}  // namespace gm
