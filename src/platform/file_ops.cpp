/*
 * Holds file-system helpers: existence and type checks, a folder listing that hides the folder
 * lock file, reads that refuse anything but regular files, and two writers that put the whole
 * content into a temporary file in the target's folder and then rename it over the target.
 * writeFileAtomically holds a FolderLock on the folder while it writes; when the lock grants the
 * sweep, it first deletes temporary files whose writer has gone, which isTemporaryFileName
 * recognises by their names. writeExportFile writes through a chosen symbolic link and keeps an
 * existing file's mode. Failures come back as return values; error codes are swallowed, never
 * thrown.
 */
#include "platform/file_ops.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <limits>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/folder_lock.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The copy is a full read and then an atomic write, so the new file gets the existing target's
// mode, or 0644, rather than the source's mode.
bool copyFile(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        return false;
    }
    if (!overwrite && fs::exists(to, ec)) {
        return false;
    }
    std::string bytes;
    if (!readFileBytes(from, bytes)) {
        return false;
    }
    return writeFileAtomically(to, bytes);
}

// An existing directory counts as success; only the last path component is created, and an
// existing non-directory makes this fail.
bool createDirectory(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return true;
    }
    return fs::create_directory(path, ec);
}

bool deleteFile(const fs::path& path) {
    std::error_code ec;
    // symlink_status makes a link itself the thing removed, never the file it points to;
    // directories and other kinds are refused.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) && !fs::is_symlink(path, ec)) {
        return false;
    }
    return fs::remove(path, ec);
}

bool removeDirectory(const fs::path& path) {
    std::error_code ec;
    // A link to a directory is not a directory by symlink_status, so it is refused; fs::remove
    // removes only an empty directory.
    if (!fs::is_directory(fs::symlink_status(path, ec))) {
        return false;
    }
    return fs::remove(path, ec);
}

