#pragma once
// Where the banner goes and what hides it, on the declarative level:
//
// - `BannerSlot`: the room a screen keeps for the banner: nothing while any suppression holds
//   (its host then leaves the tree and uninstalls), else a `BannerHost` 50 points high (90 on a
//   tablet) across the full width; no height while no banner can come (ads not ready to load).
// - `BannerHost`: an empty retained view installed into `BannerVisibilityCenter` under an id of
//   its own while it is on screen; the advertising facade lays the banner out inside it.
// - `bannerSuppressed(content, reason, active, phoneOnly)`: hides the banner while `content` is
//   on screen and `active` holds (a phone-only reason never holds on a tablet). A panel on a page
//   the root pager keeps off screen (another tab selected, `BannerPageShownKey` false) is not on
//   screen: its suppression ends until its page shows again.
//
// Main run loop.
#include <Overlay/BannerVisibilityCenter.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>
#include <optional>

namespace dotwell {

/// Whether the page a view is on is shown: the root pager sets it false for every page but the
/// selected one, which it keeps built off screen. True outside any view that sets it.
struct BannerPageShownKey {
  using Value = bool;
  static Value defaultValue() { return true; }
};

struct BannerHost : platform::ui::decl::View<BannerHost> {
  /// The id and the view, made with the host and kept while it is in the tree.
  struct Installed {
    platform::Uuid id = platform::Uuid::random();
    std::shared_ptr<platform::ui::View> view;
  };
  platform::ui::decl::State<std::shared_ptr<Installed>> installed{std::make_shared<Installed>()};
  /// The slot the host is made by (none: a host on its own).
  std::optional<platform::Uuid> slotId;

  platform::ui::decl::AnyView body() const;
};

struct BannerSlot : platform::ui::decl::View<BannerSlot> {
  platform::ui::decl::ObservedObject<BannerVisibilityCenter> visibility{BannerVisibilityCenter::sharedPointer()};
  /// Kept for the slot's life, through the hosts it makes again after each suppression.
  platform::ui::decl::State<platform::Uuid> slotId{platform::Uuid::random()};

  platform::ui::decl::AnyView body() const;
};

struct BannerSuppressionModifier : platform::ui::decl::View<BannerSuppressionModifier> {
  platform::ui::decl::AnyView content;
  BannerSuppressionReason reason = BannerSuppressionReason::confirmation;
  bool active = true;
  bool phoneOnly = true;
  /// The token the first build made; later builds of the same node keep it.
  platform::ui::decl::State<std::shared_ptr<BannerSuppression>> token;
  platform::ui::decl::Environment<BannerPageShownKey> pageShown;

  BannerSuppressionModifier(platform::ui::decl::AnyView content, BannerSuppressionReason reason, bool active,
                            bool phoneOnly)
      : content(std::move(content)),
        reason(reason),
        active(active),
        phoneOnly(phoneOnly),
        token(std::make_shared<BannerSuppression>(reason, phoneOnly)) {}

  platform::ui::decl::AnyView body() const;
};

/// The slot's height while a banner can show: 90 points on a tablet, 50 elsewhere.
double bannerSlotHeight();

/// `View.bannerSuppressed`: `content` hides the banner while shown and `active`.
platform::ui::decl::AnyView bannerSuppressed(platform::ui::decl::AnyView content, BannerSuppressionReason reason,
                                             bool active = true, bool phoneOnly = true);

}  // namespace dotwell
