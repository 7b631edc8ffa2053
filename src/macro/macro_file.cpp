/*
 * Reads and writes macro files: INI text whose [Macros] keys "0", "1", ... each hold one encoded
 * macro line. It also checks whether such a file can be used before anything depends on it. The
 * readers take the format version from [Init] DAT_VER and the count from macroNum, then hand each
 * line to decodeMacroLine. The writers encode with encodeMacroLine inside an ini::Batch that is
 * committed last. macroFileProblem and groupFileProblem apply the count limits and line checks the
 * readers rely on, and groupFileBytes runs writeGroup on a scratch copy to get the bytes an export
 * needs.
 */
#include "macro/macro_file.h"

#include <algorithm>
#include <cstdlib>

#include "macro/macro_line.h"
#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kInit[] = u"Init";
constexpr char16_t kMacros[] = u"Macros";
constexpr char16_t kDatVer[] = u"DAT_VER";
constexpr char16_t kMacMd5[] = u"MacMd5";
constexpr char16_t kMacroNum[] = u"macroNum";
constexpr char16_t kMissingFileMessage[] = u"找不到配置文件";

// Read limits of a line: more than a line of either version needs.
constexpr std::size_t kGroupLineBuffer(std::uint8_t version) {
    // The current version kMacroFileVersion gets the larger read limit; every other version is
    // read with the smaller one.
    return version == kMacroFileVersion ? 13206 : 13170;
}
constexpr std::size_t kRecoilLineBuffer(std::uint8_t version) {
    return version == kMacroFileVersion ? 19809 : 19755;
}

std::uint8_t readVersion(const fs::path& path) {
    // Only the low byte of the stored number is kept, so a DAT_VER of 259 reads as version 3.
    return static_cast<std::uint8_t>(ini::readNumber(path, kInit, kDatVer, 2) & 0xFF);
}

std::u16string readLine(const fs::path& path, int index, std::size_t buffer) {
    // The key is the macro's index as decimal text, and buffer is the read limit passed to
    // ini::readString.
    return ini::readString(path, kMacros, formatInt(index), u"", buffer);
}

bool allDigits(std::u16string_view text) {
    // An empty text is not all digits, so a missing value fails this test.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Whether a macro line is whole: three digits per byte, each byte 0 .. 255, at least the
// name, and, when the line goes past its header, every event its count names (a line cut
// inside its events would lose or shift them).
bool isWholeMacroLine(std::u16string_view line, std::uint8_t version, std::size_t buffer) {
    // The line must be three-digit numbers only and hold at least the name's numbers. A line that
    // reaches the read buffer (size + 1 >= buffer) is taken as cut off by the read, not as whole.
    if (!allDigits(line) || line.size() < 3 * kNameNumbers || line.size() % 3 != 0 ||
        line.size() + 1 >= buffer) {
        return false;
    }
    const std::size_t numbers = line.size() / 3;
    auto numberAt = [&](std::size_t n) {
        // Example: the text "065" at number n gives 0*100 + 6*10 + 5 = 65, while "300" gives 300
        // and fails the byte test below.
        return (line[3 * n] - u'0') * 100 + (line[3 * n + 1] - u'0') * 10 + (line[3 * n + 2] - u'0');
    };
    for (std::size_t n = 0; n < numbers; ++n) {
        if (numberAt(n) > 255) {
            return false;
        }
    }
    // Numbers past the end of a line read as 0, as the decoder reads them.
    auto numberOrZero = [&](std::size_t n) { return n < numbers ? numberAt(n) : 0; };
    // Numbers 63 and 64 hold the event count low byte first: 044 and 001 give 44 + 256 = 300,
    // which is clamped to 180.
    const std::size_t events = std::min<std::size_t>(
        static_cast<std::size_t>(numberOrZero(63)) + 256u * static_cast<std::size_t>(numberOrZero(64)),
        kMaxEvents);
    const std::size_t header = headerNumbers(version);
    // A line that stops at its header (events 0) is accepted; otherwise every counted event slot
    // must be present after the header.
    if (events > 0 && numbers < header + events * kEventSlotNumbers) {
        return false;
    }
    // The LED and 0xFB blocks the header counts sit after the event slots.
    const std::size_t blocks = std::min<std::size_t>(
        static_cast<std::size_t>(numberOrZero(73)) + static_cast<std::size_t>(numberOrZero(74)), kMaxBlocks);
    // Blocks are located after all 180 event slots, not only the used ones, so a line with blocks
    // must carry the full event area. For example, numbers 73 and 74 of 002 and 001 require header
    // + 180 slots + 3 blocks.
    return blocks == 0 || numbers >= header + kMaxEvents * kEventSlotNumbers + blocks * kLedBlockSize;
}

ini::Status firstFailure(ini::Status a, ini::Status b) {
    // Keeps the earliest failure, so later writes still run but cannot hide it.
    return a != ini::Status::Ok ? a : b;
}

}  // namespace

