/*
 * Routes the progress stores' reads and rewards through two process-wide slots, one for the
 * content source and one for the reward hooks. The content slot fills itself with the
 * client-backed source on first use, while the reward hooks stay empty until installed, so each
 * reward call tests its hook and has a fallback. Two free helpers read saved state: a drawing's
 * record from the project store and a list of texts from the user defaults.
 */
#include <Progress/ProgressServices.h>

#include <Progress/ProgressLog.h>

#include <Content/ProjectStore.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {
namespace {

std::shared_ptr<ProgressContent>& progressContentSlot() {
  static std::shared_ptr<ProgressContent> slot;
  return slot;
}

ProgressRewards& progressRewardsSlot() {
  static ProgressRewards rewards;
  return rewards;
}

std::string_view progressToolLogName(BoardTool tool) {
  switch (tool) {
    case BoardTool::paint:
      return "paint";
    case BoardTool::bucket:
      return "bucket";
    case BoardTool::bomb:
      return "bomb";
    case BoardTool::magicFinger:
      return "magicFinger";
    case BoardTool::fireworks:
      return "fireworks";
  }
  // Reached only by a value outside the enumerators; without a default case the compiler can still
  // warn when a new tool is not handled above.
  return "paint";
}

}  // namespace

ProgressContent& ProgressContent::shared() {
  auto& slot = progressContentSlot();
  if (!slot) slot = std::make_shared<ContentClientProgressContent>();
  return *slot;
}

void ProgressContent::setShared(std::shared_ptr<ProgressContent> content) {
  // The slot's share of the previous source is released here, so a reference from an earlier
  // `shared()` stays valid only while someone else owns that source. After a null pointer the next
  // `shared()` makes a new client-backed one.
  progressContentSlot() = std::move(content);
}

platform::Task<std::vector<std::string>> ContentClientProgressContent::giftIds() {
  co_return co_await ContentClient::shared().giftIds();
}
platform::Task<std::vector<std::string>> ContentClientProgressContent::secretDrawingIds() {
  co_return co_await ContentClient::shared().secretDrawingIds();
}
platform::Task<std::vector<std::string>> ContentClientProgressContent::rewardedLockedDrawingIds() {
  co_return co_await ContentClient::shared().rewardedLockedDrawingIds();
}
platform::Task<std::vector<std::string>> ContentClientProgressContent::shortlist() {
  // The shortlist is one field of the whole catalog configuration; `config` is a local copy, so
  // the list can be moved out of it.
  auto config = co_await ContentClient::shared().catalogConfig();
  co_return std::move(config.shortlist);
}
platform::Task<std::vector<DailyMonth>> ContentClientProgressContent::dailyMonths() {
  co_return co_await ContentClient::shared().dailyMonths();
}
platform::Task<std::vector<ShortEvent>> ContentClientProgressContent::shortEvents() {
  co_return co_await ContentClient::shared().shortEvents();
}
platform::Task<std::vector<CatalogPost>> ContentClientProgressContent::postsByIds(std::vector<std::string> ids,
                                                                                  double timeoutSeconds) {
  co_return co_await ContentClient::shared().posts(std::move(ids), timeoutSeconds);
}

const ProgressRewards& ProgressRewards::shared() { return progressRewardsSlot(); }

void ProgressRewards::setShared(ProgressRewards rewards) { progressRewardsSlot() = std::move(rewards); }

void ProgressRewards::creditCoins(std::int64_t coins) {
  platform::assertOnMainLoop();
  if (const auto& add = shared().addLocalCoins) {
    add(coins);
    return;
  }
  progressLog().warning("[Progress] no wallet installed: {} coins not credited", coins);
}

void ProgressRewards::presentCoins(std::int64_t coins) {
  platform::assertOnMainLoop();
  if (const auto& present = shared().presentGrantedCoins) {
    present(coins);
    // The presenting hook takes over the crediting as well; falling through to `creditCoins` would
    // pay the same coins twice.
    return;
  }
  // With no wallet hook either, this ends in that method's warning and the coins are dropped.
  creditCoins(coins);
}

void ProgressRewards::giveBonus(BoardTool tool, std::int64_t units) {
  platform::assertOnMainLoop();
  if (const auto& add = shared().addBonus) {
    add(tool, units);
    return;
  }
  progressLog().warning("[Progress] no board-tool stock installed: {} units of {} not added", units,
                        progressToolLogName(tool));
}

std::shared_ptr<const GameSaveRecord> progressSavedRecord(const std::string& drawingId) {
  const auto store = ProjectStore::shared();
  if (!store) return nullptr;
  const auto& records = store->records();
  const auto it = records.find(drawingId);
  // An id without a save gives null too. The returned pointer shares ownership, so the record
  // outlives its entry in the map.
  return it == records.end() ? nullptr : it->second;
}

std::optional<std::vector<std::string>> storedTextList(const platform::UserDefaults& defaults, std::string_view key) {
  const auto array = defaults.array(key);
  if (!array) return std::nullopt;
  std::vector<std::string> texts;
  texts.reserve(array->size());
  for (const auto& value : *array) {
    auto text = value.stringValue();
    // One value that is not a text rejects the whole list: "a" followed by such a value gives
    // none, not a list of "a". A stored empty list still gives an empty vector, which callers can
    // tell from none.
    if (!text) return std::nullopt;
    texts.push_back(std::move(*text));
  }
  return texts;
}

}  // namespace dotwell
