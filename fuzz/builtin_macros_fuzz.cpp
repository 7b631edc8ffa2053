// Arbitrary built-in and recoil macro files: the tables keep their sizes, the counts
// stay in range, every macro's counters agree with its events.
#include <memory>

#include "fuzz_support.h"
#include "macro/const_macro_table.h"
#include "macro/macro_file.h"
#include "macro/recoil_macro_table.h"
#include "platform/ini.h"

namespace {

// Aborts through check if a macro's event or LED-block count exceeds its table's limit, or if the
// last unit of its name is not a terminator, whatever bytes the file held.
void checkMacro(const gm::Macro& m) {
    using gm::fuzz::check;
    check(m.eventCount <= gm::kMaxEvents && m.ledCount <= gm::kMaxBlocks);
    check(m.name[gm::kMacroNameUnits - 1] == u'\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gm::fuzz::check;
    gm::fuzz::silenceMessages();
    gm::fuzz::Input in(data, size);
    // Only the low bit of the first byte picks the UI language, so inputs cover both 0 and 1.
    const int uiLanguage = in.byte() & 1;
    const std::filesystem::path skins = gm::fuzz::workFolder() / "skins";
    const std::filesystem::path constFile = gm::constMacroFilePath(skins);
    const std::filesystem::path recoilFile = gm::recoilMacroFilePath(skins);
    // The built-in file takes up to 255 bytes, its length from the next input byte; the recoil
    // file gets all that is left.
    gm::fuzz::writeFile(constFile, in.text(255));
    gm::fuzz::writeFile(recoilFile, in.rest());
    // Without this the readers could return what they parsed from the previous input's files.
    gm::ini::clearCache();

    auto constTable = std::make_unique<gm::ConstMacroTable>();
    gm::readConstMacros(constFile, *constTable, uiLanguage);
    check(constTable->count >= 0 && constTable->count <= static_cast<int>(constTable->records.size()));
    // The loop covers every record in the table, not only the first count of them.
    for (const auto& m : constTable->records) checkMacro(m);

    auto recoil = std::make_unique<gm::RecoilMacroTable>();
    gm::readRecoilMacros(recoilFile, *recoil, uiLanguage);
    check(recoil->count >= 0 && recoil->count <= static_cast<int>(recoil->records.size()));
    for (const auto& m : recoil->records) checkMacro(m);
    // A recoil strength written back keeps the file readable.
    if (recoil->count > 0 && gm::ini::fileState(recoilFile) == gm::ini::FileState::Ok) {
        // Reached only when a recoil macro was read and the file parsed Ok; the rewritten file is
        // read into a fresh table, whose count must still be in range.
        gm::writeRecoilMacro(recoilFile, *recoil, 0, 7);
        auto again = std::make_unique<gm::RecoilMacroTable>();
        gm::readRecoilMacros(recoilFile, *again, uiLanguage);
        check(again->count >= 0 && again->count <= static_cast<int>(again->records.size()));
    }
    return 0;
}
