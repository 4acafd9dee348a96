#pragma once
// The system colours the admin panel's rows are drawn in.
#include <Platform/UI/Graphics/Color.h>

namespace dotwell::admin::style {

inline platform::ui::Color label() { return platform::ui::Color::black(); }
inline platform::ui::Color secondaryLabel() { return platform::ui::Color::rgb(60, 60, 67, 0.6); }
inline platform::ui::Color tertiaryLabel() { return platform::ui::Color::rgb(60, 60, 67, 0.3); }
inline platform::ui::Color systemBlue() { return platform::ui::Color::rgb(0, 122, 255); }

}  // namespace dotwell::admin::style
