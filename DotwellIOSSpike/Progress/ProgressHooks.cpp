/*
 * Keeps one lazily made set of hooks on which views can call before the shell has filled it: each
 * call tests its hook first and falls back to a fixed answer when it is empty.
 */
#include <Progress/ProgressHooks.h>

#include <Progress/ProgressLog.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {
std::shared_ptr<ProgressHooks>& progressHooksSlot() {
  static std::shared_ptr<ProgressHooks> hooks;
  return hooks;
}
}  // namespace

ProgressHooks::ProgressHooks() { observe(babyMode); }

ProgressHooks& ProgressHooks::shared() { return *sharedPointer(); }

const std::shared_ptr<ProgressHooks>& ProgressHooks::sharedPointer() {
  auto& slot = progressHooksSlot();
  if (!slot) slot = std::make_shared<ProgressHooks>();
  return slot;
}

// Whoever still holds the old pointer keeps the old hooks; the next `shared()` starts with none
// installed.
void ProgressHooks::resetShared() { progressHooksSlot().reset(); }

std::string ProgressHooks::language() const { return languageCode ? languageCode() : std::string("en"); }

platform::Task<bool> ProgressHooks::rewardedVideo(std::string origin, std::optional<std::string> drawingId) const {
  if (!showRewarded) {
    progressLog().info("[Ads] no rewarded video for {}: not granted", origin);
    co_return false;
  }
  auto video = showRewarded(std::move(origin), std::move(drawingId));
  co_return co_await std::move(video);
}

}  // namespace dotwell
