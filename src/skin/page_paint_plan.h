#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "config/config_record.h"
#include "skin/page_actions.h"
#include "skin/page_model.h"
#include "skin/page_view_state.h"
#include "skin/skin_layout.h"

namespace gm {

// The whole-window pictures a paint copies from onto the page's picture at rest.
enum class PagePicture { Over, Down, LedNull };

// Copy of one rectangle, at the same place, from a whole-window picture.
struct PaintCopy {
    PagePicture source = PagePicture::Over;
    SkinRect rect;
    friend bool operator==(const PaintCopy&, const PaintCopy&) = default;
};

// A picture with transparency drawn in its own size at (x, y).
struct PaintImage {
    std::string_view file;  // in the skin folder
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PaintImage&, const PaintImage&) = default;
};

// How a caption sits in its rectangle.
enum class CaptionPlacement {
    Centred,
    CentredNarrow,   // centred as if the rectangle were 30 pixels narrower
    CentredLeft3,    // 3 pixels left of centre
    LeftPlus2,       // 2 pixels right of the left edge, centred vertically
};

struct PaintText {
    std::u16string text;
    SkinRect box;
    Colour colour = 0x00FFFFFF;  // 0x00BBGGRR
    CaptionPlacement placement = CaptionPlacement::Centred;
    friend bool operator==(const PaintText&, const PaintText&) = default;
};

using PaintOp = std::variant<PaintCopy, PaintImage, PaintText>;

inline constexpr Colour kCaptionWhite = 0x00FFFFFF;
inline constexpr Colour kCaptionHover = 0x00F6FF01;
inline constexpr Colour kCpiGrey = 0x00595959;
inline constexpr Colour kCpiCurrent = 0x00FFBC07;
inline constexpr Colour kRecordStopRed = 0x000000FF;

// The caption of a DPI level's toggle while the level is off.
inline constexpr std::u16string_view kDpiLevelOffEn = u"Off";
inline constexpr std::u16string_view kDpiLevelOffCn = u"关闭";

inline constexpr std::int32_t kZhiX = 378;
inline constexpr std::int32_t kZhiY = 535;

// One paint of a page: the page's pictures and, in order, what goes onto the picture at
// rest. Texts come last; the painter measures them and places them with captionOrigin.
struct PagePaintPlan {
    std::uint8_t page = kPageMain;
    std::vector<PaintOp> ops;
};

// The lighting-page areas a mode does not use, greyed out from "led_null.jpg".
std::span<const std::int32_t> greyedLightingEntries(std::uint8_t ledType);

PagePaintPlan buildPagePaintPlan(const PageViewState& state, const PageModel& model,
                                 const MacroPageStatus& macro);

// The top-left corner of a measured caption, or nothing when it is not drawn (neither
// coordinate above 0, which leaves out the captions of missing entries).
std::optional<std::pair<std::int32_t, std::int32_t>> captionOrigin(const PaintText& text,
                                                                  std::int32_t textWidth,
                                                                  std::int32_t textHeight);

}  // namespace gm
