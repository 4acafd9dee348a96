#pragma once
// `AIPendingCell`: the square tile of a generation that is still running (its shimmer grid) or
// has failed (a warning, a short message, a close button in the top-left corner that dismisses
// it and a retry button along the bottom). A finished generation leaves the pending list, so
// the cell has no finished state. Lengths are design lengths times the environment's design
// scale; the tile is as wide as its column and as high as wide.
//
// Built and used on the main loop.
#include <Content/AIGenerationModel.h>
#include <Overlay/LayoutScale.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

struct AIPendingCell : platform::ui::decl::View<AIPendingCell> {
  AIGenerationModel::PendingGen gen;
  std::function<void()> onRetry;
  std::function<void()> onDelete;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  AIPendingCell(AIGenerationModel::PendingGen gen, std::function<void()> onRetry, std::function<void()> onDelete)
      : gen(std::move(gen)), onRetry(std::move(onRetry)), onDelete(std::move(onDelete)) {}
  platform::ui::decl::AnyView body() const;

  /// The failure card in a `w` × `h` inner area.
  platform::ui::decl::AnyView failedContent(double w, double h) const;
  platform::ui::decl::AnyView closeIcon() const;

  /// The retry button's width, label height and centre on a card of width w and height h.
  struct RetryPlacement {
    double width, height, centerX, centerY;
  };
  static RetryPlacement retryPlacement(double w, double h, double ds);
};

}  // namespace dotwell
