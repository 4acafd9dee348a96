/*
 * Runs the work behind the two reward panels as coroutines on the main loop's executor, while the
 * flow objects keep only small flags and callbacks. A tap spawns a task; when its video or
 * foreground replay ends, the task reports back through a weak pointer, so a flow that has gone
 * meanwhile is skipped. Coins and replays go through the booster services, not through the flows.
 */
#include <Rewards/RefillBonusFlow.h>

#include <Rewards/RewardedVideo.h>
#include <Rewards/RewardsLog.h>

#include <BoardModel/BoardModel.h>
#include <Game/GameServices.h>
#include <Overlay/LoadingPanel.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>

#include <exception>

namespace dotwell {

namespace {

platform::Task<void> runRefillVideo(std::weak_ptr<RefillBonusFlow> weak) {
  auto video = watchRewardedVideo("bonus_refill", "Refill");
  const bool granted = co_await std::move(video);
  if (!granted) co_return;
  // The panel goes first: the screen's check on closing must see the balance without these
  // coins, which the overlay credits as they fly in.
  if (auto self = weak.lock()) self->close();
  // Runs even when the flow is already gone: the player has watched the video, so the 30 coins are
  // still presented.
  GameServices::shared().boosters->presentReceivedCoins(kRefillVideoCoins, true, true);
}

platform::Task<void> runRetry(std::function<void(bool)> finish) {
  co_await platform::yield();
  bool ok = false;
  try {
    // The local shared pointer keeps these services alive while the replay is suspended.
    auto boosters = GameServices::shared().boosters;
    auto replay = boosters->retryFailedPurchases();
    ok = co_await std::move(replay);
  } catch (const std::exception& e) {
    rewardsLog().warning("[Retry] replaying the failed spends failed: {}", e.what());
  }
  finish(ok);
}

platform::Task<void> runBackgroundReplay() {
  try {
    auto boosters = GameServices::shared().boosters;
    auto replay = boosters->retryFailedPurchases();
    co_await std::move(replay);
  } catch (const std::exception& e) {
    rewardsLog().warning("[Retry] the background replay failed: {}", e.what());
  }
}

}  // namespace

void RefillBonusFlow::watchForCoins() {
  platform::spawn(platform::RunLoop::main().executor(), runRefillVideo(weak_from_this()));
}

void RefillBonusFlow::close() {
  if (closed_) return;
  // Set before the callback, so a close() made from inside `onClose_` returns at once.
  closed_ = true;
  if (onClose_) onClose_();
}

void RetryValidateFlow::retry() {
  if (retrying_) return;
  retrying_ = true;
  showFailed_ = false;
  if (changed) changed();
  loadingId_ = LoadingPanel::shared().show(kLoadingTag);
  LoadingPanel::shared().presentIfNeeded();
  std::weak_ptr<RetryValidateFlow> weak = weak_from_this();
  // The hold is released here whatever happens to the panel meanwhile.
  auto finish = [weak, id = *loadingId_](bool ok) {
    LoadingPanel::shared().hide(id);
    auto self = weak.lock();
    if (!self) return;
    self->loadingId_.reset();
    self->retrying_ = false;
    self->showFailed_ = !ok;
    if (self->changed) self->changed();
    // `self` keeps the flow alive through both callbacks, even if the first one drops the panel.
    if (ok) {
      if (self->onValidated_) self->onValidated_();
      if (self->onClose_) self->onClose_();
    }
  };
  platform::spawn(platform::RunLoop::main().executor(), runRetry(std::move(finish)));
}

void RetryValidateFlow::cancel() {
  if (onClose_) onClose_();
  platform::spawn(platform::RunLoop::main().executor(), runBackgroundReplay());
}

}  // namespace dotwell
