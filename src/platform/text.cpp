/*
 * Converts between UTF-16, UTF-8, integers and paths, and adds a few ASCII-only text tests. Both
 * UTF directions turn malformed input into U+FFFD instead of failing. decodeUtf8 is the single
 * validator shared by fromUtf8 and isValidUtf8.
 */
#include "platform/text.h"

#include <limits>

namespace gm {

std::int32_t wtoi(std::u16string_view text) {
    std::size_t i = 0;
    // Skips leading spaces and \t through \r, then one optional sign, then reads digits up to the
    // first non-digit. "  -42x" gives -42, and text with no digits gives 0.
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate as a negative number so that INT32_MIN is reachable without overflow.
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 - (text[i] - u'0');
        if (value < kMin) {
            // Once the value drops below the range it is pinned just under it, so further digits
            // cannot overflow int64. The checks below then saturate to INT32_MIN or INT32_MAX.
            value = kMin - 1;  // saturated; keep consuming digits
        }
    }
    if (negative) {
        return value < kMin ? std::numeric_limits<std::int32_t>::min()
                            : static_cast<std::int32_t>(value);
    }
    // "2147483648" accumulates to -2147483648, whose negation exceeds the maximum, so the result
    // is 2147483647.
    if (-value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(-value);
}

std::u16string formatInt(long long value) {
    const std::string digits = std::to_string(value);
    // to_string yields only ASCII digits and '-', so widening each char gives the same text in
    // UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The high surrogate D83D and low surrogate DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, which is written as four bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate with no low surrogate after it also ends up here, and the next code
            // unit is encoded on its own.
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Decodes one UTF-8 sequence at bytes[i]; returns its length, or 0 when it is malformed.
std::size_t decodeUtf8(std::string_view bytes, std::size_t i, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t c = 0;
    char32_t min = 0;
    // The lead byte's high bits set the length and the payload bits kept. Continuation bytes
    // (10xxxxxx) and bytes from 0xF8 up fall through to the else branch and fail.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2; c = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3; c = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4; c = b0 & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80), values past
    // U+10FFFF and encoded surrogates.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    out = c;
    return len;
}

}  // namespace

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        std::size_t len = decodeUtf8(text, i, c);
        if (len == 0) {
            c = 0xFFFD;
            // Advancing by one byte means each byte of a broken sequence gives its own U+FFFD, and
            // decoding resumes at the following byte.
            len = 1;
        }
        i += len;
        if (c >= 0x10000) {
            // 0x1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, give D83D, and its low ten
            // bits, 0x200, give DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const std::size_t len = decodeUtf8(bytes, i, c);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    // Empty input counts as valid.
    return true;
}

std::string hexBytes(const std::uint8_t* data, std::size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(3 * length);
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0) {
            text += ' ';
        }
        // Writes the high nibble first in lower case, with one space between bytes, so {0x0A,
        // 0xFF} gives "0a ff".
        text += kHex[data[i] >> 4];
        text += kHex[data[i] & 0x0F];
    }
    return text;
}

std::u16string asciiLower(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) {
        // Only A to Z change; every other code unit, accented letters included, is copied
        // unchanged.
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return out;
}

bool equalsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y) {
            return false;
        }
    }
    return true;
}

bool hasControlCharacter(std::u16string_view text) {
    for (char16_t c : text) {
        // Flags C0 controls and DEL only, so 0x80 to 0x9F pass.
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

std::filesystem::path toPath(std::u16string_view text) {
    // The path is built from the UTF-8 bytes of the text, and fromPath decodes path.string() as
    // UTF-8 in turn.
    return std::filesystem::path(toUtf8(text));
}

std::u16string fromPath(const std::filesystem::path& path) {
    return fromUtf8(path.string());
}

}  // namespace gm
