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
// The entries of a folder, sorted by name, without the program's lock file
// (".gmouse.lock"); empty when the folder cannot be read.
std::vector<DirEntry> listDirectory(const std::filesystem::path& path);

// Why a file could not be read.
enum class FileProblem {
    None,
    Missing,      // nothing of that name
    NotRegular,   // a folder, a FIFO, a device, or a link to one
    NoPermission, // the file has no read permission (by its mode bits or the system)
    ReadError,    // the system failed to read it
};
// A short English reason: "it does not exist", "it is not a regular file", ...
const char* fileProblemText(FileProblem problem);

// Reads a whole file; false when it cannot be read. A regular file whose mode grants
// nobody read permission counts as unreadable, for every user.
bool readFileBytes(const std::filesystem::path& path, std::string& bytes);
FileProblem readFileBytesChecked(const std::filesystem::path& path, std::string& bytes);
// Replaces a file atomically: a temporary file in the same folder is written, flushed
// and renamed over the target, so that after a crash the target holds either its old or
// its new content. A read-only target or folder is refused. The write holds the folder's
// lock (FolderLock). The temporary file is named ".gmouse-<pid>-<n>.tmp" whatever the
// target's name, so that any file name that fits the folder can be replaced.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Writes a file the user chose (an export) with these bytes and touches nothing else in
// its folder: a temporary file beside it (".gmouse-export-<pid>-<n>.tmp", removed again
// on failure) is written, flushed and renamed over it; no lock file is made and no other
// file is removed. A target that exists but is not a regular file (a folder, a device
// such as /dev/full, a FIFO) or a read-only file is refused before anything is created;
// a link is followed and the file it names is replaced.
enum class ExportWrite {
    Ok,
    NotRegular,   // the target is not a regular file
    WriteFailed,  // the folder or the file cannot be written, or the disk is full
};
ExportWrite writeExportFile(const std::filesystem::path& target, std::string_view bytes);

// Whether a file name is one of the program's temporary files: ".gmouse-<pid>-<n>.tmp",
// or ".<name>.tmp<pid>-<n>" of earlier versions. The pid is stored into writerPid.
bool isTemporaryFileName(std::string_view name, long& writerPid);
// Removes the temporary files of the folder whose writer is gone: its process no longer
// runs, or the file is older than staleAfterSeconds (its pid then belongs to another
// process). Call it with the folder's lock held, when no writer of this process is
// between creating and renaming its temporary file. Returns how many were removed.
int removeStaleTemporaryFiles(const std::filesystem::path& folder, long staleAfterSeconds = 600);

// The folder of the running executable.
std::filesystem::path executableDirectory();

}  // namespace gm
