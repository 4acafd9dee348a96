#pragma once
// The coin reward of a finished drawing: how many coins it earned, taken plain ("continue") or
// tripled after a rewarded video ("collect more"). The popup never touches the wallet: it hands
// the amount to `onClaim`, exactly once, 0.2 s after it starts to close.
//
// `CoinsRewardModel` holds the popup's state and rules (`up` is both "raised" and the guard
// against a second claim); `CoinsRewardPopup` draws it: a centred card on wide screens, a bottom
// sheet otherwise.
//
// Main loop. The delayed claim holds the model weakly.
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

class CoinsRewardModel : public platform::ui::decl::ObservableObject,
                         public std::enable_shared_from_this<CoinsRewardModel> {
 public:
  struct Options {
    std::int64_t coins = 0;
    bool secret = false;
    std::optional<std::string> drawingId = std::nullopt;
    std::function<void(std::int64_t)> onClaim = nullptr;
  };
  static std::shared_ptr<CoinsRewardModel> make(Options options);

  const Options options;
  platform::Published<bool> up{false};
  platform::Published<bool> badgePulse{false};

  /// When the popup is shown: the medium haptic, then raised (animated, after 0.1 s).
  void show();
  /// Closes and claims `amount` 0.2 s later; nothing when already closing.
  void claim(std::int64_t amount);
  /// Continue.
  void claimPlain() { claim(options.coins); }
  /// Collect more: a rewarded video; three times the coins when it was granted.
  platform::Task<void> collectMore();

 private:
  explicit CoinsRewardModel(Options o);
};

struct CoinsRewardPopup : platform::ui::decl::View<CoinsRewardPopup> {
  std::int64_t coins = 0;
  bool secret = false;
  std::optional<std::string> drawingId;
  std::function<void(std::int64_t)> onClaim;

  CoinsRewardPopup(std::int64_t coins, bool secret, std::optional<std::string> drawingId,
                   std::function<void(std::int64_t)> onClaim);
  platform::ui::decl::AnyView body() const;

 private:
  platform::ui::decl::State<std::shared_ptr<CoinsRewardModel>> model_;
};

}  // namespace dotwell
