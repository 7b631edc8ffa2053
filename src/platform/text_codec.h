#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gm {

// How a text file is stored on disk.
enum class TextEncoding {
    Utf8,        // no byte-order mark
    Utf8Bom,
    Utf16Le,     // with byte-order mark
    Utf16Be,     // with byte-order mark
    Gb18030,     // the Chinese ANSI code page, for files without a mark that are not UTF-8
};

struct DecodedText {
    std::u16string text;
    TextEncoding encoding = TextEncoding::Utf8;
    // False when some bytes had no meaning in the encoding and were replaced by U+FFFD:
    // writing the text back would not give the same bytes.
    bool lossless = true;
};

// Decodes by the byte-order mark; without one, UTF-8 when the bytes are valid UTF-8,
// otherwise GB18030.
DecodedText decodeText(std::string_view bytes);

// Encodes with the byte-order mark of the encoding, if it has one. Returns nothing when
// the text cannot be represented.
std::optional<std::string> encodeText(std::u16string_view text, TextEncoding encoding);

}  // namespace gm
