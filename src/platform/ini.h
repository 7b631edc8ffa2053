#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// INI files with the private-profile semantics the program relies on:
// - sections and keys match without regard to ASCII case; spaces and tabs around names,
//   the '=' and values are ignored; a line splits at its first '='; ';' starts a comment;
//   a '[' line without ']' is ignored; lines before the first section form section "";
// - one pair of matching double or single quotes around a value is removed;
// - a read with a buffer of n units returns at most n - 1 of them; anything missing gives
//   the default; of duplicate keys the first counts, of duplicate sections the first;
// - CRLF, LF and a lone CR end a line, also mixed in one file; a line whose first
//   non-blank character is ';' is a comment that only a lookup of its full name finds
//   (";K=1" answers the key ";K");
// - a write replaces the first key in place, appends a missing key after the last line
//   of its section and a missing section at the end, creates a missing file, and keeps
//   every other line; files keep their encoding and every line its own end (added lines
//   end as the file's first line does); new files are UTF-8 with CRLF.
// Parsed files are cached and revalidated by size, modification and change time and
// inode. Every change replaces the file atomically, under the folder's FolderLock, so
// that the program's processes do not lose each other's updates. A file that cannot be
// read reads as missing (fileState() tells why) and is never written over.
// All functions are safe to call from any thread.
namespace gm {
class FolderLock;
}

namespace gm::ini {

enum class Status {
    Ok,
    ControlCharacter,  // the section, key or value holds a control character: nothing written
    Undecodable,       // the file's bytes do not decode losslessly: it is left as it is
    WriteFailed,       // the file or its folder cannot be written: the old file is intact
    Unreadable,        // the file cannot be read or is not a regular file: it is left as it is
};

enum class FileState {
    Ok,
    Missing,      // no file of that name
    NotRegular,   // a folder, a FIFO, a device, or a link to one
    Unreadable,   // no read permission, or the read failed
    Undecodable,  // its bytes do not decode losslessly
};
// How a file reads now (through the cache).
FileState fileState(const std::filesystem::path& file);
// "it does not exist", "it is not a regular file", "it cannot be read", "its text cannot
// be decoded" (empty for Ok).
const char* fileStateText(FileState state);

const char* statusText(Status status);

// The platform's read: at most bufferUnits - 1 code units of the value or the default.
std::u16string readString(const std::filesystem::path& file, std::u16string_view section,
                          std::u16string_view key, std::u16string_view defaultValue,
                          std::size_t bufferUnits);

// A number read with a limit of maxChars characters (a buffer of maxChars + 1 units) and
// an empty default, converted like _wtoi.
std::int32_t readNumber(const std::filesystem::path& file, std::u16string_view section,
                        std::u16string_view key, std::size_t maxChars);

// Writes one key. Inside a Batch on the same file the change is seen by every reader at
// once and reaches the disk when the outermost batch ends.
Status writeString(const std::filesystem::path& file, std::u16string_view section,
                   std::u16string_view key, std::u16string_view value);
Status writeNumber(const std::filesystem::path& file, std::u16string_view section,
                   std::u16string_view key, long long value);

// Names as spelled in the file, in file order, without the invisible duplicates.
std::vector<std::u16string> sectionNames(const std::filesystem::path& file);
std::vector<std::u16string> keyNames(const std::filesystem::path& file,
                                     std::u16string_view section);

// Groups the writes to one file into a single replacement at the end of the scope. The
// folder's lock is held from the start of the batch to its end, so that what the batch
// reads and writes is one read-modify-write of the file.
class Batch {
public:
    explicit Batch(std::filesystem::path file);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Ends the batch now and reports whether its writes reached the disk (always Ok for
    // an inner batch or when nothing changed). The destructor does this when not called.
    Status commit();
    // Ends the batch and drops its writes: readers see the file as it is on disk. (Inside
    // an outer batch on the same file the writes stay for the outer batch.)
    void discard();

private:
    // Ends the batch, writing its changes (keep) or dropping them.
    Status end(bool keep);

    std::filesystem::path m_file;
    std::unique_ptr<FolderLock> m_lock;
    bool m_open = true;
};

struct Stats {
    std::uint64_t parses = 0;        // files read and parsed
    std::uint64_t replacements = 0;  // files replaced on disk
};
Stats stats();
void resetStats();
// Forgets every parsed file (pending batches are written first).
void clearCache();
// Forgets one parsed file that no batch is open on (a private temporary file).
void forget(const std::filesystem::path& file);

}  // namespace gm::ini
