#pragma once
// The coin pill: the player's balance in a white capsule on a grey lip (coin, count, blue plus),
// with a red free-coins dot. A tap opens the coin shop (or runs the screen's own action). A new
// balance counts up (or down) in 16 steps of 50 ms with a light tap on each step that changes the
// number and a punch; while the coins-received overlay pins the number (`CoinPillAnchor`) the
// pill shows that and punches once per landing. It reports its frame on screen to the anchor. In
// baby mode it is a plain display.
//
// Built and used on the main loop.
#include <Progress/CoinPillAnchor.h>
#include <Progress/ProgressHooks.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dotwell {

struct CoinPill : platform::ui::decl::View<CoinPill> {
  static constexpr int kCountUpSteps = 16;
  static constexpr std::chrono::milliseconds kCountUpStep{50};

  bool showFreeDot = true;
  bool showPlus = true;
  std::function<void()> action;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::ObservedObject<CoinPillAnchor> coinAnchor;
  platform::ui::decl::ObservedObject<ProgressHooks> router;
  platform::ui::decl::State<std::int64_t> shown;
  platform::ui::decl::State<bool> punch{false};
  platform::ui::decl::State<bool> showShop{false};
  platform::ui::decl::State<platform::TaskHandle<void>> countUpTask;

  /// Free-coins dot and plus on; a tap opens the coin shop.
  CoinPill();
  CoinPill(bool showFreeDot, bool showPlus, std::function<void()> action);

  platform::ui::decl::AnyView body() const;

  /// "0" … "999", "1.2K" … in the language of the app's texts ("ja" and "ko" count in tens of
  /// thousands); negative counts read 0.
  static std::string formatCount(std::int64_t n);
  static std::string formatCount(std::int64_t n, const std::string& languageCode);
  /// Records the pill's frame on screen unless it is zero or centred off the main screen.
  static void recordFrame(const platform::ui::Rect& frame);
  /// The count-up from `from` to `to`: 16 steps of 50 ms; each step that changes the number sets
  /// `shown` and plays a light tap; the last sets `to` and ends the punch. Cancellable at its waits.
  static platform::Task<void> countUp(std::int64_t from, std::int64_t to, platform::ui::decl::State<std::int64_t> shown,
                                      platform::ui::decl::State<bool> punch);
};

}  // namespace dotwell
