// A random file, then random reads and writes: a write that succeeds is read back, also
// after the file was parsed again from the disk, and leaves every other key as it was; a
// write that fails leaves the file's bytes as they were.
#include <map>
#include <string>
#include <utility>

#include "fuzz_support.h"
#include "platform/file_ops.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace {

using gm::fuzz::check;

std::u16string_view trimBlanks(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
    return s;
}

std::u16string asRead(std::u16string_view value) {
    auto v = trimBlanks(value);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::u16string(v);
}

using Snapshot = std::map<std::pair<std::u16string, std::u16string>, std::u16string>;

Snapshot snapshot(const std::filesystem::path& file) {
    Snapshot all;
    for (const auto& section : gm::ini::sectionNames(file)) {
        for (const auto& key : gm::ini::keyNames(file, section)) {
            all[{gm::asciiLower(section), gm::asciiLower(key)}] =
                gm::ini::readString(file, section, key, u"", 100000);
        }
    }
    return all;
}

std::u16string pick(gm::fuzz::Input& in, const char16_t* const* names, std::size_t count) {
    const std::uint8_t b = in.byte();
    if (b < 200) {
        return names[b % count];
    }
    return gm::fromUtf8(in.text(12));
}

std::string bytesOf(const std::filesystem::path& file) {
    std::string bytes;
    gm::readFileBytes(file, bytes);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gm::fuzz::silenceMessages();
    gm::fuzz::Input in(data, size);
    const std::filesystem::path file = gm::fuzz::workFolder() / "fuzz.ini";
    const int operations = in.byte() % 8;
    const std::string ops = in.text(120);
    gm::fuzz::writeFile(file, in.rest());
    gm::ini::clearCache();

    static const char16_t* const kSections[] = {u"S", u"s", u" S ", u"", u"Init", u"[x", u"T", u"Config0"};
    static const char16_t* const kKeys[] = {u"K", u"k", u";K", u"; c", u"", u"x", u"K ", u"#K", u"K1"};
    static const char16_t* const kValues[] = {u"1", u"", u"\"q\"", u" a b ", u"'", u"x=y", u"[S]", u";"};

    gm::fuzz::Input script(reinterpret_cast<const std::uint8_t*>(ops.data()), ops.size());
    for (int op = 0; op < operations; ++op) {
        std::u16string section = pick(script, kSections, std::size(kSections));
        std::u16string key = pick(script, kKeys, std::size(kKeys));
        const std::u16string value = pick(script, kValues, std::size(kValues));
        // Names the program never writes: a ']' in a section, a '=' in a key or a key that
        // would read as a section line cannot be found again, on the platform too.
        if (section.find(u']') != std::u16string::npos) section = u"S";
        const auto trimmedKey = trimBlanks(key);
        if (key.find(u'=') != std::u16string::npos || (!trimmedKey.empty() && trimmedKey.front() == u'[')) {
            key = u"K";
        }
        if (script.byte() & 1) {
            const std::size_t buffer = script.byte();
            const std::u16string got = gm::ini::readString(file, section, key, u"dflt", buffer);
            check(buffer == 0 ? got.empty() : got.size() < buffer);
            continue;
        }
        const gm::ini::FileState state = gm::ini::fileState(file);
        const Snapshot before = snapshot(file);
        const std::string bytesBefore = bytesOf(file);
        const gm::ini::Status status = gm::ini::writeString(file, section, key, value);
        if (gm::hasControlCharacter(section) || gm::hasControlCharacter(key) || gm::hasControlCharacter(value)) {
            check(status == gm::ini::Status::ControlCharacter);
        }
        if (status != gm::ini::Status::Ok) {
            // A file that reads well fails only where its encoding cannot hold the value.
            check(state != gm::ini::FileState::Ok || status == gm::ini::Status::ControlCharacter ||
                  status == gm::ini::Status::WriteFailed);
            check(bytesOf(file) == bytesBefore);
            continue;
        }
        const std::u16string expected = asRead(value);
        check(gm::ini::readString(file, section, key, u"dflt", 100000) == expected);
        gm::ini::clearCache();
        check(gm::ini::fileState(file) == gm::ini::FileState::Ok);
        check(gm::ini::readString(file, section, key, u"dflt", 100000) == expected);
        Snapshot after = snapshot(file);
        Snapshot others = before;
        others.erase({gm::asciiLower(trimBlanks(section)), gm::asciiLower(trimBlanks(key))});
        after.erase({gm::asciiLower(trimBlanks(section)), gm::asciiLower(trimBlanks(key))});
        check(after == others);
    }
    return 0;
}
