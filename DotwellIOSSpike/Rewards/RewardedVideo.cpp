/*
 * Awaits the booster service's rewarded video and turns an exception from it into a logged false.
 * The shorter overload only supplies the current board's drawing id and forwards.
 */
#include <Rewards/RewardedVideo.h>

#include <Rewards/RewardsLog.h>

#include <BoardModel/BoardModel.h>
#include <Game/GameServices.h>

#include <exception>
#include <optional>

namespace dotwell {

// Not a coroutine: the board is read at the moment of the call, so a board opened later does not
// change the id.
platform::Task<bool> watchRewardedVideo(std::string origin, std::string logTag) {
  const auto board = BoardModel::current();
  std::optional<std::string> drawingId;
  if (board) drawingId = board->drawingId();
  return watchRewardedVideo(std::move(origin), std::move(drawingId), std::move(logTag));
}

platform::Task<bool> watchRewardedVideo(std::string origin, std::optional<std::string> drawingId, std::string logTag) {
  try {
    auto boosters = GameServices::shared().boosters;
    auto video = boosters->showRewarded(std::move(origin), std::move(drawingId));
    co_return co_await std::move(video);
  } catch (const std::exception& e) {
    rewardsLog().warning("[{}] the rewarded video failed: {}", logTag, e.what());
  }
  co_return false;
}

}  // namespace dotwell
