#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Text helpers. Every text whose length the program counts is held as UTF-16 code
// units (std::u16string); UTF-8 is used only at file and terminal boundaries.
namespace gm {

// Converts like the C runtime's _wtoi: leading blanks, an optional sign, then decimal
// digits up to the first other character. No digits give 0; overflow saturates to the
// 32-bit range.
std::int32_t wtoi(std::u16string_view text);

// "%d" formatting.
std::u16string formatInt(long long value);

std::string toUtf8(std::u16string_view text);
// Invalid UTF-8 sequences become U+FFFD.
std::u16string fromUtf8(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// Bytes as two-digit lowercase hexadecimal separated by single spaces ("07 18 03").
std::string hexBytes(const std::uint8_t* data, std::size_t length);

// ASCII-only case folding, as INI names and device paths compare.
std::u16string asciiLower(std::u16string_view text);
bool equalsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

// True when the text holds a C0 control character or DEL.
bool hasControlCharacter(std::u16string_view text);

std::filesystem::path toPath(std::u16string_view text);
std::u16string fromPath(const std::filesystem::path& path);

}  // namespace gm
