#pragma once
// `PostVisibilityPanelView`: the panel in which the player chooses who sees one of their posted
// drawings: everyone or only them. Each tap of a row tells the presenter through `onChange` (also
// the row already chosen); the presenter applies the change and builds the panel again with the
// new `published`, which moves the check mark. A tap on the dimmed backdrop closes it; on a phone
// the banner advert is hidden while it shows.
//
// `onClose` removes the panel; it is called once per close, 0.2 s after the close began.
// Built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>

namespace dotwell {

struct PostVisibilityPanelView : platform::ui::decl::View<PostVisibilityPanelView> {
  bool published;
  std::function<void(bool)> onChange;
  std::function<void()> onClose;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;
  platform::ui::decl::State<bool> up{false};

  PostVisibilityPanelView(bool published, std::function<void(bool)> onChange, std::function<void()> onClose)
      : published(published), onChange(std::move(onChange)), onClose(std::move(onClose)) {}

  /// A row's tap: the light haptic, then `onChange(value)`; the panel stays open.
  void choose(bool value) const;
  void close() const;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
