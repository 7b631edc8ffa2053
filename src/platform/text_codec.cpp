/*
 * Detects and converts the encoding of text files so they can be read as UTF-16 and written back
 * in the form they came in. decodeText first looks for a byte-order mark, then accepts valid
 * UTF-8, and otherwise hands the bytes to iconv as GB18030. It records the encoding found and
 * whether any byte had to be replaced. encodeText reverses the recorded encoding, writes its mark
 * again, and refuses text that GB18030 cannot hold instead of substituting characters.
 */
#include "platform/text_codec.h"

#include <cerrno>
#include <iconv.h>

#include "platform/text.h"

namespace gm {

namespace {

// Pairs bytes into code units in the given byte order: bytes 41 00 give U+0041 little-endian and
// U+4100 big-endian. lossless is only ever cleared here, never set, so callers start it at true.
std::u16string decodeUtf16(std::string_view bytes, bool bigEndian, bool& lossless) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    // A last unpaired byte cannot form a code unit, so it becomes one U+FFFD.
    if (bytes.size() % 2 != 0) {
        out.push_back(u'\uFFFD');
        lossless = false;
    }
    return out;
}

std::string encodeUtf16(std::u16string_view text, bool bigEndian) {
    std::string out;
    out.reserve(2 + text.size() * 2);
    const char16_t bom = 0xFEFF;
    auto put = [&](char16_t c) {
        const auto hi = static_cast<char>(c >> 8);
        const auto lo = static_cast<char>(c & 0xFF);
        if (bigEndian) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    };
    // The mark goes first so that decodeText recognises the byte order when the file is read back;
    // 'A' little-endian becomes FF FE 41 00.
    put(bom);
    for (char16_t c : text) {
        put(c);
    }
    return out;
}

// Converts between GB18030 and UTF-8 through the C library's iconv. Undecodable bytes
// become U+FFFD (one per byte) and clear `lossless`.
class IconvConverter {
public:
    // iconv_open reports failure as (iconv_t)-1. The member keeps that value and valid() reports
    // it, so callers check valid() before convert.
    IconvConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(m_cd);
        }
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // replacement: bytes appended in place of an undecodable input byte; empty = fail.
    bool convert(std::string_view input, std::string& output, std::string_view replacement,
                 bool& lossless) {
        output.clear();
        output.reserve(input.size() * 3 / 2 + 16);
        std::string chunk(4096, '\0');
        // iconv's POSIX signature takes the input as char**, so the const is cast away; the input
        // pointer is only advanced over the bytes.
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            // Output passes through the 4096-byte chunk. Whatever iconv wrote before stopping is
            // appended every round, including rounds that end in an error.
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(chunk.data(), chunk.size() - outLeft);
            if (rc == static_cast<std::size_t>(-1)) {
                // E2BIG only means the chunk filled up; the loop runs again with an empty chunk
                // from where the input stopped.
                if (errno == E2BIG) {
                    continue;
                }
                // EILSEQ or EINVAL (truncated sequence at the end)
                if (replacement.empty()) {
                    return false;
                }
                lossless = false;
                output.append(replacement);
                // Skips exactly one input byte per error, so a run of n bad bytes gives n
                // replacements. The reset call then clears any shift state iconv had built up
                // before the next attempt.
                ++in;
                --inLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return true;
    }

private:
    iconv_t m_cd;
};

}  // namespace

DecodedText decodeText(std::string_view bytes) {
    DecodedText result;
    auto startsWith = [&](std::string_view prefix) {
        return bytes.substr(0, prefix.size()) == prefix;
    };
    // The marks are tested before the UTF-8 check because a UTF-8 mark is itself valid UTF-8 and
    // would otherwise be kept as text.
    if (startsWith("\xEF\xBB\xBF")) {
        result.encoding = TextEncoding::Utf8Bom;
        const auto body = bytes.substr(3);
        result.lossless = isValidUtf8(body);
        result.text = fromUtf8(body);
    } else if (startsWith("\xFF\xFE")) {
        result.encoding = TextEncoding::Utf16Le;
        result.text = decodeUtf16(bytes.substr(2), false, result.lossless);
    } else if (startsWith("\xFE\xFF")) {
        result.encoding = TextEncoding::Utf16Be;
        result.text = decodeUtf16(bytes.substr(2), true, result.lossless);
    } else if (isValidUtf8(bytes)) {
        result.encoding = TextEncoding::Utf8;
        result.text = fromUtf8(bytes);
    } else {
        result.encoding = TextEncoding::Gb18030;
        IconvConverter conv("UTF-8", "GB18030");
        std::string utf8;
        if (conv.valid() && conv.convert(bytes, utf8, "\xEF\xBF\xBD", result.lossless)) {
            result.text = fromUtf8(utf8);
        } else {
            // Without a usable converter, the bytes are decoded as UTF-8 anyway, with invalid
            // sequences becoming U+FFFD; the recorded encoding stays Gb18030.
            result.text = fromUtf8(bytes);
            result.lossless = false;
        }
    }
    return result;
}

std::optional<std::string> encodeText(std::u16string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return toUtf8(text);
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + toUtf8(text);
    case TextEncoding::Utf16Le:
        return encodeUtf16(text, false);
    case TextEncoding::Utf16Be:
        return encodeUtf16(text, true);
    case TextEncoding::Gb18030: {
        IconvConverter conv("GB18030", "UTF-8");
        std::string out;
        bool lossless = true;
        // The empty replacement makes convert fail on the first character GB18030 cannot encode,
        // so the caller gets nullopt instead of altered text.
        if (!conv.valid() || !conv.convert(toUtf8(text), out, {}, lossless)) {
            return std::nullopt;
        }
        return out;
    }
    }
    return std::nullopt;
}

}  // namespace gm
