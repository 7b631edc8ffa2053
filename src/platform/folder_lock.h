#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace gm {

// The lock file every process of the program takes before it reads, changes and
// replaces a file of a folder, so that two of its processes never lose each other's
// updates. Other programs are not expected to take it.
inline constexpr std::string_view kFolderLockFileName = ".gmouse.lock";

// An exclusive advisory lock (flock) on the lock file of one folder, held for the
// lifetime of the object. Inside one process the lock is re-entrant: a thread that holds
// it may take it again (a batch of writes around single writes), and other threads of
// the process wait as other processes do. When the lock file cannot be opened or created
// (a folder that cannot be written) the object holds no lock, and the writes that
// follow fail on their own.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Whether the lock file is locked for this object.
    bool locked() const;
    // Whether this object took the lock first in its process (and so is the only one of
    // the program's writers in that folder now).
    bool outermost() const { return m_outermost; }
    // True once for each time the lock is taken in this process: the first writer inside
    // it clears the folder of stale temporary files.
    bool claimSweep();

    struct Entry;

private:
    std::shared_ptr<Entry> m_entry;
    bool m_outermost = false;
};

// The folder a file's lock lives in.
std::filesystem::path lockFolderOf(const std::filesystem::path& file);

}  // namespace gm
