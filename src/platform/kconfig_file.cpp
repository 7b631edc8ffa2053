/*
 * Reads and writes single entries of group-based configuration files, where a "[$i]" suffix locks
 * a group header or an entry. Both directions load the whole file as '\n'-separated lines. A read
 * scans the group's entries and keeps the last match. A write edits the lines in memory and
 * replaces the file through a flushed temporary file renamed over it, and returns Immutable before
 * touching the disk when it meets a lock. userConfigFolder picks the per-user configuration folder
 * from XDG_CONFIG_HOME or HOME.
 */
#include "platform/kconfig_file.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_folders.h"
#include "platform/file_ops.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// The back also loses '\r', so the lines of a CRLF file compare like LF ones.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at '\n' only. A final '\n' adds no empty line, so "a\n\nb\n" gives a, "" and b.
std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool isGroupLine(std::string_view line) {
    return !line.empty() && line.front() == '[';
}

// "[Group]" or "[Group][$i]": whether the header names the group, and whether it is
// locked.
bool headerNames(std::string_view header, std::string_view group, bool& immutable) {
    // Matching is exact and case-sensitive on the trimmed line: "[G]" and "[G][$i]" name G, while
    // "[ G ]" and "[g]" do not.
    const std::string plain = "[" + std::string(group) + "]";
    if (header == plain) {
        immutable = false;
        return true;
    }
    if (header == plain + "[$i]") {
        immutable = true;
        return true;
    }
    return false;
}

// The key part of an entry line ("Key", or "Key[$i]" when locked); empty for other lines.
std::string_view entryKey(std::string_view line) {
    // '#' starts a comment, so an '=' in it does not make an entry.
    if (line.empty() || line.front() == '#') {
        return {};
    }
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : trimmed(line.substr(0, eq));
}

// A name that does not exist, judged without following links, reads as an empty file with status
// Ok. exists tells the writer whether to keep the old permissions.
KConfigStatus readLines(const fs::path& file, std::vector<std::string>& lines, bool& exists) {
    std::error_code ec;
    exists = fs::exists(fs::symlink_status(file, ec));
    if (!exists) {
        return KConfigStatus::Ok;
    }
    std::string bytes;
    if (!readFileBytes(file, bytes)) {
        return KConfigStatus::Unreadable;
    }
    lines = splitLines(bytes);
    return KConfigStatus::Ok;
}

// Replaces the file through a temporary file of its folder (flushed, then renamed).
bool replaceFile(const fs::path& file, const std::string& bytes, mode_t mode) {
    std::error_code ec;
    // Errors are ignored here; a missing folder makes the open below fail.
    fs::create_directories(file.parent_path(), ec);
    // The temporary file sits in the target's folder, so the rename stays within one file system;
    // the process ID keeps two processes from sharing one temporary file.
    const fs::path temp = file.parent_path() /
                          ("." + file.filename().string() + ".gmouse-" + std::to_string(::getpid()) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return false;
    }
    // open's mode passes through the umask, so fchmod sets the intended bits exactly.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes counts as a failure, so the loop cannot spin.
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The data is flushed before the rename, so the name never points at content that is not yet
    // on disk.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        ok = ::rename(temp.c_str(), file.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

// A missing file gives Ok with no value. Every matching line in every copy of the group, plain or
// "[$i]", overwrites the one before: "[G]" with "K=1", then "[G]" again with "K=2", gives "2".
KConfigStatus readKConfigValue(const fs::path& file, std::string_view group, std::string_view key,
                               std::optional<std::string>& value) {
    value.reset();
    std::vector<std::string> lines;
    bool exists = false;
    if (const KConfigStatus status = readLines(file, lines, exists); status != KConfigStatus::Ok) {
        return status;
    }
    bool inGroup = false;
    for (const std::string& raw : lines) {
        const std::string_view line = trimmed(raw);
        if (isGroupLine(line)) {
            bool immutable = false;
            inGroup = headerNames(line, group, immutable);
            continue;
        }
        const std::string_view k = entryKey(line);
        if (inGroup && (k == key || k == std::string(key) + "[$i]")) {
            // Of repeated entries the desktop takes the last one.
            value = std::string(trimmed(line.substr(line.find('=') + 1)));
        }
    }
    return KConfigStatus::Ok;
}

// Every entry of the key in every copy of the group is rewritten. A missing key goes at the end of
// the group's first copy, and a missing group is appended at the end of the file.
KConfigStatus writeKConfigValue(const fs::path& file, std::string_view group, std::string_view key,
                                std::string_view value) {
    std::vector<std::string> lines;
    bool exists = false;
    if (const KConfigStatus status = readLines(file, lines, exists); status != KConfigStatus::Ok) {
        return status;
    }
    const std::string entry = std::string(key) + "=" + std::string(value);
    bool inGroup = false;
    bool sawGroup = false;
    bool placed = false;
    std::optional<std::size_t> groupEnd;  // where a missing key of the first copy goes
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (isGroupLine(line)) {
            // Only the end of the first copy is recorded; later copies leave groupEnd as it is.
            if (inGroup && !groupEnd) {
                groupEnd = i;
            }
            bool immutable = false;
            inGroup = headerNames(line, group, immutable);
            if (inGroup && immutable) {
                return KConfigStatus::Immutable;
            }
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const std::string_view k = entryKey(line);
        // A locked entry anywhere in the group stops the write, even after earlier lines were
        // rewritten, because nothing has reached the disk yet.
        if (k == std::string(key) + "[$i]") {
            return KConfigStatus::Immutable;
        }
        if (k == key) {
            // The replacement has neither the indentation nor the '\r' of the old line.
            lines[i] = entry;
            placed = true;
        }
    }
    if (inGroup && !groupEnd) {
        groupEnd = lines.size();
    }
    if (!placed) {
        if (sawGroup) {
            // After the group's last entry, before the blank lines that end it.
            std::size_t at = *groupEnd;
            while (at > 0 && trimmed(lines[at - 1]).empty()) {
                --at;
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        } else {
            // A blank line separates the new group from the text before it, unless the file
            // already ends with a blank line.
            if (!lines.empty() && !trimmed(lines.back()).empty()) {
                lines.emplace_back();
            }
            lines.push_back("[" + std::string(group) + "]");
            lines.push_back(entry);
        }
    }
    // Every line gets a '\n', so a file without a final line end gains one.
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    // An existing file keeps its permission bits; a new one is readable and writable only by its
    // owner.
    mode_t mode = 0600;
    struct stat st {};
    if (exists && ::stat(file.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    return replaceFile(file, bytes, mode) ? KConfigStatus::Ok : KConfigStatus::WriteFailed;
}

// Relative or empty values are ignored: XDG_CONFIG_HOME "cfg" with HOME "/home/u" gives
// "/home/u/.config". When neither value is absolute, the path is empty.
fs::path userConfigFolder(const std::string& xdgConfigHome, const std::string& home) {
    if (!xdgConfigHome.empty() && fs::path(xdgConfigHome).is_absolute()) {
        return fs::path(xdgConfigHome);
    }
    if (!home.empty() && fs::path(home).is_absolute()) {
        return fs::path(home) / ".config";
    }
    return {};
}

fs::path userConfigFolder() {
    return userConfigFolder(environmentValue("XDG_CONFIG_HOME"), environmentValue("HOME"));
}

}  // namespace gm
