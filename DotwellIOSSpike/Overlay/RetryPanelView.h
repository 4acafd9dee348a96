#pragma once
// The no-connection panel: a centred card (grows in from 90 % and fades in with a spring over a
// dimmed backdrop) with a red no-wifi icon, a title, a subtitle and one retry button. The retry
// button empties the slot at once, without a close animation, then runs `onRetry`. Presented as
// a blocking item by `PanelCenter::presentRetryPanel`.
//
// Descriptions are built and used on the main loop.
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayItem.h>

#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

struct RetryPanelView : platform::ui::decl::View<RetryPanelView> {
  std::function<void()> onRetry;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<OverlayItemIdKey> itemId;

  explicit RetryPanelView(std::function<void()> onRetry) : onRetry(std::move(onRetry)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
