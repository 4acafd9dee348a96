#pragma once
// A declarative view as a value. Screens are structs with a `body()` that returns an AnyView,
// built from primitives (Text, Image, shapes, stacks …) and modifiers:
//
//   struct Counter : View<Counter> {
//     State<int> count{0};
//     Environment<DesignScaleKey> ds;
//     AnyView body() const {
//       return VStack({
//           Text("Taps: " + std::to_string(*count)).font(Font::system(17 * *ds, FontWeight::Bold)),
//           Button([count = count] { count.set(*count + 1); }, Text("Tap")),
//       }, 8 * *ds).padding(16);
//     }
//   };
//
// `AnyView` erases the type; it keeps the description shared and immutable, so copies are cheap.
// Its type (the type of the outermost modifier or view) and its place among its siblings are its
// structural identity; `.id(x)` gives it an explicit one (a new id rebuilds the subtree).
//
// Modifiers are member functions (of AnyView, of `View<Self>` structs and of the primitive
// values) that return a new AnyView wrapping the old one.
//
// Lives on the main run loop (descriptions are built and read there).
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/Alignment.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/ViewModel.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Text.h>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform::ui::decl {

class AnyView;
class AnyShape;
class AnyGesture;
class ButtonStyle;
class PrimitiveButtonStyle;
template <typename T>
class Binding;

template <typename V>
concept HasBody = requires(const V& v) {
  { v.body() } -> std::same_as<AnyView>;
};
/// A view whose body follows from its value alone (and the environment and its own state): one
/// equal to the view it replaces is not asked for its body again, and what it drew is kept. Such a
/// view sets `static constexpr bool kBodyFollowsValue = true` and compares by `==`.
template <typename V>
concept BodyFollowsValue = HasBody<V> && std::equality_comparable<V> && requires {
  requires V::kBodyFollowsValue;
};
template <typename V>
concept HasToView = requires(const V& v) {
  { v.toView() } -> std::same_as<AnyView>;
};

enum class AspectMode { Fit, Fill };

/// A view's bounds as an anchor preference carries them up the tree: a rectangle that any
/// geometry proxy of the same tree resolves into its own space (`proxy[anchor]`). Held in the
/// hosting view's layout space, where every laid-out frame lies.
struct Anchor {
  Rect bounds;
  friend bool operator==(const Anchor&, const Anchor&) = default;
};
enum class GesturePriority { Normal, Simultaneous, High };

/// A flexible frame: any bound may be left out; kInfinity for "as wide as offered".
struct FrameBounds {
  std::optional<double> minWidth = std::nullopt, idealWidth = std::nullopt, maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt, idealHeight = std::nullopt, maxHeight = std::nullopt;
  Alignment alignment = {};
};

/// A value kept by a modifier for comparing (onChange, animation, task ids).
class ErasedValue {
 public:
  virtual ~ErasedValue() = default;
  virtual bool equals(const ErasedValue& other) const = 0;
};
template <typename T>
class ValueBox final : public ErasedValue {
 public:
  explicit ValueBox(T v) : value(std::move(v)) {}
  bool equals(const ErasedValue& other) const override {
    const auto* o = dynamic_cast<const ValueBox*>(&other);
    return o != nullptr && o->value == value;
  }
  T value;
};

/// Text for an explicit identity: strings as they are, numbers in decimal, types with
/// `toString()` through it.
template <typename T>
std::string identityText(const T& v) {
  if constexpr (std::is_convertible_v<const T&, std::string>) {
    return std::string(v);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    if constexpr (std::is_enum_v<T>)
      return std::to_string(static_cast<long long>(v));
    else
      return std::to_string(v);
  } else {
    return v.toString();
  }
}

template <typename Self>
class ViewModifiers {
 public:
  // ---- Layout -------------------------------------------------------------------------------
  AnyView padding(double all = 16) const;
  AnyView padding(Edges edges, double length = 16) const;
  AnyView padding(EdgeInsets insets) const;
  /// A fixed size on the given axes (a missing one keeps the child's).
  AnyView frame(std::optional<double> width, std::optional<double> height, Alignment alignment = {}) const;
  AnyView frame(const FrameBounds& bounds) const;
  AnyView fixedSize(bool horizontal = true, bool vertical = true) const;
  AnyView layoutPriority(double priority) const;
  AnyView aspectRatio(std::optional<double> ratio, AspectMode mode = AspectMode::Fit) const;
  AnyView offset(double x, double y) const;
  AnyView position(double x, double y) const;
  AnyView zIndex(double z) const;
  AnyView overlay(const AnyView& content, Alignment alignment = {}) const;
  AnyView background(const AnyView& content, Alignment alignment = {}) const;
  /// Lets the view reach into the safe-area insets along the edges its frame touches (all edges,
  /// or the ones given); what it holds is laid out without the safe area on those edges.
  AnyView ignoresSafeArea(Edges edges = Edges::all()) const;
  /// Lays `content` along the top or bottom edge of the view's safe area, at its ideal height for
  /// the view's width, placed across it by `alignment`. The view keeps its frame less the bar (and
  /// `spacing`), and its safe area on that edge is moved past them, so that what ignores the edge
  /// reaches under the bar; a vertical scroll view keeps the bar's place too and insets its content
  /// by it, so that the content rests clear of the bar and scrolls on beneath it. The bar is drawn,
  /// and touched, above the view.
  AnyView safeAreaInset(VerticalEdge edge, HorizontalAlignment alignment, double spacing, const AnyView& content) const;
  AnyView coordinateSpace(std::string name) const;

  // ---- Drawing ------------------------------------------------------------------------------
  AnyView clipShape(const AnyShape& shape) const;
  AnyView clipped() const;
  AnyView cornerRadius(double radius) const;
  AnyView mask(const AnyView& mask, Alignment alignment = {}) const;
  AnyView compositingGroup() const;
  AnyView opacity(double value) const;
  /// Drains the colour: 0 leaves the view as it is, 1 draws it in its luminance only.
  AnyView grayscale(double amount) const;
  AnyView scaleEffect(double scale, UnitPoint anchor = {}) const;
  AnyView scaleEffect(double x, double y, UnitPoint anchor) const;
  AnyView rotationEffect(double radians, UnitPoint anchor = {}) const;
  AnyView shadow(Color color, double radius, double x = 0, double y = 0) const;

  // ---- Environment --------------------------------------------------------------------------
  AnyView font(const Font& font) const;
  AnyView fontWeight(FontWeight weight) const;
  AnyView bold() const;
  AnyView foregroundColor(const Color& color) const;
  AnyView foregroundStyle(const Color& color) const;
  AnyView textCase(std::optional<TextCase> textCase) const;
  AnyView lineLimit(int lines) const;
  AnyView minimumScaleFactor(double factor) const;
  AnyView multilineTextAlignment(TextAlignment alignment) const;
  AnyView disabled(bool disabled = true) const;
  AnyView buttonStyle(std::shared_ptr<const ButtonStyle> style) const;
  AnyView buttonStyle(std::shared_ptr<const PrimitiveButtonStyle> style) const;
  template <typename K>
  AnyView environment(typename K::Value value) const;
  /// Makes `object` readable by `EnvironmentObject<T>` members below.
  template <typename T>
  AnyView environmentObject(std::shared_ptr<T> object) const;
  AnyView transformEnvironment(std::function<void(EnvironmentValues&)> change) const;

  // ---- Identity, lifecycle and animation ----------------------------------------------------
  template <typename T>
  AnyView id(const T& identity) const;
  AnyView accessibilityIdentifier(std::string identifier) const;
  /// What assistive technologies read for the view (an icon-only button's name).
  AnyView accessibilityLabel(std::string label) const;
  AnyView onAppear(std::function<void()> action) const;
  AnyView onDisappear(std::function<void()> action) const;
  /// Runs `action(old, new)` after an update that changed `value`; never for the first value.
  template <typename T>
  AnyView onChange(const T& value, std::function<void(const T&, const T&)> action) const;
  template <typename T>
  AnyView onReceive(Publisher<T> publisher, std::function<void(const T&)> action) const;
  /// Starts `job` on the main loop when the view appears, cancels it when it disappears.
  AnyView task(std::function<Task<void>()> job) const;
  /// The same, restarted (the old one cancelled) whenever `id` changes.
  template <typename T>
  AnyView task(const T& id, std::function<Task<void>()> job) const;
  /// Animates the changes below with `animation` (none: without) whenever `value` changed.
  template <typename T>
  AnyView animation(std::optional<Animation> animation, const T& value) const;
  AnyView transition(const Transition& transition) const;

  // ---- Preferences (values that flow up) ----------------------------------------------------
  /// Sets a value of preference key K (`Value`, `defaultValue()`, `reduce(Value&, const Value&)`)
  /// for the views above to read.
  template <typename K>
  AnyView preference(typename K::Value value) const;
  /// Runs `action` with the values of K set below, reduced in tree order, after a pass that
  /// changed them (and once with the first value).
  template <typename K>
  AnyView onPreferenceChange(std::function<void(const typename K::Value&)> action) const;
  /// Sets a value of K from this view's laid-out bounds, made by `transform` after every layout
  /// pass (so it follows the view as it moves).
  template <typename K>
  AnyView anchorPreference(std::function<typename K::Value(const Anchor&)> transform) const;
  /// An overlay built from the value of K reduced over this view's subtree (the default value
  /// until the first pass has laid it out). The overlay follows each change one update later.
  /// Defined in PreferenceOverlay.h: include it to call it.
  template <typename K>
  AnyView overlayPreferenceValue(std::function<AnyView(const typename K::Value&)> content,
                                 Alignment alignment = {}) const;

  // ---- Input --------------------------------------------------------------------------------
  AnyView allowsHitTesting(bool enabled) const;
  /// A view whose touches also reach what lies beneath it: its own gestures act alongside those
  /// of the views under the finger (as simultaneous ones) instead of taking the touch from them.
  /// Retained views beneath it do not get the touch.
  AnyView passesTouchesThrough() const;
  AnyView contentShape(const AnyShape& shape) const;
  AnyView gesture(const AnyGesture& gesture) const;
  AnyView simultaneousGesture(const AnyGesture& gesture) const;
  AnyView highPriorityGesture(const AnyGesture& gesture) const;
  AnyView onTapGesture(std::function<void()> action, int count = 1) const;
  AnyView onLongPressGesture(std::function<void()> action, double minimumDuration = 0.5) const;

  // ---- Presentation (defined in Presentation.h: include it to call them) --------------------
  /// A sheet shown while `isPresented` is true; `onDismiss` runs once it has gone.
  AnyView sheet(Binding<bool> isPresented, std::function<AnyView()> content,
                std::function<void()> onDismiss = {}) const;
  AnyView fullScreenCover(Binding<bool> isPresented, std::function<AnyView()> content,
                          std::function<void()> onDismiss = {}) const;
  /// A sheet shown while `item` holds a value; a value with another id replaces the shown one.
  template <typename Item>
  AnyView sheet(Binding<std::optional<Item>> item, std::function<AnyView(const std::type_identity_t<Item>&)> content,
                std::function<void()> onDismiss = {}) const;
  template <typename Item>
  AnyView fullScreenCover(Binding<std::optional<Item>> item,
                          std::function<AnyView(const std::type_identity_t<Item>&)> content,
                          std::function<void()> onDismiss = {}) const;

 protected:
  AnyView self() const;
};

class AnyView : public ViewModifiers<AnyView> {
 public:
  /// Nothing (an empty view).
  AnyView();
  explicit AnyView(std::shared_ptr<const ViewModel> model);
  template <HasBody V>
  AnyView(V view);  // NOLINT(google-explicit-constructor)
  template <HasToView V>
  AnyView(const V& value) : AnyView(value.toView()) {}  // NOLINT(google-explicit-constructor)
  /// A colour is a view that fills what it is offered.
  AnyView(const Color& color);  // NOLINT(google-explicit-constructor)

  const ViewModel& model() const { return *model_; }
  const std::shared_ptr<const ViewModel>& sharedModel() const { return model_; }
  std::type_index type() const { return model_->type(); }
  const std::optional<std::string>& explicitId() const { return id_; }
  AnyView withExplicitId(std::string id) const;

 private:
  std::shared_ptr<const ViewModel> model_;
  std::optional<std::string> id_;
};

/// The base of views written with `body()`: gives them the modifiers.
template <typename Self>
struct View : ViewModifiers<Self> {};

/// Nothing; takes no space and is skipped by stacks.
AnyView EmptyView();

namespace detail {
/// Holds a view written with `body()`: binds its dynamic properties to the node and reconciles
/// the body as its one child.
template <typename V>
class CustomModel final : public ViewModel {
 public:
  explicit CustomModel(V&& view) : collector_(properties_), view_(std::move(view)) { collector_.end(); }
  std::type_index type() const override { return typeid(V); }
  void update(Node& node) const override;
  bool describesAlike(const ViewModel& previous) const override {
    if constexpr (BodyFollowsValue<V>) {
      return previous.type() == type() && static_cast<const CustomModel&>(previous).view_ == view_;
    } else {
      return false;
    }
  }

 private:
  mutable std::vector<DynamicProperty*> properties_;
  PropertyCollector collector_;
  V view_;
};
void reconcileBody(Node& node, const AnyView& body);
/// Calls `f` with every value of preference `key` set in `node`'s subtree, in tree order.
void forEachPreference(const Node& node, std::type_index key, const std::function<void(const void*)>& f);
}  // namespace detail

template <HasBody V>
AnyView::AnyView(V view) : model_(std::make_shared<detail::CustomModel<V>>(std::move(view))) {}

template <typename V>
void detail::CustomModel<V>::update(Node& node) const {
  bindProperties(node, properties_);
  reconcileBody(node, view_.body());
}

// ---- Modifier implementations (defined in the declarative level's sources) -------------------
namespace mod {
AnyView padding(const AnyView& v, EdgeInsets insets);
AnyView frame(const AnyView& v, std::optional<double> w, std::optional<double> h, Alignment a);
AnyView flexFrame(const AnyView& v, const FrameBounds& b);
AnyView fixedSize(const AnyView& v, bool h, bool vertical);
AnyView layoutPriority(const AnyView& v, double p);
AnyView aspectRatio(const AnyView& v, std::optional<double> ratio, AspectMode mode);
AnyView offset(const AnyView& v, double x, double y);
AnyView position(const AnyView& v, double x, double y);
AnyView zIndex(const AnyView& v, double z);
AnyView overlay(const AnyView& v, const AnyView& content, Alignment a);
AnyView background(const AnyView& v, const AnyView& content, Alignment a);
AnyView ignoresSafeArea(const AnyView& v, Edges edges);
AnyView safeAreaInset(const AnyView& v, VerticalEdge edge, HorizontalAlignment alignment, double spacing,
                      const AnyView& content);
AnyView coordinateSpace(const AnyView& v, std::string name);
AnyView clipShape(const AnyView& v, const AnyShape& shape);
AnyView clipped(const AnyView& v);
AnyView cornerRadius(const AnyView& v, double radius);
AnyView mask(const AnyView& v, const AnyView& mask, Alignment a);
AnyView compositingGroup(const AnyView& v);
AnyView opacity(const AnyView& v, double value);
AnyView grayscale(const AnyView& v, double amount);  // Grayscale.cpp
AnyView scaleEffect(const AnyView& v, double x, double y, UnitPoint anchor);
AnyView rotationEffect(const AnyView& v, double radians, UnitPoint anchor);
AnyView shadow(const AnyView& v, Color color, double radius, double x, double y);
AnyView environment(const AnyView& v, std::function<void(EnvironmentValues&)> change);
AnyView buttonStyle(const AnyView& v, std::shared_ptr<const ButtonStyle> style);
AnyView primitiveButtonStyle(const AnyView& v, std::shared_ptr<const PrimitiveButtonStyle> style);
AnyView accessibilityIdentifier(const AnyView& v, std::string identifier);
AnyView accessibilityLabel(const AnyView& v, std::string label);
AnyView onAppear(const AnyView& v, std::function<void()> action);
AnyView onDisappear(const AnyView& v, std::function<void()> action);
using ChangeAction = std::function<void(const ErasedValue& old, const ErasedValue& now)>;
AnyView onChange(const AnyView& v, std::shared_ptr<const ErasedValue> value, ChangeAction action);
/// `subscribe` is called once when the view appears with the node's holder of the latest
/// action; the publisher's values go to whatever action the holder has then.
using ReceiveSubscribe = std::function<AnyCancellable(std::shared_ptr<std::shared_ptr<const void>> currentAction)>;
AnyView onReceive(const AnyView& v, ReceiveSubscribe subscribe, std::shared_ptr<const void> action);
AnyView task(const AnyView& v, std::shared_ptr<const ErasedValue> id, std::function<Task<void>()> job);
AnyView animation(const AnyView& v, std::optional<Animation> animation, std::shared_ptr<const ErasedValue> value);
AnyView transition(const AnyView& v, const Transition& t);
AnyView preference(const AnyView& v, std::type_index key, std::shared_ptr<const void> value);
using AnchorTransform = std::function<std::shared_ptr<const void>(const Anchor&)>;
AnyView anchorPreference(const AnyView& v, std::type_index key, AnchorTransform transform);
using PreferenceObserver = std::function<void(Node& node, std::shared_ptr<void>& last)>;
AnyView onPreferenceChange(const AnyView& v, PreferenceObserver observer);
AnyView allowsHitTesting(const AnyView& v, bool enabled);
AnyView passesTouchesThrough(const AnyView& v);
AnyView contentShape(const AnyView& v, const AnyShape& shape);
AnyView gesture(const AnyView& v, const AnyGesture& g, GesturePriority priority);
AnyView onTapGesture(const AnyView& v, std::function<void()> action, int count);
AnyView onLongPressGesture(const AnyView& v, std::function<void()> action, double minimumDuration);
}  // namespace mod

template <typename Self>
AnyView ViewModifiers<Self>::self() const {
  if constexpr (std::is_same_v<Self, AnyView>) {
    return static_cast<const AnyView&>(*this);
  } else {
    return AnyView(static_cast<const Self&>(*this));
  }
}

template <typename S>
AnyView ViewModifiers<S>::padding(double all) const {
  return mod::padding(self(), {all, all, all, all});
}
template <typename S>
AnyView ViewModifiers<S>::padding(Edges e, double l) const {
  return mod::padding(self(), {e.top ? l : 0, e.leading ? l : 0, e.bottom ? l : 0, e.trailing ? l : 0});
}
template <typename S>
AnyView ViewModifiers<S>::padding(EdgeInsets i) const {
  return mod::padding(self(), i);
}
template <typename S>
AnyView ViewModifiers<S>::frame(std::optional<double> w, std::optional<double> h, Alignment a) const {
  return mod::frame(self(), w, h, a);
}
template <typename S>
AnyView ViewModifiers<S>::frame(const FrameBounds& b) const {
  return mod::flexFrame(self(), b);
}
template <typename S>
AnyView ViewModifiers<S>::fixedSize(bool h, bool v) const {
  return mod::fixedSize(self(), h, v);
}
template <typename S>
AnyView ViewModifiers<S>::layoutPriority(double p) const {
  return mod::layoutPriority(self(), p);
}
template <typename S>
AnyView ViewModifiers<S>::aspectRatio(std::optional<double> r, AspectMode m) const {
  return mod::aspectRatio(self(), r, m);
}
template <typename S>
AnyView ViewModifiers<S>::offset(double x, double y) const {
  return mod::offset(self(), x, y);
}
template <typename S>
AnyView ViewModifiers<S>::position(double x, double y) const {
  return mod::position(self(), x, y);
}
template <typename S>
AnyView ViewModifiers<S>::zIndex(double z) const {
  return mod::zIndex(self(), z);
}
template <typename S>
AnyView ViewModifiers<S>::overlay(const AnyView& c, Alignment a) const {
  return mod::overlay(self(), c, a);
}
template <typename S>
AnyView ViewModifiers<S>::background(const AnyView& c, Alignment a) const {
  return mod::background(self(), c, a);
}
template <typename S>
AnyView ViewModifiers<S>::ignoresSafeArea(Edges e) const {
  return mod::ignoresSafeArea(self(), e);
}
template <typename S>
AnyView ViewModifiers<S>::safeAreaInset(VerticalEdge e, HorizontalAlignment a, double spacing, const AnyView& c) const {
  return mod::safeAreaInset(self(), e, a, spacing, c);
}
template <typename S>
AnyView ViewModifiers<S>::coordinateSpace(std::string n) const {
  return mod::coordinateSpace(self(), std::move(n));
}
template <typename S>
AnyView ViewModifiers<S>::clipShape(const AnyShape& s) const {
  return mod::clipShape(self(), s);
}
template <typename S>
AnyView ViewModifiers<S>::clipped() const {
  return mod::clipped(self());
}
template <typename S>
AnyView ViewModifiers<S>::cornerRadius(double r) const {
  return mod::cornerRadius(self(), r);
}
template <typename S>
AnyView ViewModifiers<S>::mask(const AnyView& m, Alignment a) const {
  return mod::mask(self(), m, a);
}
template <typename S>
AnyView ViewModifiers<S>::compositingGroup() const {
  return mod::compositingGroup(self());
}
template <typename S>
AnyView ViewModifiers<S>::opacity(double v) const {
  return mod::opacity(self(), v);
}
template <typename S>
AnyView ViewModifiers<S>::grayscale(double a) const {
  return mod::grayscale(self(), a);
}
template <typename S>
AnyView ViewModifiers<S>::scaleEffect(double s, UnitPoint a) const {
  return mod::scaleEffect(self(), s, s, a);
}
template <typename S>
AnyView ViewModifiers<S>::scaleEffect(double x, double y, UnitPoint a) const {
  return mod::scaleEffect(self(), x, y, a);
}
template <typename S>
AnyView ViewModifiers<S>::rotationEffect(double r, UnitPoint a) const {
  return mod::rotationEffect(self(), r, a);
}
template <typename S>
AnyView ViewModifiers<S>::shadow(Color c, double r, double x, double y) const {
  return mod::shadow(self(), c, r, x, y);
}
template <typename S>
AnyView ViewModifiers<S>::font(const Font& f) const {
  return mod::environment(self(), [f](EnvironmentValues& e) { e.set<FontKey>(f); });
}
template <typename S>
AnyView ViewModifiers<S>::fontWeight(FontWeight w) const {
  return mod::environment(self(), [w](EnvironmentValues& e) { e.set<FontWeightKey>(w); });
}
template <typename S>
AnyView ViewModifiers<S>::bold() const {
  return fontWeight(FontWeight::Bold);
}
template <typename S>
AnyView ViewModifiers<S>::foregroundColor(const Color& c) const {
  return mod::environment(self(), [c](EnvironmentValues& e) { e.set<ForegroundColorKey>(c); });
}
template <typename S>
AnyView ViewModifiers<S>::foregroundStyle(const Color& c) const {
  return foregroundColor(c);
}
template <typename S>
AnyView ViewModifiers<S>::textCase(std::optional<TextCase> t) const {
  return mod::environment(self(), [t](EnvironmentValues& e) { e.set<TextCaseKey>(t); });
}
template <typename S>
AnyView ViewModifiers<S>::lineLimit(int n) const {
  return mod::environment(self(), [n](EnvironmentValues& e) { e.set<LineLimitKey>(n); });
}
template <typename S>
AnyView ViewModifiers<S>::minimumScaleFactor(double f) const {
  return mod::environment(self(), [f](EnvironmentValues& e) { e.set<MinimumScaleFactorKey>(f); });
}
template <typename S>
AnyView ViewModifiers<S>::multilineTextAlignment(TextAlignment a) const {
  return mod::environment(self(), [a](EnvironmentValues& e) { e.set<MultilineTextAlignmentKey>(a); });
}
template <typename S>
AnyView ViewModifiers<S>::disabled(bool d) const {
  return mod::environment(self(), [d](EnvironmentValues& e) { e.set<IsEnabledKey>(e.get<IsEnabledKey>() && !d); });
}
template <typename S>
AnyView ViewModifiers<S>::buttonStyle(std::shared_ptr<const ButtonStyle> s) const {
  return mod::buttonStyle(self(), std::move(s));
}
template <typename S>
AnyView ViewModifiers<S>::buttonStyle(std::shared_ptr<const PrimitiveButtonStyle> s) const {
  return mod::primitiveButtonStyle(self(), std::move(s));
}
template <typename S>
template <typename K>
AnyView ViewModifiers<S>::environment(typename K::Value v) const {
  return mod::environment(self(), [v = std::move(v)](EnvironmentValues& e) { e.set<K>(v); });
}
template <typename S>
template <typename T>
AnyView ViewModifiers<S>::environmentObject(std::shared_ptr<T> o) const {
  return mod::environment(self(), [o = std::move(o)](EnvironmentValues& e) {
    e.setErased(typeid(std::shared_ptr<T>), std::make_shared<const std::shared_ptr<T>>(o),
                [](const void* a, const void* b) {
                  return *static_cast<const std::shared_ptr<T>*>(a) == *static_cast<const std::shared_ptr<T>*>(b);
                });
  });
}
template <typename S>
AnyView ViewModifiers<S>::transformEnvironment(std::function<void(EnvironmentValues&)> c) const {
  return mod::environment(self(), std::move(c));
}
template <typename S>
template <typename T>
AnyView ViewModifiers<S>::id(const T& identity) const {
  return self().withExplicitId(identityText(identity));
}
template <typename S>
AnyView ViewModifiers<S>::accessibilityIdentifier(std::string i) const {
  return mod::accessibilityIdentifier(self(), std::move(i));
}
template <typename S>
AnyView ViewModifiers<S>::accessibilityLabel(std::string l) const {
  return mod::accessibilityLabel(self(), std::move(l));
}
template <typename S>
AnyView ViewModifiers<S>::onAppear(std::function<void()> a) const {
  return mod::onAppear(self(), std::move(a));
}
template <typename S>
AnyView ViewModifiers<S>::onDisappear(std::function<void()> a) const {
  return mod::onDisappear(self(), std::move(a));
}
template <typename S>
template <typename T>
AnyView ViewModifiers<S>::onChange(const T& value, std::function<void(const T&, const T&)> action) const {
  return mod::onChange(self(), std::make_shared<const ValueBox<T>>(value),
                       [action = std::move(action)](const ErasedValue& o, const ErasedValue& n) {
                         action(static_cast<const ValueBox<T>&>(o).value, static_cast<const ValueBox<T>&>(n).value);
                       });
}
template <typename S>
template <typename T>
AnyView ViewModifiers<S>::onReceive(Publisher<T> publisher, std::function<void(const T&)> action) const {
  using Action = std::function<void(const T&)>;
  auto subscribe = [publisher](std::shared_ptr<std::shared_ptr<const void>> current) {
    return publisher.sink([current](const T& value) {
      if (auto a = std::static_pointer_cast<const Action>(*current)) (*a)(value);
    });
  };
  return mod::onReceive(self(), std::move(subscribe), std::make_shared<const Action>(std::move(action)));
}
template <typename S>
AnyView ViewModifiers<S>::task(std::function<Task<void>()> job) const {
  return mod::task(self(), nullptr, std::move(job));
}
template <typename S>
template <typename T>
AnyView ViewModifiers<S>::task(const T& id, std::function<Task<void>()> job) const {
  return mod::task(self(), std::make_shared<const ValueBox<T>>(id), std::move(job));
}
template <typename S>
template <typename T>
AnyView ViewModifiers<S>::animation(std::optional<Animation> a, const T& value) const {
  return mod::animation(self(), std::move(a), std::make_shared<const ValueBox<T>>(value));
}
template <typename S>
AnyView ViewModifiers<S>::transition(const Transition& t) const {
  return mod::transition(self(), t);
}
template <typename S>
template <typename K>
AnyView ViewModifiers<S>::preference(typename K::Value value) const {
  return mod::preference(self(), typeid(K), std::make_shared<const typename K::Value>(std::move(value)));
}
template <typename S>
template <typename K>
AnyView ViewModifiers<S>::onPreferenceChange(std::function<void(const typename K::Value&)> action) const {
  using V = typename K::Value;
  mod::PreferenceObserver observe = [action = std::move(action)](Node& node, std::shared_ptr<void>& last) {
    V reduced = K::defaultValue();
    detail::forEachPreference(node, typeid(K), [&](const void* v) { K::reduce(reduced, *static_cast<const V*>(v)); });
    if (auto previous = std::static_pointer_cast<V>(last); previous && *previous == reduced) return;
    last = std::make_shared<V>(reduced);
    action(reduced);
  };
  return mod::onPreferenceChange(self(), std::move(observe));
}
template <typename S>
template <typename K>
AnyView ViewModifiers<S>::anchorPreference(std::function<typename K::Value(const Anchor&)> transform) const {
  return mod::anchorPreference(self(), typeid(K),
                               [transform = std::move(transform)](const Anchor& a) -> std::shared_ptr<const void> {
                                 return std::make_shared<const typename K::Value>(transform(a));
                               });
}

template <typename S>
AnyView ViewModifiers<S>::allowsHitTesting(bool e) const {
  return mod::allowsHitTesting(self(), e);
}
template <typename S>
AnyView ViewModifiers<S>::passesTouchesThrough() const {
  return mod::passesTouchesThrough(self());
}
template <typename S>
AnyView ViewModifiers<S>::contentShape(const AnyShape& s) const {
  return mod::contentShape(self(), s);
}
template <typename S>
AnyView ViewModifiers<S>::gesture(const AnyGesture& g) const {
  return mod::gesture(self(), g, GesturePriority::Normal);
}
template <typename S>
AnyView ViewModifiers<S>::simultaneousGesture(const AnyGesture& g) const {
  return mod::gesture(self(), g, GesturePriority::Simultaneous);
}
template <typename S>
AnyView ViewModifiers<S>::highPriorityGesture(const AnyGesture& g) const {
  return mod::gesture(self(), g, GesturePriority::High);
}
template <typename S>
AnyView ViewModifiers<S>::onTapGesture(std::function<void()> a, int count) const {
  return mod::onTapGesture(self(), std::move(a), count);
}
template <typename S>
AnyView ViewModifiers<S>::onLongPressGesture(std::function<void()> a, double d) const {
  return mod::onLongPressGesture(self(), std::move(a), d);
}

}  // namespace platform::ui::decl
