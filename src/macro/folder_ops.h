#pragma once

#include <filesystem>

namespace gm {

// Creates the destination (an existing one is fine) and copies every file and subfolder
// of the source into it, overwriting files. Failures are skipped; returns false when
// anything could not be copied.
bool copyFolder(const std::filesystem::path& source, const std::filesystem::path& destination);
// Deletes every file and subfolder of the folder; the folder itself stays. Symbolic
// links are removed as links, never followed. Returns false when anything stayed.
bool emptyFolder(const std::filesystem::path& folder);
// Creates the file empty, truncating an existing one; shows "Create new mac_file Fail!"
// when that fails.
bool createEmptyFile(const std::filesystem::path& path);

}  // namespace gm
