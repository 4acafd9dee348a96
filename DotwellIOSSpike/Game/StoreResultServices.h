#pragma once

#include <Game/GameServices.h>

namespace dotwell {

/// The result's members that go straight to the app's stores: the community ones to the shared
/// bridge when there is one (none: the library holds nothing and nothing is sent), coins and tools
/// to the progress stores, the catalog's loaded posts from the library. What differs between the app and its stand-ins derives from it.
class StoreResultServices : public GameResultServices {
 public:
  std::optional<GameCommunityProject> projectByLocalId(const std::string& projectId) const override;
  std::optional<std::string> publishProject(const std::string& projectId) override;
  void sendColoringEndedFeedback(const std::string& postId) override;
  void updatePostStatus(const std::string& postId, bool published) override;
  void presentReceivedCoins(std::int64_t count, bool animate, bool grant) override;
  void addLocalCoins(std::int64_t amount) override;
  void addBonus(BoardTool tool, std::int64_t count) override;
  std::vector<CatalogPost> loadedCategoryPosts(const std::string& categoryId) const override;
};

}  // namespace dotwell
