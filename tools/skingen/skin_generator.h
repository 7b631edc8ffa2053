#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "skin_entry.h"
#include "skin_style.h"

namespace gm::skingen {

// Renders every picture of the skin folder from the layout files and the style, so that
// the pictures and the layouts cannot disagree. The rectangles are taken from the Chinese
// layout files; the English ones hold the same rectangles (the skin check verifies it).
class SkinGenerator {
public:
    SkinGenerator(std::filesystem::path layoutFolder, std::filesystem::path styleFile,
                  std::filesystem::path outFolder);

    // Writes the pictures; false (with the reasons) when a layout is missing or a file
    // cannot be written.
    bool run(std::vector<std::string>& errors);
    int picturesWritten() const { return m_written; }

private:
    using Extra = std::function<void(QPainter&, PaintState)>;

    std::vector<SkinEntry> readEntries(std::string_view layout, std::u16string_view section,
                                       int first, int last);
    QRect readRect(std::string_view layout, std::u16string_view section, int key);
    void renderSet(const std::string& prefix, const std::string& shape, const std::vector<SkinEntry>& entries,
                   const Extra& before, const Extra& after, bool withDown, bool withMask,
                   QImage* normalOut = nullptr);
    void save(const QImage& image, const std::string& name);

    std::filesystem::path m_layouts;
    std::filesystem::path m_out;
    SkinStyle m_style;
    std::vector<std::string>* m_errors = nullptr;
    int m_written = 0;
};

}  // namespace gm::skingen
