#pragma once
// The small views around the catalog grid: the category pill and its icon, the appearance
// modifier every tile carries (fade in once, report every appearance), the completion-time badge
// with its pie wedge, and the effort level behind it.
//
// The effort cache keys on the drawing id plus a digest of its colours and matrix, so a drawing
// that changes under the same id is measured again.
//
// Views are built and used on the main loop.
#include <BoardModel/DrawingRaw.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// The icon asset of a category's pill; none for For You.
std::optional<std::string> categoryIconName(const std::string& categoryId);

struct CompletionEffort {
  platform::ui::Color color;
  double fraction = 0;
};
/// The effort level of a drawing: colour and pie fraction from its number of foreground cells.
CompletionEffort completionEffort(const DrawingRaw& drawing);

struct CategoryPill : platform::ui::decl::View<CategoryPill> {
  std::string label;
  std::optional<std::string> icon;
  bool selected = false;
  std::function<void()> action;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  CategoryPill(std::string label, std::optional<std::string> icon, bool selected, std::function<void()> action)
      : label(std::move(label)), icon(std::move(icon)), selected(selected), action(std::move(action)) {}
  platform::ui::decl::AnyView body() const;
};

/// Fades a tile in the first time it appears and runs `onAppearAction` on every appearance.
struct CatalogTileAppearance : platform::ui::decl::View<CatalogTileAppearance> {
  platform::ui::decl::AnyView content;
  std::function<void()> onAppearAction;
  platform::ui::decl::State<bool> appeared{false};

  CatalogTileAppearance(platform::ui::decl::AnyView content, std::function<void()> onAppearAction)
      : content(std::move(content)), onAppearAction(std::move(onAppearAction)) {}
  platform::ui::decl::AnyView body() const;
};

/// The wedge of a pie from 12 o'clock, clockwise; 1 or more is the whole disc.
struct PieShape : platform::ui::decl::ShapeMethods<PieShape> {
  double fraction = 0;
  explicit PieShape(double fraction) : fraction(fraction) {}
  platform::ui::Path path(const platform::ui::Rect& rect) const;
  std::vector<double> animatableData() const { return {fraction}; }
  void setAnimatableData(const std::vector<double>& data) { fraction = data.at(0); }
};

struct CompletionTimeBadge : platform::ui::decl::View<CompletionTimeBadge> {
  DrawingRaw drawing;
  double scale = 1;

  CompletionTimeBadge(DrawingRaw drawing, double scale) : drawing(std::move(drawing)), scale(scale) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
