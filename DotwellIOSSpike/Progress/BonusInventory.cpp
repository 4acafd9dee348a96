// The board-tool stock: quantities and discoveries with their stored forms, unlock answers, uses
// paid with coins in the background, and the replay of failed payments.
#include <Progress/BonusInventory.h>

#include <Progress/ProgressLog.h>
#include <Progress/Wallet.h>

#include <Content/Analytics.h>
#include <AppContext/AppInfo.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Storage/UserDefaults.h>

#include <algorithm>
#include <utility>

namespace dotwell {

namespace {

std::shared_ptr<BonusInventory>& sharedInventorySlot() {
  static std::shared_ptr<BonusInventory> inventory;
  return inventory;
}

// Uses the monotonic clock, so a change of the device's time cannot distort a payment's duration.
// Fractions of a millisecond are cut off.
std::int64_t elapsedMillisecondsSince(platform::MonotonicTime start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(platform::Clock::shared().monotonicNow() - start)
      .count();
}

}  // namespace

const std::vector<BoardTool>& BonusInventory::tools() {
  static const std::vector<BoardTool> all{BoardTool::bucket, BoardTool::bomb, BoardTool::magicFinger,
                                          BoardTool::fireworks};
  return all;
}

const BonusDef* BonusInventory::definition(BoardTool tool) { return BoardBonusDef::find(tool); }

// Built once on first use. A tool missing from the board's table would be listed with a null
// pointer, not left out.
const std::map<BoardTool, const BonusDef*>& BonusInventory::definitions() {
  static const auto table = [] {
    std::map<BoardTool, const BonusDef*> out;
    for (const auto tool : tools()) out.emplace(tool, BoardBonusDef::find(tool));
    return out;
  }();
  return table;
}

std::optional<std::string> BonusInventory::toolFeatureId(BoardTool tool) {
  const auto* def = definition(tool);
  if (!def) return std::nullopt;
  return std::string(def->featureId);
}

// Eight ids: the first drawing's tutorial, the four tools and three texture features.
// `toolFeatureId` is dereferenced unchecked, so a tool added to `tools` needs its `BoardBonusDef`
// entry as well.
const std::vector<std::string>& BonusInventory::allTutorialFeatureIds() {
  static const auto ids = [] {
    std::vector<std::string> out{"FirstDrawingTutorialCompleted"};
    for (const auto tool : tools()) out.push_back(*toolFeatureId(tool));
    for (const char* id : {"PixelTextureMenu", "PixelTextureMenuSelect", "PixelTextureWand"}) out.emplace_back(id);
    return out;
  }();
  return ids;
}

BonusInventory::BonusInventory(Options options) : options_(std::move(options)) {}

// The payment coroutines hold only weak pointers to the inventory, so they do not prevent this
// destructor from running and cancelling them.
BonusInventory::~BonusInventory() {
  for (const auto& payment : payments_) payment.cancel();
  replay_.cancel();
}

// Uses plain `new` because `make_shared` cannot reach the private constructor. The stored state is
// loaded before anyone else sees the object.
std::shared_ptr<BonusInventory> BonusInventory::make(Options options) {
  platform::assertOnMainLoop();
  std::shared_ptr<BonusInventory> inventory(new BonusInventory(std::move(options)));
  inventory->load();
  return inventory;
}

BonusInventory& BonusInventory::shared() { return *sharedPointer(); }

std::shared_ptr<BonusInventory> BonusInventory::sharedPointer() {
  auto& slot = sharedInventorySlot();
  if (!slot) slot = make({});
  return slot;
}

// Installing null empties the slot, and the next `sharedPointer` call then creates a fresh
// inventory with default options.
void BonusInventory::setShared(std::shared_ptr<BonusInventory> inventory) {
  sharedInventorySlot() = std::move(inventory);
}

void BonusInventory::resetShared() { sharedInventorySlot().reset(); }

platform::UserDefaults& BonusInventory::defaults() const {
  return options_.defaults ? *options_.defaults : platform::UserDefaults::standard();
}

// Asked again for each payment or replay, so a wallet replaced in between is picked up by the next
// one, while a running one keeps its own.
std::shared_ptr<Wallet> BonusInventory::wallet() const {
  return options_.wallet ? options_.wallet() : Wallet::sharedPointer();
}

bool BonusInventory::unlocksAllTools() const { return options_.unlocksAllTools.value_or(isUABuild()); }

// The order matters: the one-time backfill at the end looks into the discoveries, so they must be
// loaded first.
void BonusInventory::load() {
  auto& store = defaults();
  if (const auto saved = store.dictionary(saveKey)) {
    std::map<std::string, std::int64_t> read;
    bool allIntegers = true;
    for (const auto& [key, value] : *saved) {
      if (!value.isInteger()) {
        allIntegers = false;
        break;
      }
      read.emplace(key, *value.integerValue());
    }
    // Entries are published together or not at all: with one entry holding 3 and another holding a
    // text, neither is kept and both tools fall back to `initQuantity`.
    if (allIntegers) {
      quantities.set(std::move(read));
    } else {
      progressLog().warning(
          "[Bonus] \"{}\" holds a value that is not an integer: every tool starts from its initial stock", saveKey);
    }
  }
  loadDiscoveredFeatures();
  // The flag is set even when nothing was added, so the step runs once per store; a
  // "FirstDrawingStarted" that appears later no longer brings in the tutorial id.
  if (!store.boolValue(backfillKey)) {
    if (discoveredFeatures.get().count("FirstDrawingStarted") != 0) {
      auto features = discoveredFeatures.get();
      features.insert("FirstDrawingTutorialCompleted");
      discoveredFeatures.set(std::move(features));
      // Writes the discoveries alone. Calling `save` here would also overwrite a stored stock that
      // was just ignored with an empty dictionary.
      store.set(discoveryKey,
                platform::DefaultsValue::Array(discoveredFeatures.get().begin(), discoveredFeatures.get().end()));
    }
    store.setBool(backfillKey, true);
  }
}

// Collects into a local set first, so an absent or malformed list leaves the discoveries in memory
// as they were.
void BonusInventory::loadDiscoveredFeatures() {
  platform::assertOnMainLoop();
  const auto stored = defaults().array(discoveryKey);
  if (!stored) return;
  std::set<std::string> read;
  for (const auto& value : *stored) {
    const auto text = value.stringValue();
    if (!text) {
      progressLog().warning("[Bonus] \"{}\" is not a list of texts: ignored", discoveryKey);
      return;
    }
    read.insert(*text);
  }
  discoveredFeatures.set(std::move(read));
}

// Stores only tools that have an entry. A tool never added to or used up by a unit stays absent
// and keeps following its definition's `initQuantity`.
void BonusInventory::save() {
  platform::assertOnMainLoop();
  platform::DefaultsValue::Dictionary saved;
  for (const auto& [id, count] : quantities.get()) saved.emplace(id, platform::DefaultsValue(count));
  auto& store = defaults();
  store.set(saveKey, std::move(saved));
  store.set(discoveryKey,
            platform::DefaultsValue::Array(discoveredFeatures.get().begin(), discoveredFeatures.get().end()));
}

std::int64_t BonusInventory::quantity(BoardTool tool) const {
  const auto* def = definition(tool);
  if (!def) return 0;
  const auto& held = quantities.get();
  const auto it = held.find(std::string(def->id));
  return it == held.end() ? def->initQuantity : it->second;
}

void BonusInventory::add(BoardTool tool, std::int64_t count) {
  platform::assertOnMainLoop();
  const auto* def = definition(tool);
  if (!def) return;
  auto next = quantities.get();
  // Starts from `quantity`, not from the map entry, so the initial stock is not lost: with an
  // `initQuantity` of 3 and no entry yet, adding 5 stores 8, where a bare `+=` would store 5.
  next[std::string(def->id)] = quantity(tool) + count;
  quantities.set(std::move(next));
  save();
}

void BonusInventory::consume(BoardTool tool) {
  platform::assertOnMainLoop();
  const auto* def = definition(tool);
  if (!def) return;
  // Set before the two ways of paying part, so a use paid with coins also becomes the tool that
  // `BonusCountdown::chooseTool` prefers. It is not stored.
  lastConsumed.set(tool);
  const auto owned = quantity(tool);
  // Zero and negative stock, which `add` permits, both lead to the coin payment, which leaves the
  // stock unchanged.
  if (owned >= 1) {
    auto next = quantities.get();
    next[std::string(def->id)] = owned - 1;
    quantities.set(std::move(next));
    save();
    return;
  }
  // The operation id is created once per use and travels with it into the failed list, so a replay
  // presents the same id to the wallet as the first attempt.
  FailedCoinUse use{.purchaseName = std::string(def->id),
                    .amount = def->coinCost,
                    .operationId = platform::Uuid::random().uppercased()};
  Analytics::spendCoinsStarted(use.operationId, use.purchaseName, use.amount, false);
  // Drops finished handles first, so the list does not grow with every paid use of a long session.
  std::erase_if(payments_, [](const platform::TaskHandle<void>& h) { return h.isDone(); });
  payments_.push_back(
      platform::spawn(platform::RunLoop::main().executor(), payForUse(weak_from_this(), wallet(), std::move(use))));
}

// The wallet and the use live in the coroutine's own parameters and so outlast the inventory
// during the wait. If the inventory is gone by then, a failure is still reported to analytics but
// not remembered.
platform::Task<void> BonusInventory::payForUse(std::weak_ptr<BonusInventory> weak, std::shared_ptr<Wallet> wallet,
                                               FailedCoinUse use) {
  const auto start = platform::Clock::shared().monotonicNow();
  auto spending = wallet->spend(use.amount, use.purchaseName, use.operationId, false);
  const auto result = co_await std::move(spending);
  const auto elapsed = elapsedMillisecondsSince(start);
  if (result.success) {
    Analytics::spendCoinsSucceeded(use.operationId, use.purchaseName, use.amount, elapsed);
    co_return;
  }
  Analytics::spendCoinsFailed(use.operationId, use.purchaseName, elapsed, result.errorMessage);
  auto self = weak.lock();
  if (!self) co_return;
  self->failedBonusPurchases_.push_back(std::move(use));
  self->blockedDueToFailedCoinUse.set(true);
}

// The lock is tested before the stock, so a locked tool answers `locked` even when units are
// owned. Otherwise 2 units give `available(2)` and none gives `purchasable(coinCost)`.
BonusUnlock BonusInventory::unlockState(BoardTool tool) const {
  const auto* def = definition(tool);
  const auto feature = toolFeatureId(tool);
  if (!def || !feature) return BonusUnlock::available(0);
  if (!unlocksAllTools() && discoveredFeatures.get().count(*feature) == 0 && sessionUnlocked.get().count(*feature) == 0)
    return BonusUnlock::locked();
  const auto owned = quantity(tool);
  return owned >= 1 ? BonusUnlock::available(owned) : BonusUnlock::purchasable(def->coinCost);
}

void BonusInventory::unlockForSession(BoardTool tool) {
  platform::assertOnMainLoop();
  const auto feature = toolFeatureId(tool);
  // Returning early for a known feature avoids publishing a change that is none.
  if (!feature || sessionUnlocked.get().count(*feature) != 0) return;
  auto next = sessionUnlocked.get();
  next.insert(*feature);
  sessionUnlocked.set(std::move(next));
}

// Only ever adds features: 4 finished drawings give the bucket, bomb and magic finger, and a later
// call with 1 takes nothing back.
void BonusInventory::discoverToolsForProgress(std::int64_t finishedDrawings) {
  platform::assertOnMainLoop();
  if (finishedDrawings < 1) return;
  auto next = discoveredFeatures.get();
  next.insert(*toolFeatureId(BoardTool::bucket));
  next.insert(*toolFeatureId(BoardTool::bomb));
  if (finishedDrawings >= 3) next.insert(*toolFeatureId(BoardTool::magicFinger));
  if (finishedDrawings >= 5) next.insert(*toolFeatureId(BoardTool::fireworks));
  if (next == discoveredFeatures.get()) return;
  discoveredFeatures.set(std::move(next));
  save();
}

platform::Task<bool> BonusInventory::retryFailedPurchases() {
  platform::assertOnMainLoop();
  if (!replay_.isValid() || replay_.isDone())
    replay_ = platform::spawn(platform::RunLoop::main().executor(), replay(weak_from_this()));
  // Awaits its own copy of the handle, since a later call may put a new replay into `replay_` once
  // this one is done.
  auto running = replay_;
  co_return co_await running.value();
}

platform::Task<bool> BonusInventory::replay(std::weak_ptr<BonusInventory> weak) {
  std::vector<FailedCoinUse> entries;
  std::shared_ptr<Wallet> wallet;
  {
    auto self = weak.lock();
    if (!self) co_return false;
    // Works on a copy because `payForUse` can append to the member list while a payment is
    // awaited, which could invalidate iterators into it.
    entries = self->failedBonusPurchases_;
    wallet = self->wallet();
  }
  // Newest first; each keeps the operation id of its first attempt.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Analytics::spendCoinsStarted(it->operationId, it->purchaseName, it->amount, true);
    const auto start = platform::Clock::shared().monotonicNow();
    auto spending = wallet->spend(it->amount, it->purchaseName, it->operationId, true);
    const auto result = co_await std::move(spending);
    const auto elapsed = elapsedMillisecondsSince(start);
    if (!result.success) {
      Analytics::spendCoinsFailed(it->operationId, it->purchaseName, elapsed, result.errorMessage);
      // Stops with the block still in place. Entries paid earlier in this run are already off the
      // list.
      co_return false;
    }
    Analytics::spendCoinsSucceeded(it->operationId, it->purchaseName, it->amount, elapsed);
    auto self = weak.lock();
    if (!self) co_return false;
    // Removed right after its own payment, not at the end: if of A, B and C the newest, C, is paid
    // and B then fails, A and B stay listed and the next replay does not charge C again.
    std::erase(self->failedBonusPurchases_, *it);
  }
  // An empty list skips the loop and arrives here directly, which lifts the block and returns
  // true.
  auto self = weak.lock();
  if (!self) co_return false;
  // Every entry of this run was paid. One appended while it awaited the wallet stays listed for
  // the next replay but does not keep tool use blocked.
  self->blockedDueToFailedCoinUse.set(false);
  co_return true;
}

}  // namespace dotwell
