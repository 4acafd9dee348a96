#pragma once
// The colours the create tab's screens share (sRGB, opaque).
#include <Theme/Palette.h>

#include <Platform/UI/Graphics/Color.h>

namespace dotwell::create_palette {

/// Texts: dark grey #4B4B4B.
inline const platform::ui::Color text = platform::ui::Color::rgb(75, 75, 75);
/// Lines, lips and tracks: #E5E5E5.
inline const platform::ui::Color line = platform::ui::Color::rgb(229, 229, 229);
/// Fields: #F7F7F7.
inline const platform::ui::Color field = platform::ui::Color::rgb(247, 247, 247);
/// The accent: #1CB0F6.
inline const platform::ui::Color blue = palette::blue();

}  // namespace dotwell::create_palette
