#pragma once
// The window of the panel slot (status-bar level + 3, clear, never the key window) and its root.
//
// Hit testing follows the slot's item: with no item or a non-blocking one every touch passes to
// the windows below (a toast cannot be touched); with a blocking one the window's own answer
// stands, and since the hosted content covers the whole window every touch lands in the overlay,
// on its transparent parts too.
//
// `PanelHostRoot` measures the area inside the safe area, puts the design scale and size of that
// area into the environment, and shows the slot's item with the item's id as its identity (a
// replaced item's view goes at once, the new one is built afresh and runs its appear animation).
//
// Lives on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Views/Window.h>

#include <memory>

namespace platform::ui::decl {
class HostingView;
}

namespace dotwell {

class PanelCenter;

inline constexpr double kPanelHostWindowLevel = platform::ui::WindowLevel::statusBar + 3;

struct PanelHostRoot : platform::ui::decl::View<PanelHostRoot> {
  platform::ui::decl::ObservedObject<PanelCenter> center;

  explicit PanelHostRoot(std::shared_ptr<PanelCenter> c) : center(std::move(c)) {}
  platform::ui::decl::AnyView body() const;
};

class PanelHostWindow : public platform::ui::Window {
 public:
  PanelHostWindow();
  /// Builds the window with its hosting view showing `PanelHostRoot` over the shared center.
  static std::shared_ptr<PanelHostWindow> make();

  platform::ui::View* hitTest(platform::ui::Point p, const platform::ui::Event* event = nullptr) override;
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::decl::HostingView>& hostingView() const { return hosting_; }

 private:
  std::shared_ptr<platform::ui::decl::HostingView> hosting_;
};

}  // namespace dotwell
