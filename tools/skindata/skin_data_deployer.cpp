/*
 * Brings staged data into the skin folder. deploySkinData walks kDeployItems, mirroring factory
 * items and seeding user items. seed compares three hashes: the staged item, the stamp file
 * recording what the copy was last seeded from, and the current copy. From these it decides to
 * keep the copy, update it, or back it up and replace it, and it rewrites the stamp only after the
 * copy succeeds. contentHash feeds the 64-bit hash either a file's bytes or each file's relative
 * path, size and bytes in sorted order.
 */
#include "skindata/skin_data_deployer.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "platform/file_ops.h"

namespace fs = std::filesystem;

namespace gm::skindata {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Xors each byte into h and then multiplies, wrapping modulo 2^64; the result depends on order, so
// callers must feed parts in a fixed sequence.
void hashBytes(std::uint64_t& h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h = (h ^ c) * kFnvPrime;
    }
}

// Returns only regular files, as sorted relative paths, so the hash does not depend on directory
// iteration order. An iteration error stops the walk silently and leaves a partial list.
std::vector<fs::path> filesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(fs::relative(it->path(), folder, ec));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Always sixteen lowercase hex digits, zero-padded; the buffer holds the terminator. Stamps are
// compared as these strings.
std::string hex(std::uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Also false when either read fails, so an unreadable target is rewritten.
bool sameFileContent(const fs::path& a, const fs::path& b) {
    std::string x;
    std::string y;
    return readFileBytes(a, x) && readFileBytes(b, y) && x == y;
}

// Makes `to` hold exactly what `from` holds, touching only what differs.
bool mirror(const fs::path& from, const fs::path& to, std::vector<std::string>& errors) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        // A folder where a file belongs is removed first; a target with equal bytes is left
        // untouched.
        if (fs::is_directory(to, ec)) {
            fs::remove_all(to, ec);
        }
        if (fs::exists(to, ec) && sameFileContent(from, to)) {
            return true;
        }
        // Errors here are ignored because a failed write below reports the problem.
        fs::create_directories(to.parent_path(), ec);
        std::string bytes;
        if (!readFileBytes(from, bytes) || !writeFileAtomically(to, bytes)) {
            errors.push_back(to.string() + ": cannot be written");
            return false;
        }
        return true;
    }
    // A file where a folder belongs is removed before the folder is created.
    if (fs::exists(to, ec) && !fs::is_directory(to, ec)) {
        fs::remove(to, ec);
    }
    fs::create_directories(to, ec);
    if (ec) {
        errors.push_back(to.string() + ": " + ec.message());
        return false;
    }
    std::vector<fs::path> stale;
    // Entries are matched by file name. Names present only in the target are collected first and
    // removed before any recursion.
    for (fs::directory_iterator it(to, ec), end; !ec && it != end; it.increment(ec)) {
        if (!fs::exists(from / it->path().filename())) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& p : stale) {
        fs::remove_all(p, ec);
    }
    bool ok = true;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // ok is on the right, so every child is mirrored even after one fails.
        ok = mirror(it->path(), to / it->path().filename(), errors) && ok;
    }
    return ok;
}

// The read's success is ignored. A missing stamp leaves the string empty, which never equals a
// 16-digit hash, so the item counts as never seeded.
std::string readStamp(const fs::path& stamp) {
    std::string text;
    readFileBytes(stamp, text);
    return text;
}

bool seed(const fs::path& from, const fs::path& to, const fs::path& stamp,
          std::vector<std::string>& notes, std::vector<std::string>& errors) {
    const std::string factory = hex(contentHash(from));
    std::error_code ec;
    const bool present = fs::exists(to, ec);
    const std::string seededFrom = readStamp(stamp);
    if (present && seededFrom == factory) {
        return true;  // seeded from this factory version: the run's copy stays
    }
    const std::string current = present ? hex(contentHash(to)) : std::string();
    // Example: seeded from factory A, changed by a run to C, new factory B gives C kept as
    // ".previous". A copy still equal to A is replaced with no backup.
    if (present && current != factory && current != seededFrom) {
        // A run changed it since it was seeded (or it was never seeded by a build).
        fs::path backup = to;
        backup += ".previous";
        // Any older backup is removed so the rename can succeed; only one previous copy is kept.
        fs::remove_all(backup, ec);
        fs::rename(to, backup, ec);
        if (ec) {
            errors.push_back(to.string() + ": cannot be kept as " + backup.string() + ": " + ec.message());
            return false;
        }
        notes.push_back(to.string() + ": replaced by the new factory version; the previous copy is " +
                        backup.string());
    } else if (!present) {
        notes.push_back(to.string() + ": created from the factory version");
    } else if (current != factory) {
        notes.push_back(to.string() + ": brought up to the new factory version");
    }
    // After a rename the target is absent, so mirror copies everything.
    if (!mirror(from, to, errors)) {
        return false;
    }
    fs::create_directories(stamp.parent_path(), ec);
    // Written last, and only after mirror succeeded, so a failed copy is retried on the next
    // deploy.
    if (!writeFileAtomically(stamp, factory)) {
        errors.push_back(stamp.string() + ": cannot be written");
        return false;
    }
    return true;
}

// "INI_CN/macro" becomes "INI_CN_macro.seed", one flat file per item in the state folder.
std::string stampName(std::string_view relative) {
    std::string name(relative);
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".seed";
}

}  // namespace

// The "file" and "folder" tags keep a file apart from a folder with the same bytes. NUL separators
// and a size prefix fix the boundaries between name and contents. An unreadable file hashes as
// empty.
std::uint64_t contentHash(const fs::path& path) {
    std::uint64_t h = kFnvOffset;
    std::error_code ec;
    std::string bytes;
    if (!fs::is_directory(path, ec)) {
        hashBytes(h, "file");
        if (readFileBytes(path, bytes)) {
            hashBytes(h, bytes);
        }
        return h;
    }
    hashBytes(h, "folder");
    for (const fs::path& relative : filesBelow(path)) {
        const std::string name = relative.generic_string();
        hashBytes(h, name);
        hashBytes(h, std::string_view("\0", 1));
        bytes.clear();
        readFileBytes(path / relative, bytes);
        hashBytes(h, std::to_string(bytes.size()));
        hashBytes(h, std::string_view("\0", 1));
        hashBytes(h, bytes);
    }
    return h;
}

bool deploySkinData(const fs::path& stageFolder, const fs::path& skinFolder, const fs::path& stateFolder,
                    std::vector<std::string>& notes, std::vector<std::string>& errors) {
    bool ok = true;
    // A missing staged item is recorded and skipped, so every other item is still deployed and all
    // problems are reported.
    for (const DeployItem& item : kDeployItems) {
        const fs::path from = stageFolder / item.path;
        const fs::path to = skinFolder / item.path;
        std::error_code ec;
        if (!fs::exists(from, ec)) {
            errors.push_back(from.string() + ": missing from the staged data");
            ok = false;
            continue;
        }
        ok = (item.userItem ? seed(from, to, stateFolder / stampName(item.path), notes, errors)
                            : mirror(from, to, errors)) &&
             ok;
    }
    return ok;
}

}  // namespace gm::skindata
