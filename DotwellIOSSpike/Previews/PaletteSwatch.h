#pragma once
// `PaletteSwatch`: one colour of the pixel editor's palette strip (and of the colour picker's
// merge row): a colour disc with a thin grey outline, a blue ring around it while selected (the
// swatch then 10 points wider), and, while cells use the colour, their count in small faint
// letters, dark on light colours and white on dark ones. A button with the 3D buttons' press
// (click, default tap, the disc sinking 2 points while held).
//
// Built and used on the main loop; the text and lightness rules are pure functions.
#include <Editor/Engine/RGBA32.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <string>

namespace dotwell {

struct PaletteSwatch : platform::ui::decl::View<PaletteSwatch> {
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  RGBA32 color;
  bool selected = false;
  std::int64_t usageCount = 0;
  std::function<void()> action;

  PaletteSwatch(RGBA32 color, bool selected, std::int64_t usageCount, std::function<void()> action)
      : color(color), selected(selected), usageCount(usageCount), action(std::move(action)) {}

  /// The count as the swatch writes it: nothing below 1, the digits up to 999, then thousands
  /// with one decimal ("1k", "2.5k", "9.9k") and whole from ten thousand on ("10k", "11k").
  static std::string countText(std::int64_t count);
  /// Whether the count is written dark: luma (0.299 r + 0.587 g + 0.114 b) / 255 above 0.55.
  static bool isLight(const RGBA32& color);

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
