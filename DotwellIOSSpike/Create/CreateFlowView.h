#pragma once
// The create tab: one screen of the shared flow at a time (the hub, the AI generation screen, the
// photo screen or the new draft sheet). The hub slides in from and out to the leading edge, the
// destinations from and to the trailing edge, 0.3 s on one curve; the tab clips the sliding
// screens. The hub (`CreateSelectionHubView`) offers the three ways of making a picture as large
// cards (`CreateSelectionCard`) under the tab's title and the coin pill.
//
// Descriptions are built and used on the main loop.
#include <Create/CreateFlowRouter.h>
#include <Overlay/LayoutScale.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <string>

namespace dotwell {

struct CreateFlowView : platform::ui::decl::View<CreateFlowView> {
  bool isActive;
  platform::ui::decl::ObservedObject<CreateFlowRouter> flow;

  explicit CreateFlowView(bool isActive);
  platform::ui::decl::AnyView body() const;
};

struct CreateSelectionHubView : platform::ui::decl::View<CreateSelectionHubView> {
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  /// w − 64·ds on a wide screen (height / max(width, 1) below 1.7), else 343·ds.
  static double cardWidth(platform::ui::Size screen, double ds);
  platform::ui::decl::AnyView body() const;
};

struct CreateSelectionCard : platform::ui::decl::View<CreateSelectionCard> {
  platform::ui::decl::Environment<DesignScaleKey> ds;
  std::string background;
  std::string icon;
  std::string title;
  std::string subtitle;
  double width;
  std::function<void()> action;

  CreateSelectionCard(std::string background, std::string icon, std::string title, std::string subtitle, double width,
                      std::function<void()> action)
      : background(std::move(background)),
        icon(std::move(icon)),
        title(std::move(title)),
        subtitle(std::move(subtitle)),
        width(width),
        action(std::move(action)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
