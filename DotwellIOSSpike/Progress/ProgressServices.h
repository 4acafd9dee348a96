#pragma once
// What the progress stores reach beyond themselves, in one place:
// - `ProgressContent`: the content client's catalog readers and posts by id, as the stores use
//   them (`ContentClientProgressContent` over the shared client; tests install a fake).
// - `ProgressRewards`: where granted rewards go: local coins into the wallet, a coins-received
//   presentation that credits when its coins land, units of a board tool into the stock. The
//   wallet, the overlay and the stock are built beside these stores and installed at start-up;
//   until they are, coins meant for the overlay are credited directly and the other calls do
//   nothing (a logged line says what was dropped).
//
// The slots are filled and read on the main loop.
#include <BoardModel/BoardTool.h>
#include <Content/CatalogPost.h>
#include <Content/ContentClient.h>
#include <Content/DailyMonth.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// The content client as the progress stores read it. Each reader throws when the content client
/// does; lives on the main loop (awaitable from it).
class ProgressContent {
 public:
  virtual ~ProgressContent() = default;

  /// The installed source; a `ContentClientProgressContent` until one is installed.
  static ProgressContent& shared();
  /// nullptr restores the content client's.
  static void setShared(std::shared_ptr<ProgressContent> content);

  virtual platform::Task<std::vector<std::string>> giftIds() = 0;
  virtual platform::Task<std::vector<std::string>> secretDrawingIds() = 0;
  virtual platform::Task<std::vector<std::string>> rewardedLockedDrawingIds() = 0;
  /// The shortlist of the recommended drawings.
  virtual platform::Task<std::vector<std::string>> shortlist() = 0;
  virtual platform::Task<std::vector<DailyMonth>> dailyMonths() = 0;
  virtual platform::Task<std::vector<ShortEvent>> shortEvents() = 0;
  /// The posts of these ids that arrive within `timeoutSeconds`, in the order of `ids`.
  virtual platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double timeoutSeconds) = 0;
};

/// Over `ContentClient::shared()`.
class ContentClientProgressContent final : public ProgressContent {
 public:
  platform::Task<std::vector<std::string>> giftIds() override;
  platform::Task<std::vector<std::string>> secretDrawingIds() override;
  platform::Task<std::vector<std::string>> rewardedLockedDrawingIds() override;
  platform::Task<std::vector<std::string>> shortlist() override;
  platform::Task<std::vector<DailyMonth>> dailyMonths() override;
  platform::Task<std::vector<ShortEvent>> shortEvents() override;
  platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double timeoutSeconds) override;
};

/// Where the progress stores' rewards go. Every member may be empty.
struct ProgressRewards {
  /// Credits coins to the wallet's local balance.
  std::function<void(std::int64_t coins)> addLocalCoins{};
  /// Shows `coins` flying to the coin pill, animated, crediting them when the first coin lands.
  std::function<void(std::int64_t coins)> presentGrantedCoins{};
  /// Adds units of a board tool to the stock.
  std::function<void(BoardTool tool, std::int64_t units)> addBonus{};

  static const ProgressRewards& shared();
  /// Installs the hooks (start-up, tests); an empty value removes them.
  static void setShared(ProgressRewards rewards);

  /// `addLocalCoins`, or a log line that the coins were dropped.
  static void creditCoins(std::int64_t coins);
  /// `presentGrantedCoins`; without it the coins are credited at once, so none is lost.
  static void presentCoins(std::int64_t coins);
  /// `addBonus`, or a log line that the units were dropped.
  static void giveBonus(BoardTool tool, std::int64_t units);
};

/// The reader's answer, or an empty value when it throws: a list that cannot be loaded is empty.
template <typename T, typename Read>
platform::Task<T> progressListOrEmpty(Read read) {
  try {
    co_return co_await read();
  } catch (const std::exception&) {
    co_return T{};
  }
}

}  // namespace dotwell

namespace dotwell {

struct GameSaveRecord;

/// The project store's saved record of a drawing, or null (no store installed, or not started).
std::shared_ptr<const GameSaveRecord> progressSavedRecord(const std::string& drawingId);

/// The texts of a stored list, or none when the value is absent, not a list, or holds anything
/// but texts.
std::optional<std::vector<std::string>> storedTextList(const platform::UserDefaults& defaults, std::string_view key);

}  // namespace dotwell
