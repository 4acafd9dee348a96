#pragma once
// `ShortEventRewardBanner`: the card at the head of the catalog's event page. Over the event's
// colour it shows a tilted card with the event's picture, the "event_title" label, the title, the
// time left (re-read once a minute) and a bar of the event's finished pictures with three tier
// markers. A reached tier is collected from its marker, strictly in order: tiers 0 and 1 give a
// random board tool at once (the booster reward panel shows it), tier 2 loads the event's reward
// picture behind the loading overlay and offers to colour it now or keep it in the profile (a
// bookmark). An event without a reward picture never offers tier 2. New progress is revealed step
// by step (`ShortEventProgressReveal`).
//
// The banner persists nothing itself: tiers go to `EventTierStore`, tools to the booster stock,
// the picture to the bookmarks or straight into the game screen.
//
// Built and used on the main loop.
#include <Content/CatalogPost.h>
#include <Content/ShortEvent.h>
#include <Overlay/LayoutScale.h>
#include <Rewards/EventTierStore.h>
#include <Rewards/ShortEventProgressReveal.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

/// Announces every change of the project store's records (the finished pictures).
class ShortEventRecordsChanges : public platform::ui::decl::ObservableObject {
 public:
  /// Follows the project store installed at the first call.
  static std::shared_ptr<ShortEventRecordsChanges> shared();
  static void resetShared();
  ShortEventRecordsChanges();

 private:
  platform::AnyCancellable subscription_;
};

struct ShortEventRewardBanner : platform::ui::decl::View<ShortEventRewardBanner> {
  ShortEvent event;
  std::optional<platform::ui::Image> thumb;
  bool isActive = false;
  std::function<void()> onProgressNeedsReveal;
  platform::ui::decl::ObservedObject<ShortEventRecordsChanges> store;
  platform::ui::decl::ObservedObject<EventTierStore> tiers;
  platform::ui::decl::State<std::optional<CatalogPost>> rewardDrawing;
  platform::ui::decl::State<bool> loadingRewardDrawing{false};
  platform::ui::decl::State<std::optional<CatalogPost>> playReward;
  /// The bar's state and the progress task; it lives exactly as long as the banner's node.
  platform::ui::decl::State<std::shared_ptr<ShortEventProgressReveal>> progress;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  ShortEventRewardBanner(ShortEvent event, std::optional<platform::ui::Image> thumb, bool isActive,
                         std::function<void()> onProgressNeedsReveal);
  platform::ui::decl::AnyView body() const;

  /// The event's finished pictures (each id once).
  std::int64_t completedCount() const;
  std::array<std::int64_t, 3> thresholds() const;
  bool canCollect(int tier) const;

  /// A marker's collect button: tier 2 loads the reward picture, tiers 0 and 1 grant a tool.
  void collectTier(int tier) const;
  void claimToolTier(int tier) const;
  void loadRewardDrawing() const;
  void playRewardNow(const CatalogPost& post) const;
  void keepRewardInProfile(const CatalogPost& post) const;
  /// The subtitle of a tool reward: "{0} paint buckets" and the like, with the count.
  static std::string toolRewardSubtitle(BoardTool tool, std::int64_t count);
  /// The time row's text at `now`.
  std::string remainingTimeText(std::chrono::system_clock::time_point now) const;
};

}  // namespace dotwell
