#pragma once
// A view controller whose view is a HostingView showing a declarative root: the way a declarative
// screen is presented, made a window's root, or added as a child of a retained controller.
//
// `ViewControllerView(make)` goes the other way: a declarative view that shows a view controller,
// made once (on first build) for the life of the view's place in the tree. When the view reaches
// a window, the controller becomes a child of the nearest controller above it (told with
// didMoveToParent) and its view fills the declarative view's frame.
//
// Main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Views/ViewController.h>

#include <functional>
#include <memory>

namespace platform::ui::decl {

class HostingView;

class HostingController : public ViewController {
 public:
  explicit HostingController(AnyView rootView);
  /// Replaces the root description (rebuilt on the next update).
  void setRootView(AnyView rootView);
  HostingView& hostingView();
  void loadView() override;

 private:
  AnyView rootView_;
};

/// The controller is made by `make` on first build; later builds keep it.
AnyView ViewControllerView(std::function<std::shared_ptr<ViewController>()> make);

}  // namespace platform::ui::decl
