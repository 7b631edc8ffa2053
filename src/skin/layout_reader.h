#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "skin/skin_layout.h"

// Reading of the skin's layout files: "KEY=field0,field1,...,field6".
namespace gm {

// Run once when a layout file is missing, after the message "找不到配置文件": the main
// window passes its CloseSequence, a popup its own ending.
using MissingLayoutHook = std::function<void()>;

inline constexpr std::size_t kLayoutValueMaxChars = 259;

// Splits one value into the seven fields: no comma puts the whole value into field 0;
// otherwise fields 0..5 are the texts before each of the first six commas and field 6
// the rest (further commas included); a field whose closing comma is missing is empty,
// and so is every field after it. tooManyCommas (optional) reports more than six.
LayoutFields splitLayoutValue(std::u16string_view value, bool* tooManyCommas = nullptr);

// One entry of the main window's layout files. A missing file shows "找不到配置文件" and
// runs onMissingFile, then yields empty fields; more than six commas show "加载ini错误！"
// and the value is still used. The value is read with a limit of 259 characters.
LayoutFields ReadLayoutEntry(const std::filesystem::path& file, std::u16string_view section,
                             std::int32_t entry, const MissingLayoutHook& onMissingFile);

// The popup dialogs' reader: the same rules; onMissingFile ends the dialog.
LayoutFields ReadButtonPosEntry(const std::filesystem::path& file, std::u16string_view section,
                                std::int32_t index, const MissingLayoutHook& onMissingFile);

// The layout file of a window in a language: skinFolder/INI_CN/<base>.ini for Chinese,
// skinFolder/INI_EN/<base>_en.ini for English ("skin_keyset", "LBWarning", ...).
std::filesystem::path layoutFilePath(const std::filesystem::path& skinFolder,
                                     std::int32_t uiLanguage, std::string_view baseName);

// Reads "BUTTONPOS" entries 0..buttonCount-1 and "EDIT" keys 0..editCount-1 of a popup's
// layout file with ReadButtonPosEntry. A missing file is reported once, at the first read,
// and the remaining reads yield empty entries without further messages.
SkinLayout LoadPopupLayout(const std::filesystem::path& file, std::int32_t buttonCount,
                           std::int32_t editCount, const MissingLayoutHook& onMissingFile);

}  // namespace gm
