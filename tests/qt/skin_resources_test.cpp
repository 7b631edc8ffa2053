/*
 * Checks that a mask image turns into the right window shape, and that pictures are named and
 * loaded correctly. windowRegionOf turns a mask into a WindowRegion of runs, which is compared
 * with referenceRegion, a QRegion built by a slow XOR of one pixel at a time. BuildWindowRegion
 * adds per-page redraw regions that leave out their layout's edit and display rectangles.
 * PictureFor maps a page and a state to a file name, and PictureCache is checked through
 * decodeCount for how often it decodes a file.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "qt/shell_test_support.h"
#include "skin/picture_names.h"
#include "skin/qt/picture_cache.h"
#include "skin/qt/window_regions.h"
#include "skin/window_region.h"

namespace gm::test {
namespace {

// RGB32 has no alpha, so each pixel is read by its three colour channels alone.
QImage maskOf(int width, int height, QRgb fill) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The region the platform builds: the rectangle, each cut-out pixel XOR-ed away.
QRegion referenceRegion(const QImage& mask) {
    // Starts from the full rectangle; each pixel is visited once, so the XOR only ever removes a
    // pixel and never adds it back.
    QRegion region(0, 0, mask.width(), mask.height());
    for (int x = 0; x < mask.width(); ++x) {
        for (int y = 0; y < mask.height(); ++y) {
            const QColor c = mask.pixelColor(x, y);
            // The test is strict and applies to all three channels: (101,101,101) is cut, but
            // (100,255,255) is kept because red is not above 100.
            if (c.red() > 100 && c.green() > 100 && c.blue() > 100) {
                region = region.xored(QRegion(x, y, 1, 1));
            }
        }
    }
    return region;
}

TEST(WindowRegionTest, CutsOutOnlyPixelsWithEveryChannelAbove100) {
    struct Case {
        QRgb pixel;
        bool kept;
    };
    const Case cases[] = {
        {qRgb(101, 101, 101), false}, {qRgb(100, 255, 255), true}, {qRgb(255, 100, 255), true},
        {qRgb(255, 255, 100), true},  {qRgb(255, 255, 255), false}, {qRgb(0, 0, 0), true},
    };
    for (const Case& c : cases) {
        // A black 3×3 mask makes the centre the only candidate for a cut, so the corner (0,0) must
        // always stay in the region.
        QImage mask = maskOf(3, 3, qRgb(0, 0, 0));
        mask.setPixel(1, 1, c.pixel);
        const QRegion region = toQRegion(windowRegionOf(mask));
        EXPECT_EQ(region.contains(QPoint(1, 1)), c.kept) << std::hex << c.pixel;
        EXPECT_TRUE(region.contains(QPoint(0, 0)));
        EXPECT_EQ(region, referenceRegion(mask));
    }
}

TEST(WindowRegionTest, RunsGiveTheSamePixelsAsSinglePixelExclusiveOr) {
    // A fixed seed keeps the mask the same on every run.
    std::mt19937 random(7);
    QImage mask = maskOf(61, 47, qRgb(0, 0, 0));
    // Rows repeat in blocks, so that bands of several rows are merged.
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const int row = y / 5;
            // Whether a pixel is cut depends on its column, its five-row block and a random jitter
            // of 0 to 2. Cut pixels are grey 200, above the threshold; the others have red 20 and
            // green 90, below it.
            const bool cut = ((x * 7 + row * 13 + static_cast<int>(random() % 3)) % 5) == 0;
            mask.setPixel(x, y, cut ? qRgb(200, 200, 200) : qRgb(20, 90, 120));
        }
    }
    const WindowRegion runs = windowRegionOf(mask);
    const QRegion expected = referenceRegion(mask);
    EXPECT_EQ(toQRegion(runs), expected);
    std::int64_t kept = 0;
    // QRegion's rectangles do not overlap, so the sum of their areas is the number of kept pixels.
    for (const QRect& r : expected) kept += static_cast<std::int64_t>(r.width()) * r.height();
    EXPECT_EQ(runs.pixelCount(), kept);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // ASSERT stops at the first pixel that differs, rather than reporting every one of the
            // 61×47 pixels.
            ASSERT_EQ(runs.contains(x, y), expected.contains(QPoint(x, y))) << x << "," << y;
        }
    }
}

TEST(WindowRegionTest, EmptyOrBrokenMasksGiveNoRegion) {
    // A null buffer, a stride of 2 below a width of 4, and a null image each give no rectangles;
    // fullRect(5, 4) covers 5×4 = 20 pixels.
    EXPECT_TRUE(WindowRegion::fromMask(nullptr, 10, 10, 10).rects().empty());
    const std::uint32_t pixels[4] = {};
    EXPECT_TRUE(WindowRegion::fromMask(pixels, 4, 1, 2).rects().empty());  // stride < width
    EXPECT_TRUE(windowRegionOf(QImage()).rects().empty());
    EXPECT_EQ(WindowRegion::fullRect(5, 4).pixelCount(), 20);
}

TEST(WindowRegionTest, RedrawRegionsLeaveOutTheEditAndListRectangles) {
    qtApp();
    QImage mask = maskOf(200, 100, qRgb(0, 0, 0));
    // White pixels at columns 190 to 199 of row 0 are cut, so (195, 0) must fall outside the
    // window.
    for (int x = 190; x < 200; ++x) mask.setPixel(x, 0, qRgb(255, 255, 255));  // a cut corner
    MainLayouts layouts;
    // The default-constructed SkinRect entries sit between real rectangles; only (10,10)-(30,20)
    // and (40,10)-(60,20) must be left out of the main page.
    layouts.main.editRects = {SkinRect{10, 10, 30, 20}, {}, {}, SkinRect{40, 10, 60, 20}};
    layouts.macro.editRects = {SkinRect{0, 50, 10, 60}, SkinRect{20, 50, 30, 60}, SkinRect{40, 50, 50, 60}};
    layouts.macro.displayRects = {SkinRect{}, SkinRect{60, 50, 70, 60}, SkinRect{80, 50, 90, 60},
                                  SkinRect{100, 50, 110, 60}};
    // With a mask present the size comes from the mask (200×100), not from the QSize(1, 1) passed
    // here.
    const WindowRegions regions = BuildWindowRegion(mask, layouts, QSize(1, 1));
    EXPECT_EQ(regions.size, QSize(200, 100));
    EXPECT_FALSE(regions.window.contains(QPoint(195, 0)));
    EXPECT_TRUE(regions.window.contains(QPoint(15, 15)));
    EXPECT_FALSE(regions.mainPage.contains(QPoint(15, 15)));
    EXPECT_FALSE(regions.mainPage.contains(QPoint(45, 15)));
    EXPECT_TRUE(regions.mainPage.contains(QPoint(5, 55)));
    // Each page leaves out only the rectangles of its own layout: the macro rectangles at y = 55
    // are missing from macroPage but kept in mainPage.
    for (int x : {5, 25, 45, 65, 85, 105}) {
        EXPECT_FALSE(regions.macroPage.contains(QPoint(x, 55))) << x;
        EXPECT_TRUE(regions.mainPage.contains(QPoint(x, 55))) << x;
    }
    EXPECT_TRUE(regions.macroPage.contains(QPoint(15, 15)));

    // Without a mask the window is the fallback rectangle, unshaped.
    const WindowRegions fallback = BuildWindowRegion(QImage(), layouts, QSize(300, 200));
    EXPECT_FALSE(fallback.fromMask);
    EXPECT_EQ(fallback.size, QSize(300, 200));
    EXPECT_TRUE(fallback.window.contains(QPoint(299, 199)));
}

TEST(PictureNamesTest, EachPageHasItsThreePictures) {
    EXPECT_EQ(PictureFor(kPageMain, PictureState::Normal), "main_normal.jpg");
    EXPECT_EQ(PictureFor(kPageAdvanced, PictureState::Over), "advanced_over.jpg");
    EXPECT_EQ(PictureFor(kPageMacro, PictureState::Down), "mac_down.jpg");
    EXPECT_EQ(PictureFor(kPageLighting, PictureState::Normal), "led_normal.jpg");
    // Page numbers 4 and -1 give empty names.
    EXPECT_TRUE(PictureFor(4, PictureState::Normal).empty());
    EXPECT_TRUE(PictureFor(-1, PictureState::Down).empty());
}

TEST(PictureCacheTest, MissingAndUndecodableFilesGiveNullPicturesUntilTheyAreFixed) {
    qtApp();
    TempDir dir;
    PictureCache cache;
    const auto file = dir / "p.png";
    // A missing file gives a null picture without any decode attempt, so the count stays at 0.
    EXPECT_TRUE(cache.picture(file).isNull());
    EXPECT_EQ(cache.decodeCount(), 0u);
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    EXPECT_TRUE(cache.picture(file).isNull());
    // The second request for the same undecodable file does not decode again; the count stays at
    // 1.
    EXPECT_TRUE(cache.picture(file).isNull());
    EXPECT_EQ(cache.decodeCount(), 1u);
    QImage png(4, 3, QImage::Format_ARGB32);
    png.fill(qRgba(255, 0, 0, 128));
    // The PNG is saved beside the file and renamed over it, so the path switches to the new
    // content in one step; the next request decodes again, and the count becomes 2.
    ASSERT_TRUE(png.save(QString::fromStdString(file.string() + ".new"), "PNG"));
    std::filesystem::rename(file.string() + ".new", file);
    const QImage& loaded = cache.picture(file);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(4, 3));
    // A PNG saved as ARGB32 comes back as premultiplied ARGB32.
    EXPECT_EQ(loaded.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(cache.decodeCount(), 2u);
}

}  // namespace
}  // namespace gm::test
