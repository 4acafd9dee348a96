// A responder may release its own window while it handles a touch (a panel dismissing itself from
// its own button): the dispatcher keeps the touched views alive until the phase is delivered, and
// they go as soon as dispatch returns.
#include "InputTestSupport.h"

namespace platform::ui::test {
namespace {

using InputDispatchLifetimeTest = InputTest;

struct LifetimeProbe {
  bool destroyed = false;
  bool destroyedInsideHandler = false;
};

class SelfDismissingView : public View, public Responder {
 public:
  using View::View;
  ~SelfDismissingView() override { probe->destroyed = true; }

  std::shared_ptr<Window>* owner = nullptr;
  std::shared_ptr<LifetimeProbe> probe = std::make_shared<LifetimeProbe>();

  void touchesEnded(const TouchSet&, const Event&) override {
    const auto keep = probe;  // outlives `this` if the release below destroys it
    (*owner)->setHidden(true);
    owner->reset();
    keep->destroyedInsideHandler = keep->destroyed;
  }
};

TEST_F(InputDispatchLifetimeTest, AResponderReleasingItsWindowOutlivesTheDispatch) {
  auto view = View::make<SelfDismissingView>();
  view->setFrame({0, 0, 320, 480});
  auto window = showWindow(view);
  view->owner = &window;
  const auto probe = view->probe;
  view.reset();

  touches.touchDown(1, {100, 100});
  touches.touchUp(1, {100, 100});

  EXPECT_FALSE(window);
  EXPECT_FALSE(probe->destroyedInsideHandler) << "the view died while its own handler ran";
  EXPECT_TRUE(probe->destroyed) << "released once dispatch returned";
}

}  // namespace
}  // namespace platform::ui::test
