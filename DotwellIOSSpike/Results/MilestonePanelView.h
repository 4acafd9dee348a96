#pragma once
// The daily painting milestones:
// - `MilestonePanelView`: a white panel over a dimmed backdrop (at the bottom of a phone, centred on
//   a tablet) with today's progress bar, its three markers and reward chests (the chest of a reward
//   ready to collect shakes), and one action: collect, the tomorrow text once all three are
//   collected, or a grey inert label while the next milestone is still ahead. A reward is 30 coins
//   (credited by the store) or a gift drawing, announced by the gift collect view whose colour-now
//   answer hands the drawing to `onPlay`. The info button, and the first appearance ever, open:
// - `MilestoneInfoOverlay`: two animated steps (colouring fills the bar; a reached reward is
//   collected) and an OK button, over a blurred, dimmed screen; OK or the backdrop calls `onOk`.
// - `InfoGauge`: the overlay's small bar with its three closed chests.
// - `ShakeWhenReady`: wraps a view that shakes while `active`.
//
// The panel keeps nothing of its own but the "MilestoneRewardInfo" discovery (the overlay's first
// showing). Built and used on the main loop.
#include <Content/CatalogPost.h>
#include <Overlay/LayoutScale.h>
#include <Progress/MilestoneStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dotwell {

/// What the panel draws for today's counts. A pure value.
struct MilestonePanelLook {
  static constexpr std::array<double, 3> kPositions{0.21, 0.59, 1.0};
  enum class Action { collect, tomorrow, waiting };

  /// Thresholds reached (0 … 3), rewards collected today, the share of the way to the next one.
  std::int64_t reached = 0;
  std::int64_t collected = 0;
  double progress = 0;

  static MilestonePanelLook of(const MilestoneStore& store);
  /// The filled share of the bar: piecewise linear through the milestone positions.
  double fill() const;
  /// Milestone k (1 … 3).
  bool isReached(int k) const { return k <= reached; }
  bool isCollected(int k) const { return k <= collected; }
  Action action() const;
  /// "gift_bronze_closed_with_blur", "gift_gold_open_with_blur" …
  static std::string chestPicture(int k, bool collected);
  /// The "MilestoneRewardInfo" discovery marks the info overlay's first showing.
  static constexpr std::string_view kInfoFeature = "MilestoneRewardInfo";
};

struct ShakeWhenReady : platform::ui::decl::View<ShakeWhenReady> {
  bool active = false;
  platform::ui::decl::AnyView content;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  ShakeWhenReady(bool isActive, platform::ui::decl::AnyView wrapped) : active(isActive), content(std::move(wrapped)) {}
  /// The rotation (degrees) and vertical lift (design points) `t` seconds into the shake.
  static std::pair<double, double> at(double t);
  platform::ui::decl::AnyView body() const;
};

struct InfoGauge : platform::ui::decl::View<InfoGauge> {
  double value = 0;
  platform::ui::decl::Environment<DesignScaleKey> ds;

  explicit InfoGauge(double filled) : value(filled) {}
  /// The fill's width in design points: at least a round dot.
  static double fillWidth(double value);
  platform::ui::decl::AnyView body() const;
};

struct MilestoneInfoOverlay : platform::ui::decl::View<MilestoneInfoOverlay> {
  std::function<void()> onOk;
  platform::ui::decl::State<bool> t{false};
  platform::ui::decl::State<bool> s1{false};
  platform::ui::decl::State<bool> s2{false};
  platform::ui::decl::State<bool> okIn{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;

  explicit MilestoneInfoOverlay(std::function<void()> ok) : onOk(std::move(ok)) {}
  platform::ui::decl::AnyView body() const;
};

struct MilestonePanelView : platform::ui::decl::View<MilestonePanelView> {
  platform::ui::decl::ObservedObject<MilestoneStore> store{MilestoneStore::sharedPointer()};
  std::function<void()> onClose;
  std::function<void(const CatalogPost&)> onPlay;
  platform::ui::decl::State<bool> showInfo{false};
  platform::ui::decl::State<std::optional<CatalogPost>> unlocked;
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  MilestonePanelView(std::function<void()> close, std::function<void(const CatalogPost&)> play)
      : onClose(std::move(close)), onPlay(std::move(play)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
