/*
 * Runs one full generation pass: rectangles and roles come from the layout files, each window's
 * picture set is rendered through WindowPainter and EntryPainter, then the menu, badge, marker and
 * weapon pictures follow, and each picture is written by save. run must come first, because it
 * sets m_errors, which readEntries and save push into; m_written counts only successful writes.
 * renderSet is the shared path for window pages: it copies the background, clips to the window
 * shape, calls a before hook, paints the entries, calls an after hook, and saves once per state.
 * Style faults or an incomplete main layout stop the pass; later failures are collected while it
 * goes on.
 */
#include "skin_generator.h"

#include <QImageWriter>

#include "entry_painter.h"
#include "mouse_drawing.h"
#include "popup_painter.h"
#include "skin/layout_reader.h"
#include "skin/skin_layout.h"
#include "weapon_painter.h"
#include "window_painter.h"

namespace gm::skingen {

namespace {

// The language value handed to layoutFilePath for every layout read.
constexpr std::int32_t kChinese = 0;

// The first vector is taken by value, so it can be appended to and returned without touching the
// caller's vector.
std::vector<SkinEntry> concat(std::vector<SkinEntry> a, const std::vector<SkinEntry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// The style file is read once here. m_errors stays null until run sets it.
SkinGenerator::SkinGenerator(std::filesystem::path layoutFolder, std::filesystem::path styleFile,
                             std::filesystem::path outFolder)
    : m_layouts(std::move(layoutFolder)), m_out(std::move(outFolder)),
      m_style(SkinStyle::load(styleFile)) {}

// The callback given to ReadLayoutEntry sets missing. The entry being read when that happens is
// still pushed, and the loop ends after it, so the result can be shorter than last - first + 1.
// Negative widths and heights become 0. Role and param are trimmed, and the caption is kept as
// read. One error is pushed per call, through m_errors, so this needs run to have set it.
std::vector<SkinEntry> SkinGenerator::readEntries(std::string_view layout, std::u16string_view section,
                                                  int first, int last) {
    const std::filesystem::path file = layoutFilePath(m_layouts, kChinese, layout);
    std::vector<SkinEntry> entries;
    bool missing = false;
    for (int i = first; i <= last && !missing; ++i) {
        const SkinButton button = SkinButton::fromFields(
            ReadLayoutEntry(file, section, i, [&] { missing = true; }));
        SkinEntry entry;
        entry.index = i;
        entry.role = QString::fromStdU16String(button.label).trimmed();
        entry.rect = QRect(button.left, button.top, std::max(0, button.width), std::max(0, button.height));
        entry.caption = QString::fromStdU16String(button.caption);
        entry.param = QString::fromStdU16String(button.rest).trimmed();
        entries.push_back(entry);
    }
    if (missing) m_errors->push_back("missing layout file " + file.string());
    return entries;
}

// Reads a single key through readEntries, so a missing file is reported the same way as for a
// range.
QRect SkinGenerator::readRect(std::string_view layout, std::u16string_view section, int key) {
    const std::vector<SkinEntry> entries = readEntries(layout, section, key, key);
    return entries.empty() ? QRect() : entries.front().rect;
}

// A ".jpg" name is written as JPEG at quality 95 after conversion to RGB32, since JPEG holds no
// alpha. Any other name is written as PNG and keeps transparency, as the badge and marker need.
// Folder creation errors are swallowed into ec; a write that then fails is reported instead. For
// example, "Gun/3.jpg" creates the Gun folder.
void SkinGenerator::save(const QImage& image, const std::string& name) {
    const std::filesystem::path path = m_out / name;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const bool jpeg = path.extension() == ".jpg";
    QImageWriter writer(QString::fromStdString(path.string()), jpeg ? "jpg" : "png");
    if (jpeg) writer.setQuality(95);
    const QImage out = jpeg ? image.convertToFormat(QImage::Format_RGB32) : image;
    if (!writer.write(out)) {
        m_errors->push_back("cannot write " + path.string() + ": " + writer.errorString().toStdString());
        return;
    }
    ++m_written;
}

void SkinGenerator::renderSet(const std::string& prefix, const std::string& shape,
                              const std::vector<SkinEntry>& entries, const Extra& before,
                              const Extra& after, bool withDown, bool withMask, QImage* normalOut) {
    // One background is made per set and copied for each state, so the states never draw over each
    // other.
    const WindowPainter window(m_style, m_style.window(shape));
    const EntryPainter painter(m_style);
    const QImage background = window.background(m_style.panels(prefix));
    const PaintState states[] = {PaintState::Normal, PaintState::Over, PaintState::Down};
    const char* const suffixes[] = {"_normal.jpg", "_over.jpg", "_down.jpg"};
    // States and suffixes are matched by position: two pictures without Down, three with it.
    for (int s = 0; s < (withDown ? 3 : 2); ++s) {
        QImage image = background.copy();
        {
            QPainter p(&image);
            // The clip keeps the hooks and the entries inside the window's shape.
            p.setClipPath(window.shapePath());
            if (before) before(p, states[s]);
            for (const SkinEntry& entry : entries) {
                // These areas are drawn by the main page's before hook instead.
                if (entry.role == u"mousearea") continue;  // part of the mouse drawing
                painter.paint(p, entry, states[s]);
            }
            if (after) after(p, states[s]);
        }
        // The painter's scope has closed by here, so both the copy and the file hold the finished
        // drawing.
        if (s == 0 && normalOut != nullptr) *normalOut = image;
        save(image, prefix + suffixes[s]);
    }
    if (withMask) save(window.mask(), prefix + "_mask.jpg");
}

bool SkinGenerator::run(std::vector<std::string>& errors) {
    m_errors = &errors;
    // All style checks run before anything is written and are reported together. Each window needs
    // a size, both menus need sizes, and there must be a badge size, a weapon size and at least
    // one weapon.
    for (const char* window : {"main", "warning", "keyset", "gun"}) {
        if (m_style.window(window).size.isEmpty()) errors.push_back(std::string("style: no size of window.") + window);
    }
    if (m_style.menuSize("menu1").isEmpty() || m_style.menuSize("menu").isEmpty()) errors.push_back("style: no menu sizes");
    if (m_style.badgeSize().isEmpty()) errors.push_back("style: no badge size");
    if (m_style.weaponSize().isEmpty() || m_style.weapons().empty()) errors.push_back("style: no weapons");
    if (!errors.empty()) return false;
    const EntryPainter painter(m_style);

    // The common bar of the main window is on every page's pictures.
    const std::vector<SkinEntry> mainEntries =
        concat(readEntries("skin_main", u"BUTTONPOS", 0, 49), readEntries("skin_main", u"BtnExpand", 50, 50));
    // Only readEntries can have added errors since the previous check. An incomplete main layout
    // would break the bar slice and entryAt below, which index up to position 43 of the 51
    // entries.
    if (!errors.empty()) return false;
    // The first 20 main entries form the common bar that is prepended to the other main-shaped
    // pages.
    const std::vector<SkinEntry> bar(mainEntries.begin(), mainEntries.begin() + 20);

    const MouseDrawing mouse(m_style, m_style.mouseBody());
    // The vector position is used as the entry index. This holds because the main reads start at 0
    // with no gaps.
    auto entryAt = [&](int index) -> const SkinEntry& { return mainEntries[static_cast<std::size_t>(index)]; };
    // The before hook draws the mouse body and then each mousearea entry in the current state,
    // under the other entries. The after hook joins slot 20+s to area 35+s for nine pairs, so s =
    // 0 links entries 20 and 35, but only when both have the expected roles.
    renderSet(
        "main", "main", mainEntries,
        [&](QPainter& p, PaintState state) {
            mouse.paintBody(p);
            for (const SkinEntry& e : mainEntries) {
                if (e.role == u"mousearea") mouse.paintPart(p, e, state);
            }
        },
        [&](QPainter& p, PaintState) {
            for (int s = 0; s < 9; ++s) {
                const SkinEntry& slot = entryAt(20 + s);
                const SkinEntry& area = entryAt(35 + s);
                if (slot.role == u"slot" && area.role == u"mousearea") mouse.paintLeader(p, slot.rect, area.rect);
            }
        },
        true, true);

    renderSet("advanced", "main", concat(bar, readEntries("skin_advance", u"BUTTONPOS", 0, 137)), {}, {}, true, false);

    // EDIT keys 0..2 and MACRODISPLAY keys 1..3 give six frames, painted under the macro page's
    // entries in every state.
    std::vector<QRect> macroChildren;
    for (int key = 0; key <= 2; ++key) macroChildren.push_back(readRect("skin_mac", u"EDIT", key));
    for (int key = 1; key <= 3; ++key) macroChildren.push_back(readRect("skin_mac", u"MACRODISPLAY", key));
    renderSet(
        "mac", "main", concat(bar, readEntries("skin_mac", u"BUTTONPOS", 0, 19)),
        [&](QPainter& p, PaintState) {
            for (const QRect& r : macroChildren) painter.paintChildFrame(p, r);
        },
        {}, true, false);

    QImage lightingNormal;
    renderSet("led", "main", concat(bar, readEntries("skin_color", u"BUTTONPOS", 0, 102)), {}, {}, true, false,
              &lightingNormal);
    if (!lightingNormal.isNull()) {
        // Greyed-out controls: the page at rest, dimmed and hatched.
        QImage greyed = lightingNormal.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
        QPainter p(&greyed);
        p.fillRect(greyed.rect(), QColor(8, 10, 13, 150));
        p.setPen(QPen(QColor(255, 255, 255, 14), 2));
        // The 45° hatch lines are 10 pixels apart. Starting x at minus the height makes the first
        // line run from (-h, h) to (0, 0), so the bottom-left corner is covered too.
        for (int x = -greyed.height(); x < greyed.width(); x += 10) p.drawLine(x, greyed.height(), x + greyed.height(), 0);
        p.end();
        save(greyed, "led_null.jpg");
    }

    renderSet("warning", "warning", readEntries("LBWarning", u"BUTTONPOS", 0, 2),
              [&](QPainter& p, PaintState) {
                  // A warning sign above the text.
                  p.setRenderHint(QPainter::Antialiasing);
                  // The sign is centred across the warning window at y 34. Example: a width of 300
                  // puts its tip at (150,18) and its base at y 48 from x 132 to 168. The two
                  // rectangles below form an exclamation mark: a bar from y 28 to 39 and a dot
                  // from y 42.
                  const QPointF c(m_style.window("warning").size.width() / 2.0, 34);
                  QPolygonF sign({QPointF(c.x(), c.y() - 16), QPointF(c.x() + 18, c.y() + 14), QPointF(c.x() - 18, c.y() + 14)});
                  p.setPen(QPen(QColor(255, 186, 40), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                  p.setBrush(QColor(255, 186, 40, 40));
                  p.drawPolygon(sign);
                  p.fillRect(QRectF(c.x() - 1.25, c.y() - 6, 2.5, 11), QColor(255, 186, 40));
                  p.fillRect(QRectF(c.x() - 1.25, c.y() + 8, 2.5, 2.5), QColor(255, 186, 40));
              },
              {}, true, true);

    renderSet("keyset", "keyset", readEntries("skin_keyset", u"BUTTONPOS", 0, 3), {}, {}, true, true);

    std::vector<QRect> gunEdits;
    // The three EDIT frames are painted under the gun page's entries, as on the macro page.
    for (int key = 0; key <= 2; ++key) gunEdits.push_back(readRect("skin_gun", u"EDIT", key));
    renderSet(
        "gun", "gun", readEntries("skin_gun", u"BUTTONPOS", 0, 13),
        [&](QPainter& p, PaintState) {
            for (const QRect& r : gunEdits) painter.paintChildFrame(p, r);
        },
        {}, true, true);

    const PopupPainter popups(m_style);
    const PaintState states[] = {PaintState::Normal, PaintState::Over, PaintState::Down};
    const char* const suffixes[] = {"_normal.jpg", "_over.jpg", "_down.jpg"};
    const QSize menu1 = m_style.menuSize("menu1");
    const QSize menu = m_style.menuSize("menu");
    // For each state, the picture set holds the 13-row function menu, whose rows are one fifteenth
    // of the menu1 height, the list menu, and the macro group menu. The last two share the "menu"
    // size.
    for (int s = 0; s < 3; ++s) {
        save(popups.functionMenu(menu1, 13, menu1.height() / 15, states[s]), std::string("menu1") + suffixes[s]);
        save(popups.listMenu(menu, states[s]), std::string("menu") + suffixes[s]);
        save(popups.groupMenu(menu, states[s]), std::string("Macro_menu") + suffixes[s]);
    }
    save(PopupPainter::solidMask(menu1), "menu1_mask.jpg");
    save(PopupPainter::solidMask(menu), "menu_mask.jpg");
    // The badge is drawn with the same size in both languages; only the text differs.
    save(popups.macroBadge(m_style.badgeSize(), m_style.badgeText(false)), "zhi_cn.png");
    save(popups.macroBadge(m_style.badgeSize(), m_style.badgeText(true)), "zhi_en.png");
    save(popups.dpiMarker(), "moveRect.png");

    const WeaponPainter weapons(m_style);
    // Weapons are numbered from 1 in style order. The number appears both in the file name and on
    // the picture.
    for (std::size_t i = 0; i < m_style.weapons().size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        save(weapons.paint(m_style.weaponSize(), m_style.weapons()[i], number),
             "Gun/" + std::to_string(number) + ".jpg");
    }
    // True only if no error was collected during the run, including missing later layouts and
    // failed writes.
    return errors.empty();
}

}  // namespace gm::skingen
