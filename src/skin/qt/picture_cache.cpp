/*
 * Loads skin pictures and caches them per path, normalising each to one of two pixel formats.
 * Every request first reads the file's stat stamp and compares it with the stored one, so the map
 * keeps at most one decoded image per path string, and an unchanged file is never decoded twice.
 */
#include "skin/qt/picture_cache.h"

#include <sys/stat.h>

#include <QImageReader>

namespace gm {

QImage LoadSkinImage(const std::filesystem::path& path) {
    QImageReader reader(QString::fromStdString(path.string()));
    // Pixels are kept as stored, without any orientation the file's metadata asks for.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   : image.convertToFormat(QImage::Format_RGB32);
}

PictureCache::FileStamp PictureCache::stampOf(const std::filesystem::path& path) {
    struct stat st {};
    FileStamp stamp;
    // A failed stat or anything other than a regular file gives the all-false stamp, so a
    // directory counts as a missing file.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = static_cast<std::uintmax_t>(st.st_size);
    // Seconds and nanoseconds are combined into one count, e.g. 2 s and 5 ns give 2000000005.
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    return stamp;
}

const QImage& PictureCache::picture(const std::filesystem::path& path) {
    const FileStamp stamp = stampOf(path);
    auto [it, inserted] = m_entries.try_emplace(path.string());
    Entry& entry = it->second;
    // A new entry always loads; an old one reloads only when any part of the stamp moved.
    if (inserted || !(entry.stamp == stamp)) {
        entry.stamp = stamp;
        if (stamp.exists) {
            entry.image = LoadSkinImage(path);
            // This counts decode attempts on existing files, including attempts that give a null
            // image.
            ++m_decodes;
        } else {
            entry.image = QImage();
        }
    }
    return entry.image;
}

void PictureCache::clear() {
    m_entries.clear();
}

}  // namespace gm
