#pragma once
// The coins-received celebration as drawn: its timeline (big coin, fades, small coins flying in
// arcs to the pill), computed per frame from the elapsed time alone, so a late frame jumps to the
// right picture and lands every coin already due in one step; its per-frame steps (grant at the
// first landing, the pill's override raised in tenths with a bump per step, the finish at
// 2.475 s); and the views and window that show it.
//
// Main loop.
#include <Progress/CoinsReceivedCenter.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Views/Window.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class RandomSource;
}
namespace platform::ui::decl {
class HostingView;
}

namespace dotwell {

/// One flying coin's draw. A pure value.
struct MiniCoinParams {
  /// Seconds after the flight starts.
  double delay = 0;
  /// Peak scale factor.
  double maxSize = 1;
  /// Sideways arc factor, -1 … 1.
  double normalOffset = 0;
  /// Degrees.
  double rotation = 0;
};

namespace coins_received {
inline constexpr double kPopIn = 0.3;
inline constexpr double kHold = 0.5;
inline constexpr double kShrink = 0.2;
inline constexpr double kFlyDuration = 0.75;
inline constexpr double kMaxDelay = 0.675;
inline constexpr double kBigCoin = 164;
inline constexpr double kMiniBase = 30;
inline constexpr int kMiniCoins = 10;
/// Without the flight the coins are credited here.
inline constexpr double kGrantWithoutFlight = kPopIn + kHold + 0.3;
inline constexpr double kFinish = kPopIn + kHold + kFlyDuration + kMaxDelay + 0.25;

/// Where things are, from the overlay's full size and the pill's frame.
struct Geometry {
  double width = 0;
  double height = 0;
  double scale = 1;
  /// The big coin's centre.
  platform::ui::Point center;
  /// Where the small coins fly: the pill's centre, or near the top-right corner without a pill.
  platform::ui::Point target;
  static Geometry make(platform::ui::Size size, platform::ui::Rect pillFrame);
};

double bigCoinScale(double t);
double textFade(double t);
double backdropOpacity(double t);

/// A small coin in flight: its centre, scale and rotation (degrees).
struct MiniCoinPlacement {
  platform::ui::Point center;
  double scale = 1;
  double rotation = 0;
};
/// None while the coin is not in the air.
std::optional<MiniCoinPlacement> miniCoinPlacement(const MiniCoinParams& coin, double t, const Geometry& geometry);
/// Ten coins, drawn in order from `random`.
std::vector<MiniCoinParams> makeMiniCoins(platform::RandomSource& random);
}  // namespace coins_received

/// The per-frame bookkeeping of one request: landings, the grant and the finish, each at most
/// once. Works on the shared center and pill anchor.
class CoinsReceivedSteps {
 public:
  explicit CoinsReceivedSteps(CoinsReceivedRequest request, std::vector<MiniCoinParams> coins);

  /// The step of a frame at `t` seconds after the request appeared. Returns true when this step
  /// finished the celebration (the caller then lets the center take it down).
  bool frame(double t);
  /// A tap on the backdrop: grants, unpins the pill and finishes at once.
  bool tap();

  const CoinsReceivedRequest& request() const { return request_; }
  const std::vector<MiniCoinParams>& coins() const { return coins_; }
  bool granted() const { return granted_; }
  bool finished() const { return finished_; }
  int landed() const { return landed_; }

 private:
  void grantOnce();
  CoinsReceivedRequest request_;
  std::vector<MiniCoinParams> coins_;
  bool granted_ = false;
  bool finished_ = false;
  int landed_ = 0;
};

/// The celebration of one request, over the whole window.
struct CoinsReceivedView : platform::ui::decl::View<CoinsReceivedView> {
  CoinsReceivedRequest request;
  platform::ui::decl::State<std::shared_ptr<CoinsReceivedSteps>> steps;
  platform::ui::decl::State<platform::MonotonicTime> start;

  explicit CoinsReceivedView(CoinsReceivedRequest r) : request(std::move(r)) {}
  platform::ui::decl::AnyView body() const;
  /// The picture at `t` for a given size (also what the frame benchmark draws).
  static platform::ui::decl::AnyView frameAt(const CoinsReceivedSteps& steps, double t, platform::ui::Size size,
                                             platform::ui::Rect pillFrame, std::function<void()> onTap);
};

/// Nothing while no request is set, else the request's view (a new id starts it afresh).
struct CoinsReceivedRoot : platform::ui::decl::View<CoinsReceivedRoot> {
  platform::ui::decl::ObservedObject<CoinsReceivedCenter> center;
  explicit CoinsReceivedRoot(std::shared_ptr<CoinsReceivedCenter> c) : center(std::move(c)) {}
  platform::ui::decl::AnyView body() const;
};

/// The overlay's window: clear, above the panels, catching every touch while shown.
class CoinsReceivedWindow : public platform::ui::Window {
 public:
  CoinsReceivedWindow();
  static std::shared_ptr<CoinsReceivedWindow> make(std::shared_ptr<CoinsReceivedCenter> center);
  void layoutSubviews() override;
  const std::shared_ptr<platform::ui::decl::HostingView>& hostingView() const { return hosting_; }

 private:
  std::shared_ptr<platform::ui::decl::HostingView> hosting_;
};

}  // namespace dotwell
