/*
 * Bridges controllers and the declarative tree in both directions. One way, a stored root
 * description becomes a HostingView when the controller's view loads, and later roots are
 * forwarded to it. The other way, a container view kept in state is shown through Hosted, and
 * takes in the controller's view on first reaching a window.
 */
#include <Platform/UI/Declarative/HostingController.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/State.h>

namespace platform::ui::decl {

HostingController::HostingController(AnyView rootView) : rootView_(std::move(rootView)) {}

void HostingController::loadView() { setView(std::make_shared<HostingView>(rootView_)); }

void HostingController::setRootView(AnyView rootView) {
  rootView_ = rootView;
  // Before loading, storing the root is enough, since loadView builds from it.
  if (isViewLoaded()) hostingView().setRootView(std::move(rootView));
}

// The unchecked cast relies on loadView having installed a HostingView.
HostingView& HostingController::hostingView() { return static_cast<HostingView&>(*view()); }

namespace {

/// Holds the embedded controller's view; adopts the controller into the nearest controller above
/// once it is in a window.
class ControllerContainerView final : public ui::View {
 public:
  explicit ControllerContainerView(std::shared_ptr<ViewController> controller) : controller_(std::move(controller)) {}

  void didMoveToWindow() override {
    View::didMoveToWindow();
    // Leaving a window does nothing, and re-entering one keeps the parent found first.
    if (!window() || adopted_) return;
    ViewController* parent = nullptr;
    for (View* up = superview(); up && !parent; up = up->superview()) parent = up->viewController();
    adopted_ = true;
    if (parent) parent->addChild(controller_);
    const auto& child = controller_->view();
    child->setFrame(bounds());
    addSubview(child);
    // Told only after the child's view is in the hierarchy; with no parent found, the view is
    // still shown.
    if (parent) controller_->didMoveToParent(parent);
  }

  void layoutSubviews() override {
    View::layoutSubviews();
    if (controller_->isViewLoaded()) controller_->view()->setFrame(bounds());
  }

 private:
  std::shared_ptr<ViewController> controller_;
  bool adopted_ = false;
};

/// The container made once per place in the tree.
struct ControllerSlot {
  std::shared_ptr<ControllerContainerView> container;
};

struct ViewControllerViewModel : View<ViewControllerViewModel> {
  std::function<std::shared_ptr<ViewController>()> make;
  State<std::shared_ptr<ControllerSlot>> slot{std::make_shared<ControllerSlot>()};

  AnyView body() const {
    auto current = *slot;
    // Rebuilds return the same container pointer, so Hosted's attach returns early instead of
    // detaching and re-adding it.
    if (!current->container) current->container = std::make_shared<ControllerContainerView>(make());
    return Hosted(current->container);
  }
};

}  // namespace

AnyView ViewControllerView(std::function<std::shared_ptr<ViewController>()> make) {
  ViewControllerViewModel model;
  model.make = std::move(make);
  return AnyView(std::move(model));
}

}  // namespace platform::ui::decl
