#pragma once
// What the reward panels do, apart from how they look: the refill panel's rewarded video and the
// retry panel's replay of failed coin spends. Each flow is made once per shown panel and held by
// its view; its tasks hold it weakly. Main loop.
//
// - Refill: each "watch" tap asks for a video of its own; one asked while another shows is refused
//   by the rewarded-video service (one full-screen presentation at a time) and so grants nothing.
//   A granted video first closes the panel, then hands the 30 coins to the coins-received overlay,
//   which credits them as they fly in; so the screen's check on closing still sees the balance
//   without them. A refused or failed video changes nothing.
// - Retry: one replay at a time; its loading overlay hold is released on every path (a replay
//   that throws counts as failed); success calls `onValidated` before `onClose`; a failure keeps
//   the panel with its red line. Cancel closes at once and lets a replay run in the background
//   (the inventory's replay is single-flight, so no entry is spent twice).
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dotwell {

inline constexpr std::int64_t kRefillVideoCoins = 30;

class RefillBonusFlow : public std::enable_shared_from_this<RefillBonusFlow> {
 public:
  explicit RefillBonusFlow(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

  /// The video button: shows a rewarded video ("bonus_refill") for the open drawing.
  void watchForCoins();
  void close();
  bool closed() const { return closed_; }

 private:
  std::function<void()> onClose_;
  bool closed_ = false;
};

class RetryValidateFlow : public std::enable_shared_from_this<RetryValidateFlow> {
 public:
  static constexpr const char* kLoadingTag = "retry-bonus-spends";

  RetryValidateFlow(std::function<void()> onValidated, std::function<void()> onClose)
      : onValidated_(std::move(onValidated)), onClose_(std::move(onClose)) {}

  void retry();
  void cancel();

  bool retrying() const { return retrying_; }
  bool showFailed() const { return showFailed_; }
  /// Told after `retrying` or `showFailed` changed (the view rebuilds).
  std::function<void()> changed;
  /// The loading overlay's hold of the running replay, if any.
  const std::optional<std::string>& loadingId() const { return loadingId_; }

 private:
  std::function<void()> onValidated_;
  std::function<void()> onClose_;
  std::optional<std::string> loadingId_;
  bool retrying_ = false;
  bool showFailed_ = false;
};

}  // namespace dotwell
