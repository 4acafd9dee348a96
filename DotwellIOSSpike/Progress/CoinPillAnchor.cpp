/*
 * Keeps the one shared anchor in a function-local slot that is filled on first access, on the main
 * loop, and emptied by a reset, after which the next access builds a fresh one.
 */
#include <Progress/CoinPillAnchor.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {
std::shared_ptr<CoinPillAnchor>& coinPillAnchorSlot() {
  static std::shared_ptr<CoinPillAnchor> anchor;
  return anchor;
}
}  // namespace

CoinPillAnchor::CoinPillAnchor() { observe(frame, displayOverride, bumpTick); }

CoinPillAnchor& CoinPillAnchor::shared() { return *sharedPointer(); }

const std::shared_ptr<CoinPillAnchor>& CoinPillAnchor::sharedPointer() {
  platform::assertOnMainLoop();
  auto& slot = coinPillAnchorSlot();
  if (!slot) slot = std::make_shared<CoinPillAnchor>();
  return slot;
}

void CoinPillAnchor::resetShared() { coinPillAnchorSlot().reset(); }

}  // namespace dotwell