// An unopenable folder gives an empty list; names are sorted by UTF-16 code units, so the order
// does not depend on the file system.
std::vector<DirEntry> listDirectory(const fs::path& path) {
    std::vector<DirEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        return entries;
    }
    for (const auto& entry : it) {
        // The lock file belongs to the program's writers, not to what the folder holds:
        // never copied, removed or listed.
        if (entry.path().filename() == kFolderLockFileName) {
            continue;
        }
        std::error_code entryEc;
        // is_directory follows links, and an error counts as not a directory.
        entries.push_back({fromPath(entry.path().filename()), entry.is_directory(entryEc)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

const char* fileProblemText(FileProblem problem) {
    switch (problem) {
    case FileProblem::None: return "no problem";
    case FileProblem::Missing: return "it does not exist";
    case FileProblem::NotRegular: return "it is not a regular file";
    case FileProblem::NoPermission: return "it may not be read";
    case FileProblem::ReadError: return "it could not be read";
    }
    return "it could not be read";
}

bool readFileBytes(const fs::path& path, std::string& bytes) {
    return readFileBytesChecked(path, bytes) == FileProblem::None;
}

FileProblem readFileBytesChecked(const fs::path& path, std::string& bytes) {
    // Opened without blocking, so that a FIFO in the file's place cannot stop the
    // program; it is refused below as any other file that is not regular.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // errno is tested straight after open, before any other call can change it.
        if (errno == ENOENT || errno == ENOTDIR) {
            return FileProblem::Missing;
        }
        if (errno == EACCES || errno == EPERM) {
            return FileProblem::NoPermission;
        }
        // For other open errors, stat tells a non-regular file from a plain read failure.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            return FileProblem::NotRegular;
        }
        return FileProblem::ReadError;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileProblem::ReadError;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileProblem::NotRegular;
    }
    // A regular file with no read bit for anyone is refused even when open succeeded, for example
    // for a privileged user.
    if ((st.st_mode & 0444) == 0) {
        ::close(fd);
        return FileProblem::NoPermission;
    }
    // The early refusals leave bytes as they were; only from here on is it replaced, and it is
    // cleared again on a read error.
    bytes.clear();
    // The size is only a hint: reading runs to end of file, so a file that grows meanwhile is
    // still read whole.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            bytes.clear();
            return FileProblem::ReadError;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileProblem::None;
}

namespace {

// Loops over partial writes and retries on EINTR; any other error stops with false.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Write permission by the mode bits as well as by access(): a file or folder marked
// read-only stays untouched even for a user whom the system would let through.
bool writable(const fs::path& path, const struct stat& st) {
    return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

bool isTemporaryFileName(std::string_view name, long& writerPid) {
    auto digits = [](std::string_view text, std::size_t& at) {
        // A run of 1 to 18 digits, so numberAt below cannot overflow a 64-bit long.
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > from && at - from <= 18;
    };
    auto numberAt = [](std::string_view text, std::size_t from) {
        long value = 0;
        for (std::size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    constexpr std::string_view kPrefix = ".gmouse-";
    constexpr std::string_view kSuffix = ".tmp";
    // The current form, ".gmouse-<pid>-<n>.tmp": ".gmouse-4242-7.tmp" gives writerPid 4242. Export
    // names (".gmouse-export-…") fail the digit check and are never swept.
    if (name.substr(0, kPrefix.size()) == kPrefix) {
        std::size_t at = kPrefix.size();
        if (!digits(name, at) || at >= name.size() || name[at] != '-') return false;
        const std::size_t pidAt = kPrefix.size();
        ++at;
        if (!digits(name, at) || name.substr(at) != kSuffix) return false;
        writerPid = numberAt(name, pidAt);
        return true;
    }
    // ".<name>.tmp<pid>-<n>" of earlier versions.
    if (name.size() < 8 || name[0] != '.') return false;
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 2) return false;
    std::size_t at = tmp + 4;
    if (!digits(name, at) || at >= name.size() || name[at] != '-') return false;
    ++at;
    if (!digits(name, at) || at != name.size()) return false;
    writerPid = numberAt(name, tmp + 4);
    return true;
}

int removeStaleTemporaryFiles(const fs::path& folder, long staleAfterSeconds) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    const auto now = std::chrono::system_clock::now();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        long pid = 0;
        if (!isTemporaryFileName(entry->d_name, pid)) {
            continue;
        }
        struct stat st {};
        // fstatat without following links: only regular files are deleted, never a link or folder
        // that happens to match the name.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            continue;
        }
        // A number outside pid_t's range counts as gone; ESRCH means no such process, while EPERM
        // means one exists and it is kept.
        bool writerGone = pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
                          (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!writerGone) {
            // A running process of that number may be another program that got the
            // number of a writer gone long ago: no writer keeps its file that long.
            const auto age = now - std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
            writerGone = age > std::chrono::seconds(staleAfterSeconds);
        }
        if (writerGone && ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

// The folder must exist, be a directory and be writable by both its mode bits and access().
bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path folder = lockFolderOf(path);
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) ||
        !writable(folder, folderStat)) {
        return false;
    }
    // The lock lives until the function returns, covering the temporary file and its rename.
    FolderLock lock(folder);
    if (lock.claimSweep()) {
        // No writer of this process is between its temporary file and its rename now (it
        // would hold the lock), and no other process of the program is.
        removeStaleTemporaryFiles(folder);
    }
    // A new file gets 0644; an existing one keeps all its permission bits, and a non-regular or
    // read-only target is refused.
    mode_t mode = 0644;
    struct stat targetStat {};
    if (::stat(path.c_str(), &targetStat) == 0) {
        if (!S_ISREG(targetStat.st_mode) || !writable(path, targetStat)) {
            return false;
        }
        mode = targetStat.st_mode & 07777;
    }

    // Shared by every thread of the process: pid and counter together keep names apart, and O_EXCL
    // refuses any name already taken.
    static std::atomic<unsigned> counter{0};
    const fs::path temp = folder / (".gmouse-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter.fetch_add(1)) + ".tmp");
    // Created as 0600, so no one else can read the partial content before fchmod gives the final
    // mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // The data is synced, and close is checked, before the rename, so the target is never replaced
    // by a file that has not reached the disk.
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // On any failure the temporary file is removed and the target stays as it was.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

ExportWrite writeExportFile(const fs::path& chosen, std::string_view bytes) {
    fs::path target = chosen;
    struct stat linkStat {};
    // A chosen link is followed to its real file, so the link stays and the file it names is
    // replaced; if resolution fails, the link path itself is the target.
    if (::lstat(chosen.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(chosen, ec);
        if (!ec) {
            target = resolved;
        }
    }
    mode_t mode = 0;
    bool keepMode = false;
    struct stat targetStat {};
    // A missing target leaves keepMode false, so the new file keeps the creation mode less the
    // umask.
    if (::stat(target.c_str(), &targetStat) == 0) {
        if (!S_ISREG(targetStat.st_mode)) {
            return ExportWrite::NotRegular;
        }
        // A file the user marked read-only is left alone, as a write to it would be.
        if (!writable(target, targetStat)) {
            return ExportWrite::WriteFailed;
        }
        mode = targetStat.st_mode & 07777;
        keepMode = true;
    }
    // The temporary file lives in the target's folder, so the rename stays within one file system.
    const fs::path folder = lockFolderOf(target);
    static std::atomic<unsigned> counter{0};
    const fs::path temp = folder / (".gmouse-export-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(counter.fetch_add(1)) + ".tmp");
    // 0666 less the user's umask, as any new file of theirs. Where the file system allows
    // it the bytes go into a file without a name that gets one only when it is whole, so
    // that a killed export leaves nothing in the user's folder.
    bool named = false;
    // O_TMPFILE fails where the file system lacks it; the fallback is an exclusive named file that
    // will not follow a link.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        named = true;
    }
    if (fd < 0) {
        return ExportWrite::WriteFailed;
    }
    bool ok = writeAll(fd, bytes) && (!keepMode || ::fchmod(fd, mode) == 0) && ::fsync(fd) == 0;
    if (ok && !named) {
        // Linking the descriptor's /proc entry with AT_SYMLINK_FOLLOW gives the nameless file the
        // temporary name only after its bytes are synced.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
        named = ok;
    }
    ok = (::close(fd) == 0) && ok;
    // If the linking failed, no temporary file exists and unlink does nothing.
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return ExportWrite::WriteFailed;
    }
    // Syncs the folder so that the rename itself lasts.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ExportWrite::Ok;
}

// Falls back to the current directory when /proc/self/exe cannot be read, and to an empty path
// when that fails too.
fs::path executableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

}  // namespace gm
