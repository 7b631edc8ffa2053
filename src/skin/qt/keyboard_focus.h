#pragma once

#include <optional>

#include <QPainter>

#include "skin/page_keyboard.h"
#include "skin/skin_layout.h"

namespace gm {

// The key of the skinned windows' keyboard walk, if it is one (none with Ctrl, Alt or
// Meta held).
std::optional<PageKey> pageKeyOf(int key, Qt::KeyboardModifiers modifiers);

// The focus ring of a drawn control: the hover colour of the captions, one pixel inside
// the control's rectangle.
void drawFocusRing(QPainter& painter, const SkinRect& rect);
QRgb focusRingColour();

}  // namespace gm
