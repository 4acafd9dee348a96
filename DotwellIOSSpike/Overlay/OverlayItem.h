#pragma once
// What the panel slot shows, and what the slot's root tells the item views it hosts.
//
// `OverlayItem`: a new random id per presentation (the identity of the shown view, so a new item
// is built afresh even when it shows the same kind of view), whether it swallows every touch of
// the screen, and the view. Plain value.
//
// The environment value set by the panel host root on the item's view: `OverlayItemIdKey` (the
// id of the item the view belongs to: timers and delayed closes dismiss only that item).
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <optional>

namespace dotwell {

struct OverlayItem {
  platform::Uuid id;
  bool blocksInput = true;
  platform::ui::decl::AnyView content;

  /// An item with a new random id.
  static OverlayItem make(bool blocksInput, platform::ui::decl::AnyView content) {
    return {platform::Uuid::random(), blocksInput, std::move(content)};
  }
};

struct OverlayItemIdKey {
  using Value = std::optional<platform::Uuid>;
  static Value defaultValue() { return std::nullopt; }
};

/// Black at `opacity` over the whole screen, past the safe area: the dimmed backdrop of the
/// slot's panels.
platform::ui::decl::AnyView screenBackdrop(double opacity);

}  // namespace dotwell
