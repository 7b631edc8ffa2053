#include "macro/macro_file.h"

#include <algorithm>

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
    return version == kMacroFileVersion ? 13206 : 13170;
}
constexpr std::size_t kRecoilLineBuffer(std::uint8_t version) {
    return version == kMacroFileVersion ? 19809 : 19755;
}

std::uint8_t readVersion(const fs::path& path) {
    return static_cast<std::uint8_t>(ini::readNumber(path, kInit, kDatVer, 2) & 0xFF);
}

std::u16string readLine(const fs::path& path, int index, std::size_t buffer) {
    return ini::readString(path, kMacros, formatInt(index), u"", buffer);
}

ini::Status firstFailure(ini::Status a, ini::Status b) {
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
    return std::clamp(ini::readNumber(path, kMacros, kMacroNum, 2), 0, maxCount);
}

std::u16string readMacroName(const fs::path& path, int index) {
    // Only the name's numbers are needed.
    return decodeMacroName(readLine(path, index, 3 * kNameNumbers + 1));
}

bool readMacroAt(const fs::path& path, int index, int uiLanguage, Macro& macro) {
    macro = Macro{};
    if (index < 0 || index >= readMacroCount(path, static_cast<int>(kMaxGroupMacros))) {
        return false;
    }
    const std::uint8_t version = readVersion(path);
    decodeMacroLine(readLine(path, index, kGroupLineBuffer(version)), version, uiLanguage, macro);
    return true;
}

bool readGroupFile(const fs::path& path, MacroTable& table, int uiLanguage) {
    const bool exists = fileExists(path);
    if (!exists) {
        showMessage(kMissingFileMessage);
    }
    const std::uint8_t version = readVersion(path);
    const int count = readMacroCount(path, static_cast<int>(kMaxGroupMacros));
    table.count = static_cast<std::int16_t>(count);
    table.protectedGroup = ini::readString(path, kInit, kMacMd5, u"", 20) == kMacMd5Marker;
    for (int i = 0; i < count; ++i) {
        decodeMacroLine(readLine(path, i, kGroupLineBuffer(version)), version, uiLanguage,
                        table.records[static_cast<std::size_t>(i)]);
    }
    return exists;
}

bool isWellFormedGroupFile(const fs::path& path) {
    std::string bytes;
    if (!readFileBytes(path, bytes)) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    const auto allDigits = [](std::u16string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(),
                                            [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    const std::u16string countText = ini::readString(path, kMacros, kMacroNum, u"", 4);
    if (!allDigits(countText) || wtoi(countText) > static_cast<int>(kMaxGroupMacros)) {
        return false;
    }
    const std::uint8_t version = readVersion(path);
    const int count = wtoi(countText);
    for (int i = 0; i < count; ++i) {
        const std::size_t buffer = kGroupLineBuffer(version);
        const std::u16string line = readLine(path, i, buffer);
        if (!allDigits(line) || line.size() < 3 * kNameNumbers || line.size() % 3 != 0 ||
            line.size() + 1 >= buffer) {
            return false;
        }
    }
    return true;
}

bool readConstMacros(const fs::path& path, ConstMacroTable& table, int uiLanguage) {
    const bool exists = fileExists(path);
    if (!exists) {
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
    for (int i = 0; i < static_cast<int>(kRecoilMacroRecords); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (i < count) {
            const std::u16string line = readLine(path, i, kRecoilLineBuffer(version));
            table.names[slot] = decodeMacroName(line);
            decodeMacroLine(line, version, uiLanguage, table.records[slot]);
        } else {
            table.names[slot].clear();
        }
    }
    return fileExists(path);
}

ini::Status writeMacro(const fs::path& path, const MacroTable& table, int index) {
    if (index < 0 || index >= static_cast<int>(kMacroTableRecords)) {
        return ini::Status::WriteFailed;
    }
    return writeMacro(path, table.records[static_cast<std::size_t>(index)], index, table.count);
}

ini::Status writeMacro(const fs::path& path, const Macro& macro, int index, int macroCount) {
    ini::Batch batch(path);
    ini::Status status = ini::writeNumber(path, kInit, kDatVer, kMacroFileVersion);
    status = firstFailure(status, ini::writeNumber(path, kMacros, kMacroNum, macroCount));
    status = firstFailure(status, ini::writeString(path, kMacros, formatInt(index), encodeMacroLine(macro)));
    return firstFailure(status, batch.commit());
}

ini::Status writeMacroLine(const fs::path& path, const Macro& macro, int index) {
    return ini::writeString(path, kMacros, formatInt(index), encodeMacroLine(macro));
}

ini::Status writeGroup(const fs::path& path, const MacroTable& table) {
    const auto count = static_cast<std::size_t>(
        std::clamp<int>(table.count, 0, static_cast<int>(kMaxGroupMacros)));
    return writeGroup(path, std::span<const Macro>(table.records.data(), count), table.protectedGroup);
}

ini::Status writeGroup(const fs::path& path, std::span<const Macro> macros, bool protectedGroup) {
    ini::Batch batch(path);
    ini::Status status = ini::writeNumber(path, kInit, kDatVer, kMacroFileVersion);
    if (protectedGroup) {
        status = firstFailure(status, ini::writeString(path, kInit, kMacMd5, kMacMd5Marker));
    }
    status = firstFailure(status, ini::writeNumber(path, kMacros, kMacroNum,
                                                   static_cast<long long>(macros.size())));
    for (std::size_t i = 0; i < macros.size(); ++i) {
        status = firstFailure(status, ini::writeString(path, kMacros, formatInt(static_cast<long long>(i)),
                                                       encodeMacroLine(macros[i])));
    }
    return firstFailure(status, batch.commit());
}

ini::Status writeRecoilMacro(const fs::path& path, RecoilMacroTable& table, int index,
                             std::uint16_t strength) {
    if (index < 0 || index >= static_cast<int>(kRecoilMacroRecords)) {
        return ini::Status::WriteFailed;
    }
    Macro& macro = table.records[static_cast<std::size_t>(index)];
    for (std::uint16_t& v : macro.value2) {
        if (v != 0) {
            v = strength;
        }
    }
    ini::Batch batch(path);
    ini::Status status = ini::writeNumber(path, kInit, kDatVer, kMacroFileVersion);
    status = firstFailure(status, writeMacroLine(path, macro, index));
    return firstFailure(status, batch.commit());
}

}  // namespace gm
