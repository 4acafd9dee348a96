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

/// One swatch, with what it shows read from the board when it is described: a painted cell
/// rebuilds the strip, and only the swatch whose look changed is built and drawn again.
struct GameColorSwatch : platform::ui::decl::View<GameColorSwatch> {
  static constexpr bool kBodyFollowsValue = true;

  /// What the swatch shows of its colour.
  struct Look {
    bool selected = false;
    double progress = 0;
    platform::ui::Color disc, ring, mark;
    friend bool operator==(const Look&, const Look&) = default;
  };

  std::shared_ptr<GameContent> content;
  std::int64_t number = 0;
  double size = 0;
  bool pad = false;
  Look look;

  GameColorSwatch(std::shared_ptr<GameContent> content, std::int64_t number, double size, bool pad);
  platform::ui::decl::AnyView body() const;
  friend bool operator==(const GameColorSwatch& a, const GameColorSwatch& b) {
    return a.content == b.content && a.number == b.number && a.size == b.size && a.pad == b.pad && a.look == b.look;
  }
};

struct GameColorPalette : platform::ui::decl::View<GameColorPalette> {
  std::shared_ptr<GameContent> content;
  platform::ui::decl::State<platform::ui::Point> offset{platform::ui::Point{0, 0}};

  explicit GameColorPalette(std::shared_ptr<GameContent> content) : content(std::move(content)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
