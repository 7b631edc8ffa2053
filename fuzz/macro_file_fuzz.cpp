// Decodes an arbitrary macro line and an arbitrary group file, checks that every record
// is within its bounds, re-encodes it and decodes it again: the second decoding must give
// the same record.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "macro/key_codes.h"
#include "macro/macro.h"
#include "macro/macro_file.h"
#include "macro/macro_line.h"
#include "macro/macro_table.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace {

// Aborting on a failed check makes the fuzzer keep the input as a crash.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Checks that the name stays terminated, that each stored count is within its limit, and that each
// count equals a tally of the events of that kind.
void checkBounds(const gm::Macro& m) {
    using namespace gm;
    check(m.name[kMacroNameUnits - 1] == u'\0');
    check(m.eventCount <= kMaxEvents);
    check(m.moveCount <= kMaxMoves && m.cpiCount <= kMaxSpecialEvents);
    check(m.countF7 <= kMaxSpecialEvents && m.countFA <= kMaxSpecialEvents);
    check(m.ledCount <= kMaxBlocks && m.countFB <= kMaxBlocks);
    // 256 entries, so any uint8_t kind indexes the array.
    std::uint16_t counts[256] = {};
    for (std::size_t i = 0; i < m.eventCount; ++i) {
        const std::uint8_t kind = m.kind[i];
        // LED and FB events must carry their own ordinal among events of the same kind: the third
        // LED event has value1 2.
        if (kind == kKindLed) {
            check(m.value1[i] == counts[kind]);
        } else if (kind == kKindFB) {
            check(m.value1[i] == counts[kind]);
        }
        ++counts[kind];
    }
    check(counts[kKindMove] == m.moveCount && counts[kKindF7] == m.countF7);
    check(counts[kKindCpi] == m.cpiCount && counts[kKindFA] == m.countFA);
    check(counts[kKindLed] == m.ledCount && counts[kKindFB] == m.countFB);
    // The first byte of each LED and aux block is bounded by kMaxLedSteps.
    for (const auto& block : m.ledBlocks) {
        check(block.bytes[0] <= kMaxLedSteps);
    }
    for (const auto& block : m.auxBlocks) {
        check(block.bytes[0] <= kMaxLedSteps);
    }
}

// Encoding writes the reserved bytes as 0 and leaves auxBlocks out.
void checkRoundTrip(const gm::Macro& m, int uiLanguage) {
    auto again = std::make_unique<gm::Macro>();
    // Giving the decoded copy the same auxBlocks keeps them out of the comparison.
    again->auxBlocks = m.auxBlocks;
    // The re-encoding is decoded as the current file version, whatever version the first decode
    // used.
    gm::decodeMacroLine(gm::encodeMacroLine(m), gm::kMacroFileVersion, uiLanguage, *again);
    gm::Macro expected = m;
    expected.reserved = {};
    check(*again == expected);
}

class SilentSink final : public gm::MessageSink {
public:
    void showMessage(std::u16string_view, std::u16string_view) override {}
};

// One folder per process id, so parallel fuzzing processes never share the file. The static copy
// of the folder lets the atexit lambda reach it without capturing, which a plain function pointer
// requires.
const std::filesystem::path& workFile() {
    static const std::filesystem::path path = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("gmouse-macro-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        static const std::filesystem::path folder = dir;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return dir / "group.dat";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentSink sink;
    gm::setMessageSink(&sink);
    // data[0] is read below, so an empty input is skipped.
    if (size == 0) {
        return 0;
    }
    // Bit 0 picks the UI language and bit 1 the line version. For example, 0x03 gives language 1
    // and version 3. The remaining bytes serve as both the macro line and the group file.
    const int uiLanguage = data[0] & 1;
    const std::uint8_t version = (data[0] & 2) ? 3 : 2;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // One line.
    const std::u16string line = gm::fromUtf8(bytes);
    auto macro = std::make_unique<gm::Macro>();
    gm::decodeMacroLine(line, version, uiLanguage, *macro);
    checkBounds(*macro);
    checkRoundTrip(*macro, uiLanguage);
    // The name decoded on its own must match the name in the full decode.
    check(gm::decodeMacroName(line) == gm::macroName(*macro));

    // One group file.
    {
        // The scope closes the stream, so the bytes are flushed before the file is read.
        std::ofstream out(workFile(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Clears the ini cache so the read sees this input's file, not what was cached from the
    // previous one.
    gm::ini::clearCache();
    auto table = std::make_unique<gm::MacroTable>();
    gm::readGroupFile(workFile(), *table, uiLanguage);
    check(table->count >= 0 && table->count <= static_cast<int>(gm::kMaxGroupMacros));
    for (int i = 0; i < table->count; ++i) {
        const gm::Macro& m = table->records[static_cast<std::size_t>(i)];
        checkBounds(m);
        checkRoundTrip(m, uiLanguage);
    }
    gm::Macro one;
    // The first record read on its own is checked only for bounds, not for a round trip.
    gm::readMacroAt(workFile(), 0, uiLanguage, one);
    checkBounds(one);
    return 0;
}
