#pragma once
// Buttons and their styles. A button runs its action on a completed tap (the finger lifts within
// reach of the button, 70 points around it); while the environment's enabled flag is off it
// ignores touches. How it looks comes from the environment's style:
//
// - a `ButtonStyle` builds the look from the label and the pressed flag (which goes true when a
//   finger lands on the button and false when it lifts, leaves or is taken by another gesture);
// - a `PrimitiveButtonStyle` builds the whole button from the label and a trigger that runs the
//   action; it usually returns a `Button` of its own with a `ButtonStyle`.
//
//   struct Dim final : ButtonStyle {
//     AnyView makeBody(const ButtonConfiguration& c) const override {
//       return c.label.compositingGroup().opacity(c.isPressed ? 0.55 : 1);
//     }
//   };
//   Button([] { … }, Text("Play")).buttonStyle(std::make_shared<const Dim>());
//
// Styles are immutable values shared between views; descriptions live on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <memory>
#include <string>

namespace platform::ui::decl {

struct ButtonConfiguration {
  AnyView label;
  bool isPressed = false;
};

class ButtonStyle {
 public:
  virtual ~ButtonStyle() = default;
  virtual AnyView makeBody(const ButtonConfiguration& configuration) const = 0;
};

struct PrimitiveButtonConfiguration {
  AnyView label;
  std::function<void()> trigger;
};

class PrimitiveButtonStyle {
 public:
  virtual ~PrimitiveButtonStyle() = default;
  virtual AnyView makeBody(const PrimitiveButtonConfiguration& configuration) const = 0;
};

struct ButtonStyleKey {
  using Value = std::shared_ptr<const ButtonStyle>;
  static Value defaultValue() { return nullptr; }
};
struct PrimitiveButtonStyleKey {
  using Value = std::shared_ptr<const PrimitiveButtonStyle>;
  static Value defaultValue() { return nullptr; }
};

/// The look of a button that names no style: the label, faded while pressed.
std::shared_ptr<const ButtonStyle> automaticButtonStyle();
/// The label as it is, pressed or not.
std::shared_ptr<const ButtonStyle> plainButtonStyle();
/// A style from a function of the configuration.
std::shared_ptr<const ButtonStyle> buttonStyle(std::function<AnyView(const ButtonConfiguration&)> makeBody);

AnyView Button(std::function<void()> action, AnyView label);
AnyView Button(std::string title, std::function<void()> action);

}  // namespace platform::ui::decl
