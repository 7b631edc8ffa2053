#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include <QImage>

namespace gm {

// Decodes a JPEG or PNG file. A missing or undecodable file gives a null image, and
// drawing a null image draws nothing. Pictures with transparency come back
// premultiplied, so that drawing blends them with per-pixel alpha.
QImage LoadSkinImage(const std::filesystem::path& path);

// The skin's decoded pictures. Each request checks the file (size, modification time,
// inode) and decodes it again only when it changed, so replacing a picture file takes
// effect at the next redraw while a repaint of unchanged pictures decodes nothing.
// Used on the UI thread only.
class PictureCache {
public:
    // The picture of that file; a null image while the file is missing or undecodable.
    // The reference stays valid until the next call for the same path or clear().
    const QImage& picture(const std::filesystem::path& path);

    std::uint64_t decodeCount() const { return m_decodes; }
    void clear();

private:
    struct FileStamp {
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    struct Entry {
        FileStamp stamp;
        QImage image;
    };
    static FileStamp stampOf(const std::filesystem::path& path);

    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_decodes = 0;
};

}  // namespace gm
