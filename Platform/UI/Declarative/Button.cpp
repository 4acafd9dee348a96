// Buttons: press tracking through the gesture engine, styles from the environment.
#include <Platform/UI/Declarative/Button.h>

#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Text.h>

namespace platform::ui::decl {

namespace {

// Builds a button as a view node whose body comes from a style in the environment. Each update
// stores the action in the node's data and, when enabled, attaches a gesture spec, from which a
// run is made to track a touch. The run writes the pressed flag back into that data and
// invalidates the node, so a later update hands the style the new flag. A primitive style takes
// another path: it builds the whole body and receives a trigger closure instead of a pressed flag.
constexpr double kReach = 70;  // how far outside its frame a finger still counts as on the button
constexpr double kButtonSlop = 10;

class FunctionStyle final : public ButtonStyle {
 public:
  explicit FunctionStyle(std::function<AnyView(const ButtonConfiguration&)> f) : f_(std::move(f)) {}
  AnyView makeBody(const ButtonConfiguration& c) const override { return f_(c); }

 private:
  std::function<AnyView(const ButtonConfiguration&)> f_;
};

struct ButtonData : NodeData {
  bool pressed = false;
  std::function<void()> action;
  EnvironmentValues handed;  // what a primitive style's body was last given
};

// Runs hold the node weakly, so a touch that outlasts its button ends here quietly. An unchanged
// flag returns early, which keeps a stream of moves from invalidating the node each time.
void setPressed(const std::weak_ptr<NodeHandle>& weak, bool pressed) {
  auto h = weak.lock();
  if (!h || !h->node) return;
  auto& d = h->node->data<ButtonData>();
  if (d.pressed == pressed) return;
  d.pressed = pressed;
  h->node->invalidate();
}

class ButtonRun final : public GestureRun {
 public:
  explicit ButtonRun(std::weak_ptr<NodeHandle> node) : node_(std::move(node)) {}
  void down(const TouchSnapshot& s) override {
    if (s.touches.size() > 1) {
      fail();
      return;
    }
    start_ = s.touches.begin()->second;
    setPressed(node_, true);
  }
  void moved(const TouchSnapshot& s) override {
    const Point p = s.touches.begin()->second;
    // Stays set once the finger has been more than 10 points from its start, even if it comes
    // back; yields() reports it.
    if (p.distanceTo(start_) > kButtonSlop) travelled_ = true;
    // The flag follows the finger both ways: leaving the reach clears it, and returning sets it
    // again.
    setPressed(node_, within(p));
  }
  void up(const TouchSnapshot& s) override {
    // Lifting only records the wish to activate. The pressed flag stays set until activate() or
    // fail() clears it.
    if (within(s.touches.begin()->second))
      lifted_ = true;
    else
      fail();
  }
  bool wantsToActivate() const override { return lifted_; }
  void activate() override {
    phase = Phase::Done;
    setPressed(node_, false);
    auto h = node_.lock();
    if (!h || !h->node) return;
    // Reads the action stored by the latest update, not the one from touch down. The local copy
    // keeps the callable alive if running it leads to the stored one being replaced.
    if (auto action = h->node->data<ButtonData>().action) action();
  }
  void fail() override {
    phase = Phase::Failed;
    setPressed(node_, false);
  }
  bool yields() const override { return travelled_; }

 private:
  // A 100 by 40 frame at the origin accepts x from about -70 to 170 and y from about -70 to 110.
  bool within(Point p) const { return frame.insetBy(-kReach, -kReach).contains(p); }
  std::weak_ptr<NodeHandle> node_;
  Point start_;
  bool lifted_ = false;
  bool travelled_ = false;
};

class ButtonSpec final : public GestureSpec {
 public:
  explicit ButtonSpec(std::weak_ptr<NodeHandle> node) : node_(std::move(node)) {}
  std::shared_ptr<GestureRun> makeRun(GestureEngine&) const override { return std::make_shared<ButtonRun>(node_); }

 private:
  std::weak_ptr<NodeHandle> node_;
};

class ButtonModel final : public ViewModel {
 public:
  ButtonModel(std::function<void()> action, AnyView label) : action_(std::move(action)), label_(std::move(label)) {}
  std::type_index type() const override { return typeid(ButtonModel); }
  void update(Node& node) const override {
    const EnvironmentValues& env = node.environment();
    if (auto primitive = env.get<PrimitiveButtonStyleKey>()) {
      // The style builds the whole button; buttons inside its body do not take it again.
      EnvironmentValues inner = env;
      // Without this null, a button within the style's body would enter this branch again and nest
      // without end.
      inner.set<PrimitiveButtonStyleKey>(nullptr);
      auto& kept = node.data<ButtonData>().handed;
      kept = inner.sharedWith(kept);
      // Here the button tracks no touches itself; the action runs only when the style's body calls
      // the trigger.
      node.gestures.clear();
      const bool enabled = env.get<IsEnabledKey>();
      auto action = action_;
      node.reconcileOne(primitive->makeBody({label_,
                                             [action, enabled] {
                                               if (enabled && action) action();
                                             }}),
                        kept);
      return;
    }
    auto& d = node.data<ButtonData>();
    d.action = action_;
    const bool enabled = env.get<IsEnabledKey>();
    // Set directly, without invalidating, because the body built below already reads the new
    // value.
    if (!enabled) d.pressed = false;
    // Cleared first so that repeated updates leave one spec at most, and a disabled button none.
    node.gestures.clear();
    if (enabled) node.gestures.push_back({std::make_shared<ButtonSpec>(node.handle()), GesturePriority::Normal});
    auto style = env.get<ButtonStyleKey>();
    if (!style) style = automaticButtonStyle();
    node.reconcileOne(style->makeBody({label_, d.pressed}));
  }

 private:
  std::function<void()> action_;
  AnyView label_;
};

}  // namespace

std::shared_ptr<const ButtonStyle> buttonStyle(std::function<AnyView(const ButtonConfiguration&)> makeBody) {
  return std::make_shared<FunctionStyle>(std::move(makeBody));
}

std::shared_ptr<const ButtonStyle> automaticButtonStyle() {
  // Built once on first use, so all callers share one style object.
  static const auto style = buttonStyle(
      [](const ButtonConfiguration& c) { return c.label.opacity(c.isPressed ? 0.2 : 1); });
  return style;
}

std::shared_ptr<const ButtonStyle> plainButtonStyle() {
  static const auto style = buttonStyle([](const ButtonConfiguration& c) { return c.label; });
  return style;
}

AnyView Button(std::function<void()> action, AnyView label) {
  return AnyView(std::make_shared<ButtonModel>(std::move(action), std::move(label)));
}

AnyView Button(std::string title, std::function<void()> action) {
  return Button(std::move(action), Text(std::move(title)));
}

namespace mod {
AnyView buttonStyle(const AnyView& v, std::shared_ptr<const ButtonStyle> style) {
  return environment(v, [style](EnvironmentValues& e) {
    e.set<ButtonStyleKey>(style);
    // A plain style set inside a primitive style's body replaces it for the buttons below.
  });
}
AnyView primitiveButtonStyle(const AnyView& v, std::shared_ptr<const PrimitiveButtonStyle> style) {
  // A null style here returns the buttons below to the ordinary path, since update() tests the
  // pointer.
  return environment(v, [style](EnvironmentValues& e) { e.set<PrimitiveButtonStyleKey>(style); });
}
}  // namespace mod

}  // namespace platform::ui::decl
