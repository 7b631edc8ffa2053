#pragma once

// What the fuzz targets share: a failed check aborts (libFuzzer reports it), messages go
// nowhere, files live in a private folder removed at exit, and the input is taken apart
// byte by byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/message_sink.h"

namespace gm::fuzz {

inline void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

class SilentSink final : public MessageSink {
public:
    void showMessage(std::u16string_view, std::u16string_view) override {}
};

inline void silenceMessages() {
    static SilentSink sink;
    setMessageSink(&sink);
}

// A folder of this process under the temporary folder, removed at exit.
inline const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        // A memory file system where there is one: the writes flush every file, which on
        // a disk would cost more than the work under test.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        const auto dir = base / ("gmouse-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    static const bool registered = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(workFolder(), ec);
        });
        return true;
    }();
    (void)registered;
    return folder;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Takes the input apart: numbers from the front, the rest as text.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    std::int32_t i32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    // Up to maxBytes bytes, the length taken from the input first.
    std::string text(std::size_t maxBytes) {
        const std::size_t n = std::min<std::size_t>(byte() % (maxBytes + 1), m_size - std::min(m_at, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return s;
    }
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(m_data + std::min(m_at, m_size)), m_size - std::min(m_at, m_size));
        m_at = m_size;
        return s;
    }
    // Fills a trivially copyable object with the next bytes (zeros when they run out).
    template <typename T>
    void fill(T& object) {
        auto* bytes = reinterpret_cast<unsigned char*>(&object);
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = byte();
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace gm::fuzz
