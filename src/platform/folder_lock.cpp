/*
 * Serialises the program's writers of one folder, across threads through a per-folder recursive
 * mutex and across processes through flock on the folder's lock file. A FolderLock finds the
 * folder's shared Entry and locks its mutex; only the outermost hold opens and flocks the lock
 * file, and nested holds on that thread just raise depth. The destructor closes the file when the
 * last hold ends.
 */
#include "platform/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gm {

namespace fs = std::filesystem;

struct FolderLock::Entry {
    std::recursive_mutex mutex;  // the threads of this process
    int fd = -1;                 // the lock file while a thread holds the lock
    int depth = 0;
    bool swept = false;          // the folder was cleared during this hold
};

namespace {

// Keys are absolute, lexically normalised strings, so "a/./b" and "a/b" share one Entry, but links
// are not resolved. Entries stay for the life of the process.
std::shared_ptr<FolderLock::Entry> entryFor(const fs::path& folder) {
    static std::mutex registryMutex;
    static std::map<std::string, std::shared_ptr<FolderLock::Entry>> registry;
    std::error_code ec;
    fs::path key = fs::absolute(folder, ec);
    key = (ec ? folder : key).lexically_normal();
    std::lock_guard lock(registryMutex);
    auto& slot = registry[key.string()];
    if (!slot) {
        slot = std::make_shared<FolderLock::Entry>();
    }
    return slot;
}

int openLockFile(const fs::path& folder) {
    const fs::path file = folder / std::string(kFolderLockFileName);
    // A folder marked read-only gets no lock file: nothing will be written there.
    struct stat st {};
    const bool folderWritable = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                                (st.st_mode & 0222) != 0;
    int fd = -1;
    if (folderWritable) {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    }
    // When the folder is not writable or creating fails, an existing lock file is still opened
    // read-only, which is enough for flock.
    if (fd < 0) {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        return -1;
    }
    struct stat lockStat {};
    if (::fstat(fd, &lockStat) != 0 || !S_ISREG(lockStat.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Waits until no other process holds the lock; an interrupting signal just retries.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

FolderLock::FolderLock(const fs::path& folder) : m_entry(entryFor(folder)) {
    // The mutex stays locked until the destructor, so other threads wait here for the whole hold,
    // and depth and fd are only touched under it.
    m_entry->mutex.lock();
    if (m_entry->depth == 0) {
        m_entry->fd = openLockFile(folder);
        m_outermost = true;
    }
    ++m_entry->depth;
}

FolderLock::~FolderLock() {
    // Clearing swept here lets the next hold's first writer sweep again.
    if (--m_entry->depth == 0) {
        m_entry->swept = false;
        if (m_entry->fd >= 0) {
            ::close(m_entry->fd);  // releases the flock
            m_entry->fd = -1;
        }
    }
    m_entry->mutex.unlock();
}

bool FolderLock::claimSweep() {
    if (m_entry->swept) {
        return false;
    }
    m_entry->swept = true;
    return true;
}

bool FolderLock::locked() const {
    return m_entry->fd >= 0;
}

fs::path lockFolderOf(const fs::path& file) {
    // "dir/file" gives "dir"; a bare "file" gives ".".
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace gm
