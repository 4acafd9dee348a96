/*
 * Passes the result screen's requests on to the shared stores and keeps no state of its own.
 * Community requests fetch the bridge anew at each call, so one that appears or goes away between
 * calls is noticed; coins and tools go to their stores without needing it. The two lookups turn
 * the library's records into the game's own types.
 */
#include "StoreResultServices.h"

#include <Content/MurraBridge.h>
#include <Progress/BonusInventory.h>
#include <Progress/CoinsReceivedCenter.h>
#include <Progress/Wallet.h>

namespace dotwell {

std::optional<GameCommunityProject> StoreResultServices::projectByLocalId(const std::string& projectId) const {
  const auto bridge = MurraBridge::shared();
  if (!bridge) return std::nullopt;
  const auto project = bridge->projectByLocalId(projectId);
  if (project.id.empty()) return std::nullopt;  // the library holds none
  GameCommunityProject out{.isBook = project.isBook,
                           .drawingIds = {},
                           .saveStatuses = {},
                           .parentPostId = project.parentPostId,
                           .originType = project.originType};
  for (const auto& drawing : project.drawings) out.drawingIds.push_back(drawing.id);
  for (const auto& save : project.saves) out.saveStatuses.emplace_back(save.status);
  return out;
}

std::optional<std::string> StoreResultServices::publishProject(const std::string& projectId) {
  const auto bridge = MurraBridge::shared();
  // Without a bridge nothing is published, and the caller gets no value.
  if (!bridge) return std::nullopt;
  return bridge->publishProject(projectId);
}

void StoreResultServices::sendColoringEndedFeedback(const std::string& postId) {
  // With no bridge the feedback is dropped, not queued for later.
  if (const auto bridge = MurraBridge::shared()) bridge->sendColoringEndedFeedback(postId);
}

void StoreResultServices::updatePostStatus(const std::string& postId, bool published) {
  if (const auto bridge = MurraBridge::shared()) bridge->updatePostStatus(postId, published);
}

void StoreResultServices::presentReceivedCoins(std::int64_t count, bool animate, bool grant) {
  CoinsReceivedCenter::shared().present(count, animate, grant);
}

void StoreResultServices::addLocalCoins(std::int64_t amount) { Wallet::shared().addLocalCoins(amount); }

void StoreResultServices::addBonus(BoardTool tool, std::int64_t count) { BonusInventory::shared().add(tool, count); }

std::vector<CatalogPost> StoreResultServices::loadedCategoryPosts(const std::string& categoryId) const {
  std::vector<CatalogPost> out;
  const auto bridge = MurraBridge::shared();
  // An empty list can therefore mean no bridge as well as no loaded posts.
  if (!bridge) return out;
  for (const auto& post : bridge->loadedPosts(MurraCollection::Post::category(categoryId)))
    if (auto converted = CatalogPost::fromCommunityPost(post)) out.push_back(std::move(*converted));
  return out;
}

}  // namespace dotwell
