#pragma once
// `BookmarkStore`: the signed-in user's bookmarked community posts as the screens show them: the
// list in the bookmarked collection's order, and the set of their remote ids that every bookmark
// button asks. Toggles are optimistic: the local state changes at once and the community action is
// queued through the bridge, whose outcome flows back through the collection; each delivery of the
// collection replaces what the toggles changed.
//
// The store keeps nothing on the device. Without a community bridge (its bootstrap has not
// succeeded) it stays empty and its toggles do nothing, since no action could be queued.
//
// Lives on the main loop.
#include <Content/CatalogPost.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Published.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dotwell {

class MurraBridge;

class BookmarkStore : public platform::ui::decl::ObservableObject {
 public:
  struct Dependencies {
    /// Null: no bridge, the store stays empty.
    std::shared_ptr<MurraBridge> bridge{};
    /// Whether a user is signed in now; empty reads as signed out.
    std::function<bool()> isSignedIn{};
  };

  /// Created on first use with the dependencies installed by `setSharedDependencies` (by default
  /// the shared bridge and the account manager's registered user).
  static BookmarkStore& shared();
  static void resetShared();
  static void setSharedDependencies(std::function<Dependencies()> make);

  explicit BookmarkStore(Dependencies dependencies);
  BookmarkStore(const BookmarkStore&) = delete;
  BookmarkStore& operator=(const BookmarkStore&) = delete;

  /// In the collection's order; posts bookmarked since the last delivery in front.
  platform::Published<std::vector<CatalogPost>> bookmarks;
  /// Remote ids of the bookmarked posts.
  const std::set<std::string>& bookmarkedRemoteIds() const { return bookmarkedRemoteIds_; }
  bool isBookmarked(const std::string& postId) const { return bookmarkedRemoteIds_.contains(postId); }

  /// Bookmarks the post when it is not bookmarked, un-bookmarks it otherwise. A post without a
  /// local id, or a store without a bridge, changes nothing.
  void toggle(const CatalogPost& post);

 private:
  void rebuild(const std::vector<std::string>& localIds);
  void startRefresh();

  Dependencies dependencies_;
  std::set<std::string> bookmarkedRemoteIds_;
  std::vector<platform::AnyCancellable> cancellables_;
  // Last: the refresh tasks are cancelled first when the store goes.
  platform::CoroutineScope scope_;
};

}  // namespace dotwell
