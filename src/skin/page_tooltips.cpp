/*
 * Picks the tooltip for a pointer rest, trying in order an icon-only bar button's name, the full
 * name of a main-page slot whose caption is shortened, and any plan caption measured wider than
 * its box. Hover comes from the state, so the caller moves it to the point first; the first
 * too-wide caption in plan order wins.
 */
#include "skin/page_tooltips.h"

#include "config/slot_caption.h"
#include "config/ui_language.h"
#include "skin/page_rules.h"

namespace gm {

namespace {

constexpr std::int32_t kFirstSlotEntry = 20;

std::u16string iconButtonTip(std::int32_t entry, bool english) {
    switch (entry) {
    case 0: return std::u16string(english ? kTipMinimiseEn : kTipMinimiseCn);
    case 1: return std::u16string(english ? kTipExitEn : kTipExitCn);
    case 2: return std::u16string(english ? kTipTrayEn : kTipTrayCn);
    default: return {};
    }
}

}  // namespace

std::u16string pageTooltip(const PageViewState& state, const PageModel& model, const PagePaintPlan& plan,
                           std::int32_t x, std::int32_t y,
                           const std::function<int(std::u16string_view)>& textWidth) {
    const bool english = isEnglish(model.language());
    const std::int32_t bar = state.hoverMain;
    // A bar button 0..2 that has a caption is not icon-only and falls through to the later checks.
    if (model.layouts != nullptr && bar >= 0 && bar <= 2 && model.layouts->main.button(bar).caption.empty()) {
        return iconButtonTip(bar, english);
    }
    if (state.currentPage == kPageMain && model.record != nullptr && bar >= kFirstSlotEntry &&
        bar < kFirstSlotEntry + model.keyCount()) {
        const ButtonAssignment assignment =
            model.record->assignment(profileIndex(model.profile()), bar - kFirstSlotEntry);
        const std::u16string full = slotFullName(assignment, model.language(), model.captionNames());
        // A caption equal to the full name hides nothing, so the plan's captions are tried
        // instead.
        if (full != slotCaption(assignment, model.language(), model.captionNames())) {
            return full;
        }
    }
    for (const PaintOp& op : plan.ops) {
        const auto* text = std::get_if<PaintText>(&op);
        if (text == nullptr || !text->box.contains(x, y)) {
            continue;
        }
        std::int32_t room = text->box.width();
        if (text->placement == CaptionPlacement::CentredNarrow) {
            // Centred narrow captions lose 30 pixels of room: in a 100-pixel box an 80-pixel text
            // (80 > 70) gets its tooltip.
            room -= 30;
        }
        if (textWidth && textWidth(text->text) > room) {
            return text->text;
        }
    }
    return {};
}

}  // namespace gm
