#pragma once
// The one banner coordinator: which banner hosts are installed and in which order, the newest live
// host the banner is moved into, the active suppressions, whether the banner is visible, what the
// advertising facade is told, and the ad context of each decision.
//
// Main run loop.
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/Core/Uuid.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class View;
}
namespace orvik {
class OrvikAdvertisingError;
}

namespace dotwell {

/// In declaration order; the text is the case name.
enum class BannerSuppressionReason {
  drawingPreview,
  musicSelection,
  pixelSelection,
  refillBonus,
  rewardPanel,
  drawingResume,
  streak,
  manageData,
  postVisibility,
  milestone,
  drawingReward,
  signUp,
  gift,
  colorPicker,
  pixelEditorImport,
  confirmation,
  resultReward,
  onboarding,
  dailyTutorial,
  aiGeneration,
};
std::string_view toString(BannerSuppressionReason reason);
std::optional<BannerSuppressionReason> bannerSuppressionReasonFromString(std::string_view text);

inline constexpr std::string_view kBannerPlacement = "QRZ_banner";
/// How long the slots take to open or close their room when the banner comes or goes.
inline constexpr double kBannerRoomSeconds = 0.25;

class BannerVisibilityCenter : public platform::ui::decl::ObservableObject {
 public:
  BannerVisibilityCenter();

  struct WeakHost {
    std::weak_ptr<platform::ui::View> view;
  };

  static BannerVisibilityCenter& shared();
  /// The shared coordinator as the declarative views observe it.
  static std::shared_ptr<BannerVisibilityCenter> sharedPointer();
  /// A fresh coordinator on next use (tests).
  static void resetShared();

  /// Whether the banner may show at all (the router's admin override); true until set.
  static void setShowsBanner(std::function<bool()> showsBanner);

  platform::Published<bool> isSuppressed{false};
  /// Whether a banner can come at all: the admin override allows it and the advertising facade is
  /// there and ready to load (not before its start, nor for a person who refused the consent, whose
  /// ads never load). Updated with the visibility; the slots take no room while it is false.
  platform::Published<bool> canShowBanner{false};

  /// `slotId`: the slot the host belongs to, kept by the slot for its life. All slots make new
  /// hosts at once when a suppression ends, in no set order; a slot's host then takes its slot's
  /// old place among the others instead of the top, so the banner goes back to the screen it was
  /// on (a game's, not the root view's under it). A slot seen for the first time goes on top.
  void installHost(const platform::Uuid& hostId, const std::shared_ptr<platform::ui::View>& view,
                   const std::optional<platform::Uuid>& slotId = std::nullopt);
  void uninstallHost(const platform::Uuid& hostId);
  void attachTopmostLiveHost();
  void updateVisibility();

  /// Suppression bookkeeping of `View.bannerSuppressed`: each followed by `updateVisibility`.
  void insertSuppression(const platform::Uuid& token, BannerSuppressionReason reason);
  void removeSuppression(const platform::Uuid& token);

  const std::map<platform::Uuid, BannerSuppressionReason>& suppressions() const { return suppressions_; }
  const std::vector<platform::Uuid>& hostOrder() const { return hostOrder_; }
  const std::optional<platform::Uuid>& attachedHost() const { return attachedHost_; }
  std::optional<bool> lastDisplayed() const { return lastDisplayed_; }

 private:
  void attach(const platform::Uuid& hostId);
  void handleDisplayResult(const std::optional<orvik::OrvikAdvertisingError>& error, const platform::Uuid& hostId);
  static bool showsBanner();

  std::map<platform::Uuid, BannerSuppressionReason> suppressions_;
  std::map<platform::Uuid, WeakHost> installedHosts_;
  std::vector<platform::Uuid> hostOrder_;
  std::map<platform::Uuid, platform::Uuid> hostSlots_;  // host id -> its slot's id
  std::vector<platform::Uuid> slotOrder_;               // slots by first install, newest last
  std::optional<platform::Uuid> attachedHost_;
  std::optional<bool> lastDisplayed_;
};

/// `View.bannerSuppressed`'s state: holds a suppression token while active (and, for a phone-only
/// reason, not on a tablet). Call `sync` on appear and when `active` changes, `release` on
/// disappear.
class BannerSuppression {
 public:
  BannerSuppression(BannerSuppressionReason reason, bool phoneOnly) : reason_(reason), phoneOnly_(phoneOnly) {}
  void sync(bool active, bool isPad);
  void release();
  bool holdsToken() const { return token_.has_value(); }

 private:
  BannerSuppressionReason reason_;
  bool phoneOnly_;
  std::optional<platform::Uuid> token_;
};

}  // namespace dotwell
