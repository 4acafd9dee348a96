#pragma once
// `GameColorPalette`: the strip of numbered colour swatches at the bottom of the game screen. It
// lists the colours that still have cells to paint, marks the selected one, shows each colour's
// progress as a ring, reports every swatch's frame (SwatchFrameKey, SwatchGlobalFrameKey) and
// scrolls the selected swatch to the middle whenever the selection changes, whoever changed it.
// A tap selects the colour (`selectPaletteSwatch`).
//
// Descriptions are built and used on the main loop.
#include <Game/GameContent.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>

namespace dotwell {

/// The swatch tap: light haptic, auto-select off, select n, a hint, and the first-drawing
/// tutorial's step from 1 to 2.
void selectPaletteSwatch(GameContent& content, std::int64_t n);

struct GameColorSwatch : platform::ui::decl::View<GameColorSwatch> {
  std::shared_ptr<GameContent> content;
  std::int64_t number = 0;
  double size = 0;
  bool pad = false;

  GameColorSwatch(std::shared_ptr<GameContent> content, std::int64_t number, double size, bool pad)
      : content(std::move(content)), number(number), size(size), pad(pad) {}
  platform::ui::decl::AnyView body() const;
};

struct GameColorPalette : platform::ui::decl::View<GameColorPalette> {
  std::shared_ptr<GameContent> content;
  platform::ui::decl::State<platform::ui::Point> offset{platform::ui::Point{0, 0}};

  explicit GameColorPalette(std::shared_ptr<GameContent> content) : content(std::move(content)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
