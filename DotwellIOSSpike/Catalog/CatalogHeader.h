#pragma once
// The strip at the top of the catalog (`CatalogHeaderBar`: achievement tiers, play streak, the
// gift countdown while a gift waits, the coin pill) and the floating gift box in its lower corner
// (`MilestoneGauge`: the way to the next daily painting milestone, pulsing while a reward
// waits). Both read the installed `CatalogProgress`; the header advances the gift countdown once
// a second while it is on screen. Its screen says when it is not (a game screen covering the
// catalog ticks the same countdown itself, so both ticking would run it at double speed).
//
// Built and used on the main loop.
#include <Catalog/CatalogProgress.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <string>

namespace dotwell {

class CatalogModel;

/// The countdown as minutes and two-digit seconds: 761 gives "12:41", 5 gives "0:05".
std::string catalogGiftCountdownText(int secondsRemaining);
/// Whether the gauge shows at all.
bool milestoneGaugeVisible(bool firstDisplayEver, int collectedCount, bool giftsExhausted);
/// The width of the gauge's fill for a progress to the next milestone; 0: no fill. Never more
/// than 95 % of the 59·ds track, never less than 12·ds once there is progress.
double milestoneGaugeFillWidth(double progressToNext, double ds);
/// The gauge's scale `elapsed` seconds after a reward began to wait: 1 for the first 0.4 s, then
/// to 1.1 and back every 0.4 s.
double milestoneGaugePulseScale(double elapsed);

struct CatalogHeaderBar : platform::ui::decl::View<CatalogHeaderBar> {
  platform::ui::decl::ObservedObject<CatalogProgress> progress;
  /// The catalog model whose sources send the gift countdown's analytics event (may be gone).
  std::weak_ptr<CatalogModel> model;
  /// Whether the header is on screen: its countdown ticks only then.
  bool onScreen = true;
  platform::ui::decl::State<bool> showAchievements{false};
  platform::ui::decl::State<bool> showStreak{false};
  platform::ui::decl::State<bool> showGift{false};
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit CatalogHeaderBar(std::weak_ptr<CatalogModel> model,
                            std::shared_ptr<CatalogProgress> progress = CatalogProgress::shared(), bool onScreen = true)
      : progress(std::move(progress)), model(std::move(model)), onScreen(onScreen) {}
  platform::ui::decl::AnyView body() const;
};

struct MilestoneGauge : platform::ui::decl::View<MilestoneGauge> {
  platform::ui::decl::ObservedObject<CatalogProgress> progress;
  std::function<void()> onTap;
  platform::ui::decl::State<bool> pulse{false};
  /// The media time at which the pulse began.
  platform::ui::decl::State<double> pulseStart{0};
  /// Read once, when the gauge's state is first made: the catalog has never been shown before.
  platform::ui::decl::State<bool> isFirstDisplayEver;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  explicit MilestoneGauge(std::function<void()> onTap,
                          std::shared_ptr<CatalogProgress> progress = CatalogProgress::shared());
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
