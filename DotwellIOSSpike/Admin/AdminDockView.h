#pragma once
// The floating admin dock: a wrench button that opens into a small dark panel with the pinned
// options' rows, a collapse and a close button. It can be dragged anywhere (from 12 points of
// travel, so taps on its controls stay taps), is kept inside the window, and remembers where it
// was dropped across restarts ("admin_dock_x"/"admin_dock_y", its centre in points).
//
// It shows only while options are pinned and the panel is closed; while shown it reports its
// frame to the dock window, whose hit test lets every other touch through. The close button
// unpins everything.
//
// Built and used on the main run loop.
#include <Admin/AdminOption.h>
#include <Shell/AdminPinStore.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace dotwell::admin {

/// Announces every change of the pin list and of the panel's open flag to the dock.
class AdminDockPins : public platform::ui::decl::ObservableObject {
 public:
  explicit AdminDockPins(AdminPinStore& store);
  AdminPinStore& store;

 private:
  std::vector<platform::AnyCancellable> bag_;
};

struct AdminDockView : platform::ui::decl::View<AdminDockView> {
  static constexpr std::string_view kXKey = "admin_dock_x";
  static constexpr std::string_view kYKey = "admin_dock_y";
  /// The drag's travel before the dock moves.
  static constexpr double kDragMinimumDistance = 12;
  static constexpr double kExpandedWidth = 230;

  /// The options the dock chooses its rows from (the catalogue).
  using OptionSource = std::function<std::vector<AdminOption>()>;

  platform::ui::decl::ObservedObject<AdminDockPins> pins;
  platform::ui::decl::State<bool> expanded{false};
  platform::ui::decl::State<platform::ui::Point> pos;
  platform::ui::decl::State<std::optional<platform::ui::Point>> dragStart;
  platform::ui::decl::State<int> refresh{0};
  OptionSource options;

  explicit AdminDockView(AdminPinStore& store = AdminPinStore::shared(), OptionSource options = &AdminOption::catalog);

  /// The stored centre when either coordinate is above 0, else (360, 300). A stored value that is
  /// not a number reads as 0.
  static platform::ui::Point initialPosition();
  /// `centre` kept inside a window of `size`: 30 points from the sides, 60 from the top and 40
  /// from the bottom.
  static platform::ui::Point clamped(platform::ui::Point centre, platform::ui::Size size);

  platform::ui::decl::AnyView body() const;

 private:
  platform::ui::decl::AnyView collapsed() const;
  platform::ui::decl::AnyView expandedPanel() const;
  platform::ui::decl::AnyView dragging(platform::ui::decl::AnyView panel, platform::ui::Size size) const;
};

}  // namespace dotwell::admin
