#pragma once
// The daily prize wheel over the whole screen: eight segments with their prizes, a gold pointer at
// the top, and one button (spin, then collect and collect more). The rules are in
// `DailyWheelModel`; this draws them. `WheelPointerShape` is the pointer (a downward triangle with
// rounded corners); `radialPlace` moves a view out from its container's centre along an angle.
//
// Main loop.
#include <Results/DailyWheelModel.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>

namespace dotwell {

struct WheelPointerShape : platform::ui::decl::ShapeMethods<WheelPointerShape> {
  double cornerRadius = 0;
  explicit WheelPointerShape(double r) : cornerRadius(r) {}
  platform::ui::Path path(const platform::ui::Rect& r) const;
};

/// Moves `content` from its container's centre by (radius × cos θ, −radius × sin θ), θ being
/// `angleMath` degrees counter-clockwise from the positive x axis.
platform::ui::decl::AnyView radialPlace(platform::ui::decl::AnyView content, double angleMath, double radius);

struct DailyWheelView : platform::ui::decl::View<DailyWheelView> {
  std::function<void()> onClose;
  explicit DailyWheelView(std::function<void()> close);
  /// Built over a model of the caller's (tests, the root view's own defaults).
  explicit DailyWheelView(std::shared_ptr<DailyWheelModel> model);
  platform::ui::decl::AnyView body() const;

 private:
  platform::ui::decl::State<std::shared_ptr<DailyWheelModel>> model_;
};

}  // namespace dotwell
