// An arbitrary group index and two arbitrary group files: the index reader, the names of
// every group's macros, opening a group and loading single macros stay inside the
// 12-group, 20-macro tables.
#include <memory>

#include "fuzz_support.h"
#include "macro/group_list.h"
#include "macro/macro_groups.h"
#include "macro/macro_table.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    gm::fuzz::Input in(data, size);
    const std::filesystem::path folder = gm::fuzz::workFolder() / "macro";
    std::error_code ec;
    // Removing the folder first keeps group files from an earlier input from being found; the
    // error code lets a missing folder pass.
    std::filesystem::remove_all(folder, ec);
    const int uiLanguage = in.byte() & 1;
    // Each group file gets up to 250 bytes, its length taken from the input, and the index takes
    // the rest.
    const std::string first = in.text(250);
    const std::string second = in.text(250);
    gm::fuzz::writeFile(folder / "A.dat", first);
    gm::fuzz::writeFile(folder / "B.dat", second);
    gm::fuzz::writeFile(gm::groupIndexPath(folder), in.rest());
    gm::ini::clearCache();

    gm::GroupList groups;
    gm::loadGroupIndex(groups, folder);
    check(groups.count >= 0 && groups.count <= gm::kMaxGroups);
    for (int g = 0; g < groups.count; ++g) {
        check(gm::isUsableGroupName(groups.names[static_cast<std::size_t>(g)]));
    }
    gm::loadMacroNames(groups, folder);
    // The loop checks every one of the kMaxGroups counts, including those past groups.count.
    for (int g = 0; g < gm::kMaxGroups; ++g) {
        const int count = groups.macroCounts[static_cast<std::size_t>(g)];
        check(count >= 0 && count <= static_cast<int>(gm::kMaxGroupMacros));
    }
    auto table = std::make_unique<gm::MacroTable>();
    // g runs from -1 to groups.count, one past each end, so openGroup and loadMacro also meet
    // out-of-range group numbers.
    for (int g = -1; g <= groups.count; ++g) {
        gm::openGroup(groups, g, true, *table, folder, uiLanguage);
        check(table->count >= 0 && table->count <= static_cast<int>(gm::kMaxGroupMacros));
        // m takes -1, 10 and 21: below zero, inside, and past the end of a 20-macro table.
        for (int m = -1; m <= 21; m += 11) {
            const gm::Macro macro = gm::loadMacro(folder, g, m, uiLanguage);
            check(macro.eventCount <= gm::kMaxEvents);
        }
    }
    return 0;
}
