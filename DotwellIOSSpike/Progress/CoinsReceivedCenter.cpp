// The coins-received presenter: requests, their one-time grant, and the overlay window.
#include <Progress/CoinsReceivedCenter.h>

#include <Progress/CoinPillAnchor.h>
#include <Progress/CoinsReceivedView.h>
#include <Progress/ProgressLog.h>
#include <Progress/Wallet.h>

#include <Overlay/OverlayScene.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {

std::shared_ptr<CoinsReceivedCenter>& coinsReceivedCenterSlot() {
  static std::shared_ptr<CoinsReceivedCenter> center;
  return center;
}

// One per process, kept apart from the center's state: absent, or a shown window.
std::shared_ptr<CoinsReceivedWindow>& coinsReceivedWindowSlot() {
  static std::shared_ptr<CoinsReceivedWindow> window;
  return window;
}

void releaseCoinsReceivedWindow() {
  if (auto w = std::move(coinsReceivedWindowSlot())) {
    coinsReceivedWindowSlot().reset();
    w->setHidden(true);
    // Released on the next turn: a tap on the overlay dismisses it from inside the window's own
    // touch handling, which must not lose its hosting view midway.
    platform::RunLoop::main().post([keep = std::move(w)] {});
  }
}

}  // namespace

CoinsReceivedCenter::CoinsReceivedCenter() { observe(request); }

CoinsReceivedCenter::~CoinsReceivedCenter() = default;

CoinsReceivedCenter& CoinsReceivedCenter::shared() { return *sharedPointer(); }

const std::shared_ptr<CoinsReceivedCenter>& CoinsReceivedCenter::sharedPointer() {
  platform::assertOnMainLoop();
  auto& slot = coinsReceivedCenterSlot();
  if (!slot) slot = std::make_shared<CoinsReceivedCenter>();
  return slot;
}

void CoinsReceivedCenter::resetShared() {
  if (auto& w = coinsReceivedWindowSlot()) {
    w->setHidden(true);
    w.reset();
  }
  coinsReceivedCenterSlot().reset();
}

std::shared_ptr<platform::ui::Window> CoinsReceivedCenter::window() const { return coinsReceivedWindowSlot(); }

CoinsReceivedRequest CoinsReceivedCenter::makeRequest(std::int64_t count, bool animate, bool grant) const {
  const auto balance = Wallet::shared().balance();
  return {.id = platform::Uuid::random(),
          .count = count,
          .animate = animate,
          .grant = grant,
          .initialBalance = grant ? balance : balance - count};
}

void CoinsReceivedCenter::present(std::int64_t count, bool animate, bool grant) {
  platform::assertOnMainLoop();
  if (count < 1) {
    if (grant) Wallet::shared().addLocalCoins(count);
    return;
  }
  // A running request still owing its coins is settled before the new one reads the balance.
  settlePendingGrant();
  present(makeRequest(count, animate, grant));
}

void CoinsReceivedCenter::present(CoinsReceivedRequest next) {
  platform::assertOnMainLoop();
  settlePendingGrant();
  if (next.animate) CoinPillAnchor::shared().displayOverride.set(next.initialBalance);
  if (next.grant) pendingGrant_ = next.id;
  request.set(next);
  if (coinsReceivedWindowSlot()) return;  // the running window shows the new request
  if (!OverlayScene::isAvailable()) {
    // Nothing can show it, so nothing would ever credit it or unpin the pill: settle it now.
    progressLog().info("[Coins] no screen for the coins-received overlay: {} coins settled at once", next.count);
    dismiss();
    return;
  }
  auto w = CoinsReceivedWindow::make(sharedPointer());
  w->setHidden(false);
  coinsReceivedWindowSlot() = std::move(w);
}

void CoinsReceivedCenter::settlePendingGrant() {
  if (!pendingGrant_) return;
  const auto id = *pendingGrant_;
  grant(id);
}

void CoinsReceivedCenter::grant(const platform::Uuid& requestId) {
  platform::assertOnMainLoop();
  if (!pendingGrant_ || *pendingGrant_ != requestId) return;
  pendingGrant_.reset();
  const auto& current = request.get();
  if (current && current->id == requestId && current->grant) Wallet::shared().addLocalCoins(current->count);
}

void CoinsReceivedCenter::finish(const platform::Uuid& requestId) {
  if (!request.get() || request.get()->id != requestId) return;
  dismiss();
}

void CoinsReceivedCenter::dismiss() {
  platform::assertOnMainLoop();
  settlePendingGrant();
  auto& anchor = CoinPillAnchor::shared();
  if (anchor.displayOverride.get()) anchor.displayOverride.set(std::nullopt);
  if (request.get()) request.set(std::nullopt);
  releaseCoinsReceivedWindow();
}

}  // namespace dotwell