fs::path constMacroFilePath(const fs::path& skinFolder) {
    return skinFolder / "config" / "constMacro.dat";
}

fs::path recoilMacroFilePath(const fs::path& skinFolder) {
    return skinFolder / "config" / "PUBG.dat";
}

int readMacroCount(const fs::path& path, int maxCount) {
    // A macroNum above maxCount is cut to maxCount, and a negative one to 0.
    return std::clamp(ini::readNumber(path, kMacros, kMacroNum, 2), 0, maxCount);
}

std::u16string readMacroName(const fs::path& path, int index) {
    // Only the name's numbers are needed.
    return decodeMacroName(readLine(path, index, 3 * kNameNumbers + 1));
}

bool readMacroAt(const fs::path& path, int index, int uiLanguage, Macro& macro) {
    // Cleared first so that every false return leaves the zero record.
    macro = Macro{};
    // The index is checked against the file's own macroNum, limited to kMaxGroupMacros.
    if (index < 0 || index >= readMacroCount(path, static_cast<int>(kMaxGroupMacros))) {
        return false;
    }
    const std::uint8_t version = readVersion(path);
    decodeMacroLine(readLine(path, index, kGroupLineBuffer(version)), version, uiLanguage, macro);
    return true;
}

bool readGroupFile(const fs::path& path, MacroTable& table, int uiLanguage) {
    const bool exists = fileExists(path);
    // A missing file only shows its message; reading goes on against the absent file, and false is
    // returned at the end.
    if (!exists) {
        showMessage(kMissingFileMessage);
    } else if (const auto why = groupFileProblem(path, false)) {
        // A file that is there but cannot be used is refused with its reason, never shown
        // as an empty group.
        showMessage(cannotReadMessage(path, *why, uiLanguage));
        // Returns before any field of the table is written, so the caller keeps the group it had.
        return false;
    }
    const std::uint8_t version = readVersion(path);
    const int count = readMacroCount(path, static_cast<int>(kMaxGroupMacros));
    table.count = static_cast<std::int16_t>(count);
    // The flag is set only when [Init] MacMd5 holds exactly the marker text; any other value
    // clears it.
    table.protectedGroup = ini::readString(path, kInit, kMacMd5, u"", 20) == kMacMd5Marker;
    // Records from count on are not touched and keep their earlier contents.
    for (int i = 0; i < count; ++i) {
        decodeMacroLine(readLine(path, i, kGroupLineBuffer(version)), version, uiLanguage,
                        table.records[static_cast<std::size_t>(i)]);
    }
    return exists;
}

std::optional<LocalText> groupFileProblem(const fs::path& path, bool strict) {
    std::error_code ec;
    // A file that exists and has zero bytes is the new empty group and passes; only a size
    // actually read as 0 counts.
    if (ini::fileState(path) == ini::FileState::Ok && fs::file_size(path, ec) == 0 && !ec) {
        return std::nullopt;
    }
    // Everything else, including any non-empty group file, gets the full group checks.
    return macroFileProblem(path, MacroFileKind::Group, strict);
}

