#include "platform/file_ops.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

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

bool createDirectory(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        return true;
    }
    return fs::create_directory(path, ec);
}

bool deleteFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) && !fs::is_symlink(path, ec)) {
        return false;
    }
    return fs::remove(path, ec);
}

bool removeDirectory(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec))) {
        return false;
    }
    return fs::remove(path, ec);
}

std::vector<DirEntry> listDirectory(const fs::path& path) {
    std::vector<DirEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) {
        return entries;
    }
    for (const auto& entry : it) {
        std::error_code entryEc;
        entries.push_back({fromPath(entry.path().filename()), entry.is_directory(entryEc)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

bool readFileBytes(const fs::path& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

namespace {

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

bool writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) ||
        !writable(folder, folderStat)) {
        return false;
    }
    mode_t mode = 0644;
    struct stat targetStat {};
    if (::stat(path.c_str(), &targetStat) == 0) {
        if (!S_ISREG(targetStat.st_mode) || !writable(path, targetStat)) {
            return false;
        }
        mode = targetStat.st_mode & 07777;
    }

    static std::atomic<unsigned> counter{0};
    const fs::path temp = folder / ("." + path.filename().string() + ".tmp" +
                                    std::to_string(::getpid()) + "-" +
                                    std::to_string(counter.fetch_add(1)));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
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

fs::path executableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

}  // namespace gm
