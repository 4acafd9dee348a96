#pragma once
// Internal to Graphics: how the canvas renders a TextLayout through Pango. Cairo and Pango stay
// out of this header. Free functions, any thread (one cairo context per thread).
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Text.h>

typedef struct _cairo cairo_t;

namespace platform::ui::detail {

/// Draws `layout` with the top-left corner of its text box at `origin` (user space of `cr`).
void renderTextLayout(const TextLayout& layout, cairo_t* cr, Point origin);
/// A box (user space) that holds every painted pixel of the layout at `origin`, outlines and
/// overhanging glyphs included.
Rect textInkBounds(const TextLayout& layout, Point origin);

}  // namespace platform::ui::detail
