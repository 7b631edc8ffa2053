#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "skin/page_model.h"
#include "skin/page_paint_plan.h"
#include "skin/page_view_state.h"

namespace gm {

// Tooltips of the bar's buttons that show only an icon.
inline constexpr std::u16string_view kTipMinimiseEn = u"Minimize";
inline constexpr std::u16string_view kTipMinimiseCn = u"最小化";
inline constexpr std::u16string_view kTipExitEn = u"Exit";
inline constexpr std::u16string_view kTipExitCn = u"退出";
inline constexpr std::u16string_view kTipTrayEn = u"Close to the notification area";
inline constexpr std::u16string_view kTipTrayCn = u"关闭到通知区域";

// What the pointer's rest at (x, y) explains, with the state's hover fields already taken
// at that point: the name of an icon-only bar button (minimise, exit, close to the
// notification area: bar entries 0-2 without a caption), the whole name of a button slot
// whose caption is cut, or a caption of the plan wider than its rectangle (textWidth
// measures in the interface font). Empty when there is nothing to explain.
std::u16string pageTooltip(const PageViewState& state, const PageModel& model, const PagePaintPlan& plan,
                           std::int32_t x, std::int32_t y,
                           const std::function<int(std::u16string_view)>& textWidth);

}  // namespace gm
