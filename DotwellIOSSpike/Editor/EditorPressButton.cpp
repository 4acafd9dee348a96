/*
 * Nests two buttons: the one `body` makes is styled by PressReportingStyle, which builds a second
 * around the same label, and the `pressed` binding goes down through both styles so that the inner
 * button's touches reach the state `content` is drawn from.
 */
#include <Editor/EditorPressButton.h>

#include <Overlay/KitFeedback.h>

namespace dotwell {

namespace decl = platform::ui::decl;

decl::AnyView PressReportingStyle::makeBody(const decl::PrimitiveButtonConfiguration& c) const {
  auto trigger = c.trigger;
  return decl::Button([trigger] { KitFeedback::press(true, true, trigger); }, c.label)
      .buttonStyle(std::make_shared<const PressReportingVisualStyle>(pressed));
}

decl::AnyView EditorPressButton::body() const {
  auto act = action;
  const decl::AnyView drawn = content ? content(*pressed) : decl::EmptyView();
  return decl::Button(
             [act] {
               if (act) act();
             },
             drawn)
      .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
          std::make_shared<const PressReportingStyle>(pressed.binding())));
}

}  // namespace dotwell