std::optional<LocalText> macroFileProblem(const fs::path& path, MacroFileKind kind,
                                          bool strict) {
    const ini::FileState state = ini::fileState(path);
    // Missing, non-regular or unreadable files are reported by their state before any byte is
    // read.
    if (state != ini::FileState::Ok) {
        return fileStateReason(state);
    }
    std::string bytes;
    // A failed full read is reported as unreadable, whatever readFileBytesChecked found.
    if (readFileBytesChecked(path, bytes) != FileProblem::None) {
        return fileStateReason(ini::FileState::Unreadable);
    }
    if (bytes.empty()) {
        return LocalText{u"it is empty", u"文件为空"};
    }
    // The version decides how the lines are decoded: without it every field would shift.
    if (strict && !allDigits(ini::readString(path, kInit, kDatVer, u"", 4))) {
        return LocalText{u"its format version ([Init] DAT_VER) is missing",
                         u"缺少格式版本（[Init] DAT_VER）"};
    }
    // Each kind takes its table's record count as upper bound. A group may hold no macros, while
    // the other two kinds need at least one (minCount).
    const int maxCount = kind == MacroFileKind::Const    ? static_cast<int>(kMacroTableRecords)
                         : kind == MacroFileKind::Recoil ? static_cast<int>(kRecoilMacroRecords)
                                                         : static_cast<int>(kMaxGroupMacros);
    const int minCount = kind == MacroFileKind::Group ? 0 : 1;
    const std::u16string countText = ini::readString(path, kMacros, kMacroNum, u"", 4);
    // The lenient path never looks at countText: readMacroCount clamps it, so a missing or
    // oversized count only limits which lines are checked.
    if (!strict) {
        // The reader's own rules: the count is limited to the table, its lines must be whole.
        const std::uint8_t version = readVersion(path);
        const int count = readMacroCount(path, maxCount);
        for (int i = 0; i < count; ++i) {
            const std::size_t buffer =
                kind == MacroFileKind::Recoil ? kRecoilLineBuffer(version) : kGroupLineBuffer(version);
            if (!isWholeMacroLine(readLine(path, i, buffer), version, buffer)) {
                const std::u16string key = formatInt(i);
                return LocalText{u"macro " + key + u" of [Macros] is missing, cut or damaged",
                                 u"[Macros] 中的宏 " + key + u" 缺失、被截断或已损坏"};
            }
        }
        return std::nullopt;
    }
    if (countText.empty()) {
        return LocalText{u"its macro count ([Macros] macroNum) is missing",
                         u"缺少宏数量（[Macros] macroNum）"};
    }
    const std::u16string allowed = formatInt(minCount) + u".." + formatInt(maxCount);
    // wtoi runs only on text that passed allDigits, so "-3" or "12a" is refused rather than
    // parsed. Example: a Recoil file with macroNum 0 is refused, with the allowed range
    // 1..maxCount in the message.
    if (!allDigits(countText) || wtoi(countText) < minCount || wtoi(countText) > maxCount) {
        return LocalText{u"[Macros] macroNum holds " + countText + u", allowed " + allowed,
                         u"[Macros] macroNum 的值为 " + countText + u"，允许 " + allowed};
    }
    const std::uint8_t version = readVersion(path);
    const int count = wtoi(countText);
    // Each of the count lines is checked, and the first one that fails names its key in the
    // message.
    for (int i = 0; i < count; ++i) {
        const std::size_t buffer =
            kind == MacroFileKind::Recoil ? kRecoilLineBuffer(version) : kGroupLineBuffer(version);
        if (!isWholeMacroLine(readLine(path, i, buffer), version, buffer)) {
            const std::u16string key = formatInt(i);
            return LocalText{u"macro " + key + u" of [Macros] is missing, cut or damaged",
                             u"[Macros] 中的宏 " + key + u" 缺失、被截断或已损坏"};
        }
    }
    return std::nullopt;
}

bool readConstMacros(const fs::path& path, ConstMacroTable& table, int uiLanguage) {
    const bool exists = fileExists(path);
    if (!exists) {
        // Unlike readGroupFile, this runs no damage check first, and a missing file is still read
        // for its count and lines.
        showMessage(kMissingFileMessage);
    }
    const std::uint8_t version = readVersion(path);
    const int count = readMacroCount(path, static_cast<int>(kMacroTableRecords));
    table.count = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        decodeMacroLine(readLine(path, i, kGroupLineBuffer(version)), version, uiLanguage,
                        table.records[static_cast<std::size_t>(i)]);
    }
    return exists;
}

bool readRecoilMacros(const fs::path& path, RecoilMacroTable& table, int uiLanguage) {
    const int count = readMacroCount(path, static_cast<int>(kRecoilMacroRecords));
    table.count = static_cast<std::int16_t>(count);
    const std::uint8_t version = readVersion(path);
    // All slots are visited: names of slots from count on are cleared, while their records keep
    // what they held.
    for (int i = 0; i < static_cast<int>(kRecoilMacroRecords); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (i < count) {
            // One read serves both the name and the record.
            const std::u16string line = readLine(path, i, kRecoilLineBuffer(version));
            table.names[slot] = decodeMacroName(line);
            decodeMacroLine(line, version, uiLanguage, table.records[slot]);
        } else {
            table.names[slot].clear();
        }
    }
    // Presence is checked after reading, and a missing file shows no message.
    return fileExists(path);
}

