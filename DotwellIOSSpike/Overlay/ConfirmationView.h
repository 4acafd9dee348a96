#pragma once
// The confirmation panel: a 343·ds × 224·ds card that slides up from below the screen over a
// dimmed backdrop, with a question (up to 3 lines, shrinking to 55 % before it is cut) and two
// stacked 3D buttons: confirm, coloured by `ConfirmStyle`, and a white cancel button. Either
// button slides the card away (0.2 s) and runs its action at once; the slot is emptied when the
// slide ends, only if it still shows this panel — a panel the action presents stays up.
// Callers put it into the slot as a blocking item.
//
// Descriptions are built and used on the main loop.
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayItem.h>

#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <string>

namespace dotwell {

enum class ConfirmStyle { red, blue, white };

struct ConfirmationView : platform::ui::decl::View<ConfirmationView> {
  static constexpr double kCloseSeconds = 0.2;

  std::string title;
  std::string confirm;
  std::string cancel;
  ConfirmStyle style;
  std::function<void()> onConfirm;
  std::function<void()> onCancel;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<OverlayItemIdKey> itemId;

  ConfirmationView(std::string title, std::string confirm, std::string cancel, ConfirmStyle style,
                   std::function<void()> onConfirm, std::function<void()> onCancel = {})
      : title(std::move(title)),
        confirm(std::move(confirm)),
        cancel(std::move(cancel)),
        style(style),
        onConfirm(std::move(onConfirm)),
        onCancel(std::move(onCancel)) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
