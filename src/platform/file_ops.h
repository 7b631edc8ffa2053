#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// File helpers on std::filesystem. Each reports success, so that the callers that must
// can tell; none throws.
namespace gm {

struct DirEntry {
    std::u16string name;  // the entry's file name, without its folder
    bool isDirectory = false;
};

bool fileExists(const std::filesystem::path& path);        // a file or a folder
bool isDirectory(const std::filesystem::path& path);
bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
              bool overwrite = true);
bool createDirectory(const std::filesystem::path& path);   // one level; true if it exists
bool deleteFile(const std::filesystem::path& path);
bool removeDirectory(const std::filesystem::path& path);   // an empty folder only
// The entries of a folder, sorted by name; empty when the folder cannot be read.
std::vector<DirEntry> listDirectory(const std::filesystem::path& path);

// Reads a whole file; false when it cannot be read.
bool readFileBytes(const std::filesystem::path& path, std::string& bytes);
// Replaces a file atomically: a temporary file in the same folder is written, flushed
// and renamed over the target, so that after a crash the target holds either its old or
// its new content. A read-only target or folder is refused.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The folder of the running executable.
std::filesystem::path executableDirectory();

}  // namespace gm
