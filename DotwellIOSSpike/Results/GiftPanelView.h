#pragma once
// The timed gift, opened early for a rewarded video:
// - `GiftPanelView`: a full-screen cover with a dimmed backdrop and a white panel (sliding up on a
//   phone, growing in at the centre of a tablet) with the title, the shaking golden gift box, a
//   collect button (the video) and a not-now button. A granted video collects the gift from the
//   shared gifts store: coins fly to the coin pill (already credited by the store) and the panel
//   closes; a drawing turns the cover into the collect view.
// - `GiftCollectView`: the announcement of a drawing just won, with its preview on a card, two
//   buttons and optional fireworks; the caller's actions decide how it goes away.
//
// Built and used on the main loop.
#include <Content/CatalogPost.h>
#include <Overlay/LayoutScale.h>
#include <Progress/GiftsStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>
#include <string>

namespace dotwell {

/// The box's shake `t` seconds after the reference date: every two seconds a burst of rotation
/// (degrees) and bounce (design points before scaling) that dies away linearly. A pure function.
struct GiftBoxShake {
  double degrees = 0;
  double offsetY = 0;
  static GiftBoxShake at(double t);
};

/// The "gift_collected" report of a collected gift ("secret_gift", drawing count 1 or the coins).
void reportGiftCollected(const GiftsStore::GiftReward& collected);

// Its own fields rather than the game screen's `GiftCollectOptions`: the game services' header
// declares a banner-suppression enumeration of the same name as the UI kit's, which this view uses.
struct GiftCollectView : platform::ui::decl::View<GiftCollectView> {
  CatalogPost post;
  std::string title;
  std::string subtitle;
  std::string playLabel;
  std::string dismissLabel;
  bool showsFireworks = true;
  std::function<void()> onColorNow;
  std::function<void()> onNotNow;
  platform::ui::decl::State<bool> up{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  GiftCollectView(CatalogPost post, std::string title, std::string subtitle, std::string playLabel,
                  std::string dismissLabel, bool showsFireworks, std::function<void()> onColorNow,
                  std::function<void()> onNotNow)
      : post(std::move(post)),
        title(std::move(title)),
        subtitle(std::move(subtitle)),
        playLabel(std::move(playLabel)),
        dismissLabel(std::move(dismissLabel)),
        showsFireworks(showsFireworks),
        onColorNow(std::move(onColorNow)),
        onNotNow(std::move(onNotNow)) {}
  platform::ui::decl::AnyView body() const;
};

struct GiftPanelView : platform::ui::decl::View<GiftPanelView> {
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::State<bool> up{false};
  platform::ui::decl::State<bool> collecting{false};
  platform::ui::decl::State<std::optional<CatalogPost>> drawingReward;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
