#pragma once
// What the board's bonus tools need from the player's tool stock, coin wallet and analytics. The
// real stores belong to the progress and analytics layers; the renderer is handed them through
// these small interfaces (test doubles in tests). A service left null counts as "nothing there":
// no stock, no coins, no analytics.
#include <BoardModel/BoardTool.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace dotwell {

/// A bonus tool's definition: the stock id (also the purchase name of its coin payments), what it
/// starts with, its coin price, its refill size, and the string-table keys of its locked tooltip,
/// its unlock subtitle and its two tutorial texts, the id of its feature (its discovery and
/// tutorial) and the image of its button on the game screen. The one table of the tools: the
/// progress stores' `BonusInventory::definitions` and the game screen's tool row read it. A pure
/// value; the paint tool has none.
struct BoardBonusDef {
  std::string_view id;
  std::int64_t initQuantity = 0;
  std::int64_t coinCost = 0;
  std::int64_t refillQuantity = 0;
  std::string_view lockedTooltip;
  std::string_view unlockedName;
  std::string_view tutorialFirstText;
  std::string_view tutorialSecondText;
  std::string_view featureId;
  std::string_view icon;

  /// The definition of `tool`, or nullptr for the paint tool.
  static const BoardBonusDef* find(BoardTool tool);
};

/// The shared stock of bonus tools. Main loop.
class BoardBonusInventory {
 public:
  virtual ~BoardBonusInventory() = default;
  /// Set while a failed coin payment for a tool is still pending: tools are refused meanwhile.
  virtual bool blockedDueToFailedCoinUse() const = 0;
  virtual std::int64_t quantity(BoardTool tool) const = 0;
  /// Uses one unit: from stock when there is one, else it is bought with coins.
  virtual void consume(BoardTool tool) = 0;
};

/// The player's coins. Main loop.
class BoardWallet {
 public:
  virtual ~BoardWallet() = default;
  virtual std::int64_t balance() const = 0;
};

/// The analytics events the board sends. Main loop.
class BoardAnalytics {
 public:
  virtual ~BoardAnalytics() = default;
  virtual void bonusClicked(std::string_view bonusId, std::string_view drawingId, double completion,
                            bool usedFreeBonus) = 0;
};

/// The three services together, as the renderer takes them. A pure value.
struct BoardToolServices {
  std::shared_ptr<BoardBonusInventory> inventory;
  std::shared_ptr<BoardWallet> wallet;
  std::shared_ptr<BoardAnalytics> analytics;
};

}  // namespace dotwell
