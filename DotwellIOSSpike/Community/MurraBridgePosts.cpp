// The bridge's post operations: single reads, collection fetches that poll the stored state, id
// fetches through custom lists, loaded posts, the ids publisher, visibility and reports.
#include <Community/MurraBridgeImpl.h>

#include <Community/BridgeLibrary.h>
#include <Community/CommunityValues.h>
#include <MurraKitExtension/ActionStatus.h>
#include <MurraKitExtension/MurraCollectionBuilders.h>
#include <MurraKitExtension/MurraStateReaders.h>
#include <Community/BridgePolling.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/SerialQueue.h>

#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

namespace dotwell {

namespace library = bridge_library;
namespace polling = bridge_polling;

namespace {

// Page size of the bookmark refresh. It is also the yardstick for a full page: growth by fewer
// than 20 ids ends the paging.
constexpr std::int32_t kBookmarkPageSize = 20;
// Counts the first page too, so one refresh asks for at most 50 pages of 20, which is 1000
// bookmarks.
constexpr int kMaxBookmarkPages = 50;
constexpr double kBookmarkWaitSeconds = 10;
constexpr double kReportTimeoutSeconds = 30;

}  // namespace

// The stored ids of a collection as the reader holds them now; no action is executed. With `busy`
// given, the same read also tells whether the list is still settling, so count and flag belong to
// one state.
std::vector<std::string> MurraBridgeImpl::postIds(const MurraCollection::Post& collection, bool* busy) {
  auto state = readers().ids(collection);
  // Any status other than synced counts as busy, not only a running load.
  if (busy) *busy = state.status != SyncStatus::synced;
  return std::move(state.data);
}

// Shared path of both single-post reads. `remote` only picks the id type that `id` is wrapped in.
// No value means either that no post is held under the id or that the held one converts to
// something `isUsable` rejects; callers cannot tell the two apart.
std::optional<DotwellPost> MurraBridgeImpl::readPost(const std::string& label, bool remote, const std::string& id) {
  recordRead(label);
  const auto state = remote ? readers().post(MurraKitMurraRemoteId(id)) : readers().post(MurraLocalId(id));
  if (!state.data) return std::nullopt;
  auto post = fromCommunityPost(*state.data);
  if (!library::isUsable(post)) return std::nullopt;
  return post;
}

std::optional<DotwellPost> MurraBridgeImpl::postByLocalId(const std::string& localId) {
  return readPost("post_local", false, localId);
}

std::optional<DotwellPost> MurraBridgeImpl::postByRemoteId(const std::string& remoteId) {
  return readPost("post_remote", true, remoteId);
}

platform::Task<void> MurraBridgeImpl::waitForCollection(MurraCollection::Post collection, std::size_t minimumCount,
                                                        double timeoutSeconds) {
  // The poll outlives this call's first suspension, so the closure holds the bridge through
  // `self`. This needs a bridge owned by a shared_ptr; otherwise shared_from_this throws.
  auto self = shared_from_this();
  std::function<polling::CollectionPoll()> read = [self, collection] {
    polling::CollectionPoll poll;
    poll.count = self->postIds(collection, &poll.busy).size();
    return poll;
  };
  co_await polling::waitForCollection(std::move(read), minimumCount, timeoutSeconds);
}

// Requests a page, waits for the stored list to grow, then reads the posts back from the stored
// state; the action itself returns no posts. The result covers the whole stored collection, so
// with `append` it includes the earlier pages too.
platform::Task<std::vector<DotwellPost>> MurraBridgeImpl::fetchPostCollection(MurraCollection::Post collection,
                                                                              std::int32_t size, bool append,
                                                                              double timeoutSeconds) {
  auto self = shared_from_this();
  const auto library = libraryCollection(collection);
  // Taken before the action is executed, since the new page can only be recognised by growth over
  // this count.
  const std::size_t before = postIds(collection).size();
  execute(MurraKitActionPostActionGetCollection(*library, size, append));
  // Appending waits for one id more than before: with 12 stored, it waits for 13. A fresh fetch of
  // size 20 waits for 20. A negative size is clamped to 0, because the cast to size_t would
  // otherwise give a huge count.
  const std::size_t wanted = append ? before + 1 : static_cast<std::size_t>(std::max(size, 0));
  co_await waitForCollection(collection, wanted, timeoutSeconds);
  if (!append && postIds(collection).size() < static_cast<std::size_t>(std::max(size, 0))) {
    // One more page, appended, when the first one came short.
    execute(MurraKitActionPostActionGetCollection(*library, size, true));
    co_await waitForCollection(collection, static_cast<std::size_t>(std::max(size, 0)), timeoutSeconds);
  }
  // The ids are read anew through this closure rather than captured once, so a retry works on the
  // list as it stands then.
  std::function<std::vector<std::string>()> readIds = [self, collection] { return self->postIds(collection); };
  std::function<std::optional<DotwellPost>(const std::string&)> convert = [self](const std::string& id) {
    return self->postByLocalId(id);
  };
  co_return co_await polling::retryConversions(std::move(readIds), std::move(convert));
}

// Loads the bookmarks page by page into the stored state and returns nothing; readers and
// publishers of the bookmarked collection pick the result up. Each page is awaited before the next
// is requested, because the growth of the list decides whether to go on.
platform::Task<void> MurraBridgeImpl::refreshBookmarkedPosts() {
  const auto collection = MurraCollection::Post::bookmarked();
  const auto library = libraryCollection(collection);
  execute(MurraKitActionPostActionGetCollection(*library, kBookmarkPageSize, false));
  co_await waitForCollection(collection, 1, kBookmarkWaitSeconds);
  // A short first page is the last one: 7 stored ids end the refresh here, 20 go on to the loop.
  if (postIds(collection).size() < static_cast<std::size_t>(kBookmarkPageSize)) co_return;
  for (int page = 1;; ++page) {
    const std::size_t previous = postIds(collection).size();
    execute(MurraKitActionPostActionGetCollection(*library, kBookmarkPageSize, true));
    co_await waitForCollection(collection, previous + 1, kBookmarkWaitSeconds);
    const std::size_t now = postIds(collection).size();
    // Stops after a page that was not full, or at the page limit. From 20 ids, growth to 33 stops
    // (33 < 40) while growth to 40 continues. `page` counts the appended pages, so the loop ends
    // at page 49, the fiftieth with the first one.
    if (now < previous + static_cast<std::size_t>(kBookmarkPageSize) || page + 1 == kMaxBookmarkPages) co_return;
  }
}

platform::Task<std::vector<DotwellPost>> MurraBridgeImpl::fetchPostsByRemoteIds(std::vector<std::string> ids,
                                                                                double timeoutSeconds) {
  // An empty request is answered at once, without an action or a wait.
  if (ids.empty()) co_return std::vector<DotwellPost>{};
  auto self = shared_from_this();
  // The ids travel as a custom list, so the fetch uses the same collection action as the other
  // lists and its result is read back under this collection.
  const auto collection = library::customListOf(ids);
  execute(MurraKitActionPostActionGetCollection(*libraryCollection(collection), static_cast<std::int32_t>(ids.size()),
                                                false));
  std::function<polling::PostsPoll()> read = [self, collection] {
    polling::PostsPoll poll;
    for (const auto& id : self->postIds(collection, &poll.busy)) {
      // Posts that are listed but not yet held, or not usable, are left out of the poll, so they
      // do not count as arrived.
      if (auto post = self->postByLocalId(id)) poll.posts.push_back(std::move(*post));
    }
    return poll;
  };
  // The set drops repeated ids: for a, b, a the action asks for 3 entries, but the wait is for 2
  // distinct posts.
  const auto posts = co_await polling::waitForPosts(std::move(read), std::set<std::string>(ids.begin(), ids.end()),
                                                    timeoutSeconds);
  // Only the wanted ids: a list id shared by another set of ids never yields its posts here.
  co_return library::orderedByRemoteIds(posts, ids);
}

// Reads and converts on the calling thread, in list order, skipping ids without a usable post.
// `loadedPostsAsync` gives the same selection with the conversion moved away.
std::vector<DotwellPost> MurraBridgeImpl::loadedPosts(const MurraCollection::Post& collection) {
  std::vector<DotwellPost> posts;
  for (const auto& id : postIds(collection)) {
    if (auto post = postByLocalId(id)) posts.push_back(std::move(*post));
  }
  return posts;
}

platform::Task<std::vector<DotwellPost>> MurraBridgeImpl::loadedPostsAsync(MurraCollection::Post collection) {
  const auto ids = postIds(collection);
  if (ids.empty()) co_return std::vector<DotwellPost>{};
  std::vector<MurraKitMurraPost> stored;
  stored.reserve(ids.size());
  // The entities are collected here, before the switch of executor, because the readers belong to
  // the main loop. They are read directly and not through `postByLocalId`, so this path records no
  // read breadcrumb.
  for (const auto& id : ids) {
    if (auto entity = readers().post(MurraLocalId(id)).data) stored.push_back(std::move(*entity));
  }
  // Converted off the main loop, in order.
  auto convert = [](std::vector<MurraKitMurraPost> entities) -> platform::Task<std::vector<DotwellPost>> {
    std::vector<DotwellPost> posts;
    for (const auto& entity : entities) {
      auto post = fromCommunityPost(entity);
      if (library::isUsable(post)) posts.push_back(std::move(post));
    }
    co_return posts;
  };
  // The entities are moved into the coroutine's parameter, which its frame owns. The lambda
  // captures nothing, so the work on the decode queue touches neither the bridge nor its readers.
  auto conversion = convert(std::move(stored));
  co_return co_await platform::runOn(murraDecodeQueue().executor(), std::move(conversion));
}

// Executes no action: it finds only what is already stored under the custom list of these ids, the
// list `fetchPostsByRemoteIds` fills for the same ids.
platform::Task<std::vector<DotwellPost>> MurraBridgeImpl::loadedPostsForRemoteIds(std::vector<std::string> remoteIds) {
  if (remoteIds.empty()) co_return std::vector<DotwellPost>{};
  const auto posts = co_await loadedPostsAsync(library::customListOf(remoteIds));
  co_return library::orderedByRemoteIds(posts, remoteIds);
}

platform::Publisher<std::vector<std::string>> MurraBridgeImpl::postCollectionIdsPublisher(
    MurraCollection::Post collection) {
  return publishers()
      .ids(collection)
      ->publisher()
      .map([](const MurraIdsData& state) { return state.data; })
      .receiveOn(platform::mainExecutor());
}

void MurraBridgeImpl::updatePostStatus(const std::string& postId, bool publish) {
  const std::string status = publish ? MurraKitMurraPostCompanion::shared().STATUS_PUBLISHED() : std::string("private");
  execute(MurraKitActionPostActionUpdateStatus(MurraLocalId(postId), status));
}

// Like `updatePostStatus`, but true only for a reported success. A failed action and a time-out
// both give false, so false does not prove that the status is unchanged.
platform::Task<bool> MurraBridgeImpl::updatePostStatusAndWait(std::string postId, bool publish, double timeoutSeconds) {
  const std::string status = publish ? MurraKitMurraPostCompanion::shared().STATUS_PUBLISHED() : std::string("private");
  // Shared, because the action has to live on across the suspension; `execute` takes a reference
  // and needs no more than a temporary.
  auto action = std::make_shared<MurraKitActionPostActionUpdateStatus>(MurraLocalId(postId), status);
  const auto outcome = co_await executeAndWait(std::move(action), timeoutSeconds);
  co_return outcome && outcome->isSucceeded();
}

void MurraBridgeImpl::setPostBookmarked(const std::string& postLocalId, bool bookmarked) {
  if (bookmarked) {
    execute(MurraKitActionPostActionBookmark(MurraLocalId(postLocalId)));
  } else {
    execute(MurraKitActionPostActionUnBookmark(MurraLocalId(postLocalId)));
  }
}

// `postId` is the post's local id. False covers a failed report as well as no answer within 30
// seconds.
platform::Task<bool> MurraBridgeImpl::reportPost(std::string postId, std::string reasonType, std::string details) {
  auto action = std::make_shared<MurraKitActionPostActionReportPost>(MurraLocalId(postId), reasonType, details);
  const auto status = co_await executeAndWait(std::move(action), kReportTimeoutSeconds);
  co_return status && status->isSucceeded();
}

}  // namespace dotwell
