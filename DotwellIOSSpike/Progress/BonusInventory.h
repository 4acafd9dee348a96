#pragma once
// The player's stock of board tools (bucket, bomb, magic finger, fireworks): units owned per tool,
// the features and tutorials discovered ("FeatureDiscovery"), tools unlocked for this run only,
// the tool used last, and the coin payments of tools that failed.
//
// A tool is used whenever it is unlocked: a unit is taken when one is owned, otherwise the use is
// paid with coins through the wallet in the background. A failed payment is remembered (for this
// run only) and blocks tool use until `retryFailedPurchases` has replayed every one. A replay
// unblocks only when no failed payment remains, counting those that failed while it ran.
//
// Stored: "bonus_save" (quantities set so far; a dictionary holding any value that is not an
// integer is ignored whole), "FeatureDiscovery" (ignored unless an array of texts) and
// "first_drawing_tutorial_feature_backfilled_v1". Callers that change `quantities` or
// `discoveredFeatures` themselves call `save`.
//
// Lives on the main loop; one shared instance, created on first use.
#include <BoardModel/BoardTool.h>
#include <BoardModel/BoardToolServices.h>

#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

class Wallet;

/// A tool's definition: the board's one table of the tools.
using BonusDef = BoardBonusDef;

/// The answer of `BonusInventory::unlockState`. A pure value.
struct BonusUnlock {
  enum class Case { available, purchasable, locked };
  Case state = Case::available;
  /// Units owned (available) or the coin price of one use (purchasable); 0 when locked.
  std::int64_t value = 0;

  static BonusUnlock available(std::int64_t quantity) { return {Case::available, quantity}; }
  static BonusUnlock purchasable(std::int64_t coinCost) { return {Case::purchasable, coinCost}; }
  static BonusUnlock locked() { return {Case::locked, 0}; }
  friend bool operator==(const BonusUnlock&, const BonusUnlock&) = default;
};

/// A coin payment of a tool that failed. A pure value.
struct FailedCoinUse {
  std::string purchaseName;
  std::int64_t amount = 0;
  std::string operationId;
  friend bool operator==(const FailedCoinUse&, const FailedCoinUse&) = default;
};

class BonusInventory : public std::enable_shared_from_this<BonusInventory> {
 public:
  static constexpr std::string_view saveKey = "bonus_save";
  static constexpr std::string_view discoveryKey = "FeatureDiscovery";
  static constexpr std::string_view backfillKey = "first_drawing_tutorial_feature_backfilled_v1";

  /// The four tools in the order bucket, bomb, magic finger, fireworks.
  static const std::vector<BoardTool>& tools();
  /// The tool's definition; none for `paint`.
  static const BonusDef* definition(BoardTool tool);
  /// Every tool with its definition.
  static const std::map<BoardTool, const BonusDef*>& definitions();
  /// The tool's feature id; none for `paint`.
  static std::optional<std::string> toolFeatureId(BoardTool tool);
  /// Every id whose presence in `discoveredFeatures` means the player has seen every tutorial.
  static const std::vector<std::string>& allTutorialFeatureIds();

  struct Options {
    /// Where the stock and discoveries are kept (the standard user defaults when null).
    platform::UserDefaults* defaults = nullptr;
    /// The wallet coin payments go through (the shared wallet when null).
    std::function<std::shared_ptr<Wallet>()> wallet = nullptr;
    /// Every tool counts as unlocked (the build's "UABuild" flag when none).
    std::optional<bool> unlocksAllTools = std::nullopt;
  };

  static std::shared_ptr<BonusInventory> make(Options options);
  static BonusInventory& shared();
  static std::shared_ptr<BonusInventory> sharedPointer();
  /// Installs `inventory` as the shared one (tests).
  static void setShared(std::shared_ptr<BonusInventory> inventory);
  /// Drops the shared inventory (tests, quit); its running payments are cancelled.
  static void resetShared();

  BonusInventory(const BonusInventory&) = delete;
  BonusInventory& operator=(const BonusInventory&) = delete;
  ~BonusInventory();

  platform::Published<std::map<std::string, std::int64_t>> quantities;
  platform::Published<std::set<std::string>> discoveredFeatures;
  platform::Published<std::set<std::string>> sessionUnlocked;
  platform::Published<std::optional<BoardTool>> lastConsumed;
  platform::Published<bool> blockedDueToFailedCoinUse{false};

  const std::vector<FailedCoinUse>& failedBonusPurchases() const { return failedBonusPurchases_; }

  /// Units owned: the stored entry, else the definition's initial quantity; 0 without definition.
  std::int64_t quantity(BoardTool tool) const;
  /// Adds `count` (any sign, no clamping) and saves.
  void add(BoardTool tool, std::int64_t count);
  /// Uses one unit, or starts the coin payment of one use; never refuses (callers check
  /// `blockedDueToFailedCoinUse` and the balance first).
  void consume(BoardTool tool);
  BonusUnlock unlockState(BoardTool tool) const;
  void unlockForSession(BoardTool tool);
  /// Unlocks the bucket and bomb after one finished drawing, the magic finger after three, the
  /// fireworks after five; saves only when something changed.
  void discoverToolsForProgress(std::int64_t finishedDrawings);
  void save();
  void loadDiscoveredFeatures();
  /// Replays the failed payments, newest first, stopping at the first failure. True when none is
  /// left. One replay at a time: a caller arriving while one runs awaits that one.
  platform::Task<bool> retryFailedPurchases();

 private:
  explicit BonusInventory(Options options);
  platform::UserDefaults& defaults() const;
  std::shared_ptr<Wallet> wallet() const;
  bool unlocksAllTools() const;
  void load();
  static platform::Task<void> payForUse(std::weak_ptr<BonusInventory> weak, std::shared_ptr<Wallet> wallet,
                                        FailedCoinUse use);
  static platform::Task<bool> replay(std::weak_ptr<BonusInventory> weak);

  Options options_;
  std::vector<FailedCoinUse> failedBonusPurchases_;
  std::vector<platform::TaskHandle<void>> payments_;
  platform::TaskHandle<bool> replay_;
};

}  // namespace dotwell
