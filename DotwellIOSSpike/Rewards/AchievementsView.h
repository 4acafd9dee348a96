#pragma once
// `AchievementsView`: the full-screen achievements screen. Under a header with the title, a close
// button and the coin pill, a scroll column shows the star reward card (stars towards the next 20,
// a gift badge or a collect button that trades 20 stars for three units of a random board tool),
// then the achievements in progress and the completed ones as grids of tiles with round badges.
// A tile shows the icon, the level, the title and either the progress to the next tier or a
// collect button while a reached tier waits. A tap opens the details card. Collecting a tier sends
// a blue star from the tile (or the open card) to the star card, which pulses when it lands; the
// five coins of the tier come 0.8 s after the claim through the coins-received overlay.
//
// The screen slides up when it appears and down before it dismisses its cover; touches are
// swallowed while it slides. It keeps nothing of its own: it reads and drives the shared
// achievements store. Built and used on the main loop.
#include <BoardModel/BoardTool.h>
#include <Overlay/LayoutScale.h>
#include <Progress/AchievementsStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Color.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace dotwell {

/// The screen's layout: tablet when height ÷ width is below 1.7 (a width of 1 point or less
/// compares the height itself); its scale is height ÷ 812 there, else the design scale.
bool achievementsIsTablet(platform::ui::Size screen);
double achievementsLayoutScale(platform::ui::Size screen, double ds);

/// What a tile and the details card show of one achievement. A pure value.
struct AchievementTileLook {
  enum class Tint { claimable, inProgress, completed };

  std::int64_t counter = 0;
  std::int64_t collected = 0;
  std::int64_t reached = 0;
  bool claimable = false;
  std::int64_t level = 1;
  std::int64_t target = 0;
  bool locked = true;
  Tint tint = Tint::inProgress;
  /// Still in the in-progress section (its stored collected count, uncapped, below the tiers).
  bool inProgress = true;

  static AchievementTileLook of(const AchievementInfo& info, const AchievementsStore& store);
  platform::ui::Color color() const;
  /// The filled share of a progress bar.
  double progress() const;
  /// "7/10".
  std::string progressText() const;
  /// The details card's subtitle: the singular key for a target below 2, the target for "{0}".
  std::string subtitle(const AchievementInfo& info) const;
};

/// The star reward card: stars towards the next reward of 20.
struct StarRewardLook {
  std::int64_t available = 0;
  std::int64_t shown() const;
  double progress() const;
  bool collectable() const;
};

/// The star flying from a tile to the star card.
struct AchievementStarFlight {
  std::uint64_t id = 0;
  /// Media time of the claim, in seconds.
  double startedAt = 0;
  platform::ui::Point source;
  platform::ui::Point target;
  friend bool operator==(const AchievementStarFlight&, const AchievementStarFlight&) = default;

  struct Pose {
    platform::ui::Point position;
    double degrees = 0;
    double scale = 1;
  };
  /// Where the star stands `now`: moving for `travel` seconds on a slight arc, spinning up to
  /// 1000°, growing from half size, full size from 0.15 s, shrinking away by `sequence`.
  Pose at(double now, double size, double travel = 0.5, double sequence = 0.6) const;
};

/// The slider's pulse after a star lands: each scale held 0.04 s, ending at exactly 1.
inline constexpr double kAchievementPulseScales[] = {1.1, 0.96, 1.025, 0.99, 1.0};

/// The booster reward panel's subtitle for a star reward of three units ("" for the paint tool).
std::string achievementGiftSubtitle(BoardTool tool);

struct AchievementsView : platform::ui::decl::View<AchievementsView> {
  using FrameMap = std::map<std::string, platform::ui::Rect>;

  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismiss;
  platform::ui::decl::ObservedObject<AchievementsStore> store{AchievementsStore::sharedPointer()};
  platform::ui::decl::State<std::optional<BoardTool>> giftTool;
  platform::ui::decl::State<std::optional<std::string>> detailsFor;
  platform::ui::decl::State<bool> isScreenPresented{false};
  platform::ui::decl::State<bool> isScreenTransitioning{true};
  platform::ui::decl::State<bool> isLeavingScreen{false};
  platform::ui::decl::State<FrameMap> claimSourceFrames;
  platform::ui::decl::State<platform::ui::Rect> rewardSliderFrame;
  platform::ui::decl::State<std::optional<AchievementStarFlight>> starFlight;
  platform::ui::decl::State<double> rewardSliderScale{1.0};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<ScreenSizeKey> screen;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
