#pragma once
// The middle notification: a card in the middle of a dimmed screen with a round success or error
// icon, a title, an optional text button and an optional close button (top-leading corner). It
// grows in from 90 % and fades in with a spring; it may close itself 2 s after it appears.
// Closing fades it out in 0.2 s and then empties the slot, only if the slot still shows it.
// Callers put it into the slot as a blocking item.
//
// The text button closes the card and runs `onAction` at once (also when the card is already
// closing). No sound or haptic of its own; the close button gives the kit's light tap.
//
// Descriptions are built and used on the main loop.
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayItem.h>

#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

enum class NotifType { success, error };

struct MiddleNotificationView : platform::ui::decl::View<MiddleNotificationView> {
  static constexpr double kAutoCloseSeconds = 2.0;
  static constexpr double kCloseSeconds = 0.2;

  NotifType type;
  std::string title;
  std::optional<std::string> action;
  bool closeable;
  bool autoClose;
  std::function<void()> onAction;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<OverlayItemIdKey> itemId;

  MiddleNotificationView(NotifType type, std::string title, std::optional<std::string> action, bool closeable,
                         bool autoClose, std::function<void()> onAction = {})
      : type(type),
        title(std::move(title)),
        action(std::move(action)),
        closeable(closeable),
        autoClose(autoClose),
        onAction(std::move(onAction)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
