/*
 * Folder helpers built on the platform's directory listing and file calls: a recursive copy, a
 * recursive empty and an empty-file create. Each keeps going past a failed step and only reports
 * at the end whether every step succeeded.
 */
#include "macro/folder_ops.h"

#include <fstream>
#include <system_error>

#include "platform/file_ops.h"
#include "platform/message_sink.h"
#include "platform/text.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// The entry itself, not what a symbolic link points to.
bool isRealDirectory(const fs::path& path) {
    // symlink_status looks at the link itself, and the error_code overload turns a failure into
    // false rather than an exception.
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

}  // namespace

bool copyFolder(const fs::path& source, const fs::path& destination) {
    // A failed create only marks the result false; the copy still tries every entry.
    bool ok = createDirectory(destination);
    for (const DirEntry& entry : listDirectory(source)) {
        const fs::path from = source / toPath(entry.name);
        const fs::path to = destination / toPath(entry.name);
        if (isRealDirectory(from)) {
            // The call comes before && ok so it runs even after an earlier failure.
            ok = copyFolder(from, to) && ok;
        } else if (entry.isDirectory) {
            // entry.isDirectory is true but the entry itself is not a real folder, so it is a link
            // to one.
            ok = false;  // a link to a folder is not followed: it could loop
        } else {
            ok = copyFile(from, to, true) && ok;
        }
    }
    return ok;
}

bool emptyFolder(const fs::path& folder) {
    bool ok = true;
    for (const DirEntry& entry : listDirectory(folder)) {
        const fs::path path = folder / toPath(entry.name);
        if (isRealDirectory(path)) {
            ok = emptyFolder(path) && ok;
            // A subfolder is emptied before it is removed; its removal fails if anything stayed
            // inside.
            ok = removeDirectory(path) && ok;
        } else {
            // Files and links of every kind are deleted as entries, so a link is never followed.
            ok = deleteFile(path) && ok;
        }
    }
    return ok;
}

bool createEmptyFile(const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // is_open alone is not enough: good() also catches a stream that opened in a failed state.
    const bool ok = out.is_open() && out.good();
    if (!ok) {
        showMessage(u"Create new mac_file Fail!");
    }
    return ok;
}

}  // namespace gm
