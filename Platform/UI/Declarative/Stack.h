#pragma once
// Stacks and lists: vertical and horizontal stacks (alignment across, spacing between), the
// overlaying stack, spacers, groups and ForEach (lists whose elements a stack lays out as its
// own children, each identified by its id).
//
//   VStack({Text("Title"), Spacer(), HStack({Image::system("xmark"), Text("Close")}, 4)},
//          8, HorizontalAlignment::Leading)
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <vector>

namespace platform::ui::decl {

/// Spacing used between stack children when none is given.
inline constexpr double kDefaultSpacing = 8;

AnyView VStack(std::vector<AnyView> children, std::optional<double> spacing = std::nullopt,
               HorizontalAlignment alignment = HorizontalAlignment::Center);
AnyView HStack(std::vector<AnyView> children, std::optional<double> spacing = std::nullopt,
               VerticalAlignment alignment = VerticalAlignment::Center);
AnyView ZStack(std::vector<AnyView> children, Alignment alignment = {});
/// Stacks that build only the children in or near the region they are seen through (their
/// nearest scroll view's frame, else the hosting view's bounds), each child offered its ideal
/// length. A child that goes out of range leaves (disappear actions, tasks cancelled) and keeps
/// its view state by identity for when it comes back.
AnyView LazyVStack(std::vector<AnyView> children, std::optional<double> spacing = std::nullopt,
                   HorizontalAlignment alignment = HorizontalAlignment::Center);
AnyView LazyHStack(std::vector<AnyView> children, std::optional<double> spacing = std::nullopt,
                   VerticalAlignment alignment = VerticalAlignment::Center);

/// Flexible space along the stack's axis (at least `minLength`).
AnyView Spacer(double minLength = 0);

/// Several views as one: a stack lays them out as its own children; elsewhere they overlay.
AnyView Group(std::vector<AnyView> children);

/// One view per element, identified by `id(element)`.
template <typename Range, typename IdFn, typename Build>
AnyView ForEach(const Range& items, IdFn id, Build build) {
  std::vector<AnyView> views;
  for (const auto& item : items) views.push_back(AnyView(build(item)).withExplicitId(identityText(id(item))));
  return Group(std::move(views));
}

/// Columns of a lazy grid: fixed, flexible (between bounds) or adaptive (as many as fit).
struct GridItem {
  enum class Kind { Fixed, Flexible, Adaptive };
  Kind kind = Kind::Flexible;
  double minimum = 10;
  double maximum = kInfinity;
  double spacing = kDefaultSpacing;
  static GridItem fixed(double size, double spacing = kDefaultSpacing) { return {Kind::Fixed, size, size, spacing}; }
  static GridItem flexible(double minimum = 10, double maximum = kInfinity, double spacing = kDefaultSpacing) {
    return {Kind::Flexible, minimum, maximum, spacing};
  }
  static GridItem adaptive(double minimum, double maximum = kInfinity, double spacing = kDefaultSpacing) {
    return {Kind::Adaptive, minimum, maximum, spacing};
  }
};

/// Children in rows of the given columns, each cell centred in its column; like the lazy stacks,
/// only the rows in or near the visible region are built.
AnyView LazyVGrid(std::vector<GridItem> columns, std::vector<AnyView> children, double rowSpacing = kDefaultSpacing,
                  HorizontalAlignment alignment = HorizontalAlignment::Center);

}  // namespace platform::ui::decl
