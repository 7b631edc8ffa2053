/*
 * Reads comma-separated seven-field entries from the skin's INI layout files and builds popup
 * layouts from them. Both public entry readers share readEntry, which checks that the file exists,
 * reads the raw value and splits it with splitLayoutValue. LoadPopupLayout loops over the
 * BUTTONPOS and EDIT keys and turns each entry into a SkinButton. A missing file is reported
 * through a message and the caller's hook.
 */
#include "skin/layout_reader.h"

#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace {

constexpr std::u16string_view kMissingFileMessage = u"找不到配置文件";
constexpr std::u16string_view kTooManyCommasMessage = u"加载ini错误！";

// The one body of both readers.
LayoutFields readEntry(const std::filesystem::path& file, std::u16string_view section,
                       std::int32_t entry, const MissingLayoutHook& onMissingFile) {
    // The existence check runs on every call, so a caller reading many entries from a missing file
    // gets the message and the hook each time, unless it stops early as LoadPopupLayout does.
    if (!fileExists(file)) {
        showMessage(kMissingFileMessage);
        if (onMissingFile) onMissingFile();
        return {};
    }
    const std::u16string value =
        ini::readString(file, section, formatInt(entry), u"", kLayoutValueMaxChars + 1);
    bool tooMany = false;
    LayoutFields fields = splitLayoutValue(value, &tooMany);
    if (tooMany) showMessage(kTooManyCommasMessage);
    return fields;
}

}  // namespace

LayoutFields splitLayoutValue(std::u16string_view value, bool* tooManyCommas) {
    LayoutFields fields;
    std::size_t commas = 0;
    for (char16_t c : value) {
        if (c == u',') ++commas;
    }
    // Example: "1,2,3,4,5,6,7,8" has seven commas, so the flag is set, yet field 6 still receives
    // "7,8".
    if (tooManyCommas != nullptr) *tooManyCommas = commas > 6;
    if (commas == 0) {
        fields[0] = std::u16string(value);
        return fields;
    }
    std::size_t start = 0;
    for (std::size_t f = 0; f < 6; ++f) {
        const std::size_t comma = value.find(u',', start);
        // Example: "a,b,c" fills fields 0 and 1. The third search finds no comma and returns, so
        // "c" is dropped and fields 2..6 stay empty.
        if (comma == std::u16string_view::npos) return fields;  // this and later fields empty
        fields[f] = std::u16string(value.substr(start, comma - start));
        start = comma + 1;
    }
    fields[6] = std::u16string(value.substr(start));
    return fields;
}

LayoutFields ReadLayoutEntry(const std::filesystem::path& file, std::u16string_view section,
                             std::int32_t entry, const MissingLayoutHook& onMissingFile) {
    return readEntry(file, section, entry, onMissingFile);
}

LayoutFields ReadButtonPosEntry(const std::filesystem::path& file, std::u16string_view section,
                                std::int32_t index, const MissingLayoutHook& onMissingFile) {
    return readEntry(file, section, index, onMissingFile);
}

std::filesystem::path layoutFilePath(const std::filesystem::path& skinFolder,
                                     std::int32_t uiLanguage, std::string_view baseName) {
    std::string name(baseName);
    if (uiLanguage == 1) return skinFolder / "INI_EN" / (name + "_en.ini");
    return skinFolder / "INI_CN" / (name + ".ini");
}

SkinLayout LoadPopupLayout(const std::filesystem::path& file, std::int32_t buttonCount,
                           std::int32_t editCount, const MissingLayoutHook& onMissingFile) {
    SkinLayout layout;
    bool announced = false;
    auto read = [&](std::u16string_view section, std::int32_t index) {
        if (announced) return LayoutFields{};
        // The flag is set before the read, so this first read still shows the message and runs the
        // hook. Every later read of the loop then returns empty fields without touching the file.
        if (!fileExists(file)) announced = true;
        return ReadButtonPosEntry(file, section, index, onMissingFile);
    };
    for (std::int32_t i = 0; i < buttonCount; ++i) {
        layout.buttons.push_back(SkinButton::fromFields(read(u"BUTTONPOS", i)));
    }
    for (std::int32_t i = 0; i < editCount; ++i) {
        layout.editRects.push_back(SkinButton::fromFields(read(u"EDIT", i)).rect());
    }
    return layout;
}

}  // namespace gm