ini::Status writeMacro(const fs::path& path, const MacroTable& table, int index) {
    // An index outside the table's records writes nothing.
    if (index < 0 || index >= static_cast<int>(kMacroTableRecords)) {
        return ini::Status::WriteFailed;
    }
    return writeMacro(path, table.records[static_cast<std::size_t>(index)], index, table.count);
}

ini::Status writeMacro(const fs::path& path, const Macro& macro, int index, int macroCount) {
    // The batch is created before the writes and committed last; its commit status is reported
    // only when every write succeeded.
    ini::Batch batch(path);
    ini::Status status = ini::writeNumber(path, kInit, kDatVer, kMacroFileVersion);
    status = firstFailure(status, ini::writeNumber(path, kMacros, kMacroNum, macroCount));
    // Only this record's key is written; the other macro lines of the file stay as they are.
    status = firstFailure(status, ini::writeString(path, kMacros, formatInt(index), encodeMacroLine(macro)));
    return firstFailure(status, batch.commit());
}

ini::Status writeMacroLine(const fs::path& path, const Macro& macro, int index) {
    return ini::writeString(path, kMacros, formatInt(index), encodeMacroLine(macro));
}

ini::Status writeGroup(const fs::path& path, const MacroTable& table) {
    // A negative count gives an empty span, and one above kMaxGroupMacros is cut to it.
    const auto count = static_cast<std::size_t>(
        std::clamp<int>(table.count, 0, static_cast<int>(kMaxGroupMacros)));
    return writeGroup(path, std::span<const Macro>(table.records.data(), count), table.protectedGroup);
}

ini::Status writeGroup(const fs::path& path, std::span<const Macro> macros, bool protectedGroup) {
    ini::Batch batch(path);
    ini::Status status = ini::writeNumber(path, kInit, kDatVer, kMacroFileVersion);
    if (protectedGroup) {
        // An unprotected group writes no MacMd5, so a marker already in the file survives.
        status = firstFailure(status, ini::writeString(path, kInit, kMacMd5, kMacMd5Marker));
    }
    status = firstFailure(status, ini::writeNumber(path, kMacros, kMacroNum,
                                                   static_cast<long long>(macros.size())));
    // Only keys 0 .. size - 1 are written; higher keys already in the file are neither written nor
    // removed here.
    for (std::size_t i = 0; i < macros.size(); ++i) {
        status = firstFailure(status, ini::writeString(path, kMacros, formatInt(static_cast<long long>(i)),
                                                       encodeMacroLine(macros[i])));
    }
    return firstFailure(status, batch.commit());
}

std::optional<std::string> groupFileBytes(std::span<const Macro> macros, bool protectedGroup,
                                          std::string_view existing) {
    // Written as writeGroup writes a file, in a private folder of its own (so that its
    // lock and clean-up touch nothing of anybody's), then read back.
    std::error_code ec;
    // Falls back to /tmp when the system's temporary directory cannot be found.
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "gmouse-group-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why pattern's own buffer is passed and then
    // used as the folder path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    const fs::path folder = pattern;
    const fs::path file = folder / "group.dat";
    std::optional<std::string> bytes;
    // The existing bytes are laid down first so that writeGroup edits them as it would the user's
    // file. If either step or the read-back fails, bytes stays empty.
    if (writeFileAtomically(file, existing) && writeGroup(file, macros, protectedGroup) == ini::Status::Ok) {
        std::string text;
        if (readFileBytes(file, text)) {
            bytes = std::move(text);
        }
    }
    // Once mkdtemp has succeeded the folder is removed on every path; ini is told to forget the
    // file first.
    ini::forget(file);
    fs::remove_all(folder, ec);
    return bytes;
}

ini::Status writeRecoilMacro(const fs::path& path, RecoilMacroTable& table, int index,
                             std::uint16_t strength) {
    if (index < 0 || index >= static_cast<int>(kRecoilMacroRecords)) {
        return ini::Status::WriteFailed;
    }
    Macro& macro = table.records[static_cast<std::size_t>(index)];
    // The table's record is changed in memory before writing, so the new strength stays even when
    // the write fails. Example: value2 {0, 5, 12} with strength 8 becomes {0, 8, 8}.
    for (std::uint16_t& v : macro.value2) {
        if (v != 0) {
            v = strength;
        }
    }
    ini::Batch batch(path);
    ini::Status status = ini::writeNumber(path, kInit, kDatVer, kMacroFileVersion);
    // macroNum is not written.
    status = firstFailure(status, writeMacroLine(path, macro, index));
    return firstFailure(status, batch.commit());
}

}  // namespace gm
