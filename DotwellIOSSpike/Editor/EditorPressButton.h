#pragma once
// The button under every editor key: it hands its pressed state to its content, which draws the
// key sunk while a finger is on it, and gives the 3D buttons' feedback on a press: the "click"
// (pitch 1, volume 0.4, silent when sounds are off), then the action inside the default tap, so
// an action that plays a haptic of its own gets no second one.
//
// - `PressReportingStyle` (primitive): builds the platform button that triggers with that
//   feedback, styled with `PressReportingVisualStyle`.
// - `PressReportingVisualStyle`: the label unchanged; each change of the platform's pressed flag
//   (not the first value) is written into the button's own state.
//
// Built and used on the main loop.
#include <Overlay/PressStyles.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

using PressReportingVisualStyle = PixelButtonPressReportingStyle;

class PressReportingStyle final : public platform::ui::decl::PrimitiveButtonStyle {
 public:
  explicit PressReportingStyle(platform::ui::decl::Binding<bool> pressed) : pressed(std::move(pressed)) {}
  platform::ui::decl::AnyView makeBody(
      const platform::ui::decl::PrimitiveButtonConfiguration& configuration) const override;

  platform::ui::decl::Binding<bool> pressed;
};

struct EditorPressButton : platform::ui::decl::View<EditorPressButton> {
  std::function<void()> action;
  std::function<platform::ui::decl::AnyView(bool pressed)> content;
  platform::ui::decl::State<bool> pressed{false};

  EditorPressButton(std::function<void()> action, std::function<platform::ui::decl::AnyView(bool pressed)> content)
      : action(std::move(action)), content(std::move(content)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
