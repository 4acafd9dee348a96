/*
 * Builds jobs that fetch posts from the API and store them through the writer. A factory's invoke
 * copies its shared pointers and the arguments into a closure, and the request is made when that
 * closure runs. Where a local id is given, the job first looks up the remote one in a repository
 * and fails without a request if it is unknown. Paged lists go through PagedPostGetter, which
 * stores the page before it saves the next cursor; custom lists count an offset instead. Cursors
 * and offsets are shared by the jobs of one factory, so an append continues only what that same
 * factory loaded.
 */
#include <v2/post/PostFetchJobFactories.h>

#include <v2/action/JobEnd.h>
#include <v2/models/MurraProfile.h>
#include <v2/post/PostRepository.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/ProfileRepository.h>

#include <algorithm>
#include <cctype>

namespace murra::v2::post {

namespace {

using action::ActionStatus;
using action::ActionStatusSucceeded;
using Cursor = PagedPostGetter::Cursor;
using L = PostListIdentifier;

// True for no cursor, for "" (all_of over nothing is true) and for "  ", but not for " a". The
// unsigned char parameter matters: isspace is undefined for negative char values.
bool isBlank(const Cursor& cursor) {
  return !cursor || std::all_of(cursor->begin(), cursor->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Looks the cursor up when called, not when built, so it sees what earlier jobs saved. It uses
// find because operator[] would add an entry on a mere read. A missing entry and a stored empty
// cursor look the same to the caller.
template <class Key>
std::function<Cursor()> readerOf(CursorMap<Key> cursors, Key key) {
  return [cursors, key]() -> Cursor {
    const auto it = cursors->find(key);
    return it == cursors->end() ? std::nullopt : it->second;
  };
}

// Counterpart of readerOf over the same map and key. It overwrites the old cursor, and an empty
// one is stored too: that is how the end of a list is remembered.
template <class Key>
std::function<void(Cursor)> writerOf(CursorMap<Key> cursors, Key key) {
  return [cursors, key](Cursor cursor) { (*cursors)[key] = std::move(cursor); };
}

// The parameters are taken by value so that they live in the coroutine frame across the awaits;
// references could dangle once the calling closure is gone.
platform::Task<ActionStatus> fetchPostsOfProfile(std::shared_ptr<PostApi> api,
                                                 std::shared_ptr<profile::ProfileRepository> profiles,
                                                 std::shared_ptr<PagedPostGetter> getter,
                                                 CursorMap<models::LocalId> cursors, models::LocalId profileId,
                                                 std::int32_t size, bool append,
                                                 std::optional<std::int32_t> nbComments) {
  const auto profile = profiles->readProfile(profileId);
  // Leaves before any request, so the saved cursor of this profile is untouched.
  if (!profile) co_return action::failedWithMessage("No profile found for profile id " + toString(profileId));
  const auto remoteId = profile->remoteProfileId;
  // Binds everything but the cursor, which PagedPostGetter supplies: empty for a first page, the
  // saved one for an append.
  PagedPostGetter::PageRequest request = [api, remoteId, size, nbComments](Cursor cursor) {
    return api->getPostsOfAProfile(remoteId, size, std::move(cursor), nbComments);
  };
  // Named first: GCC 12 destroys temporaries of a co_await expression twice.
  PostListIdentifier list = L::PostsForProfile{profileId};
  // Cursors are kept per local profile id, so paging through one profile does not move the
  // position in another.
  auto read = readerOf(cursors, profileId);
  auto write = writerOf(cursors, profileId);
  co_return co_await getter->getPosts(std::move(list), append, std::move(read), std::move(write), std::move(request));
}

// Translates the author filter into the value the API takes, then pages like the other lists.
// Resolving comes first because both the request and the cursor key need the result.
platform::Task<ActionStatus> fetchBookmarks(std::shared_ptr<PostApi> api,
                                            std::shared_ptr<profile::ProfileRepository> profiles,
                                            std::shared_ptr<PagedPostGetter> getter, CursorMap<std::string> cursors,
                                            std::optional<std::string> dataTypeFilter,
                                            std::optional<models::AuthorFilter> authorFilter, std::int32_t size,
                                            bool append, std::optional<std::int32_t> nbComments) {
  // Stays empty without a filter, and then no post_author is sent.
  std::optional<models::RemoteId> author;
  if (authorFilter) {
    if (authorFilter->as<models::AuthorFilter::Me>()) {
      author = models::RemoteId{"me"};
    } else if (authorFilter->as<models::AuthorFilter::NotMe>()) {
      author = models::RemoteId{"not_me"};
    } else {
      // The third kind is dereferenced without a test, so a new kind of author filter needs its
      // own branch above this one.
      const auto& profileId = authorFilter->as<models::AuthorFilter::Profile>()->profileId;
      // The user's own profile is recognised by its fixed local id and becomes "me" without a
      // repository read, so it works even when that profile is not stored.
      if (profileId == models::MurraProfile::MY_PROFILE_LOCAL_ID()) {
        author = models::RemoteId{"me"};
      } else {
        const auto profile = profiles->readProfile(profileId);
        if (!profile) co_return action::failedWithMessage("No profile found for author id " + profileId.value);
        author = profile->remoteProfileId;
      }
    }
  }
  // The key joins the type filter and the resolved author, with the word null for whichever is
  // absent: no type and the Me filter give "nullme", no filter at all gives "nullnull".
  const std::string key = dataTypeFilter.value_or("null") + (author ? author->value : std::string("null"));
  PagedPostGetter::PageRequest request = [api, dataTypeFilter, author, size, nbComments](Cursor cursor) {
    return api->getBookmarkedPosts(dataTypeFilter, author, size, std::move(cursor), nbComments);
  };
  // The stored list is identified by the filters as the caller gave them, not by the resolved
  // remote author.
  PostListIdentifier list = L::BookmarkedPosts{dataTypeFilter, authorFilter};
  auto read = readerOf(cursors, key);
  auto write = writerOf(cursors, key);
  co_return co_await getter->getPosts(std::move(list), append, std::move(read), std::move(write), std::move(request));
}

// Same steps as fetchPostsOfProfile, with the post repository as the source of the remote id. The
// list and the cursor stay keyed by the local id; the remote one goes into the request alone.
platform::Task<ActionStatus> fetchSimilar(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                          std::shared_ptr<PagedPostGetter> getter, CursorMap<models::LocalId> cursors,
                                          models::LocalId postId, std::int32_t size, bool append,
                                          std::optional<std::int32_t> nbComments) {
  const auto post = posts->readPost(postId);
  if (!post) co_return action::failedWithMessage("Post not found for local id " + toString(postId));
  const auto remoteId = post->remotePostId;
  PagedPostGetter::PageRequest request = [api, remoteId, size, nbComments](Cursor cursor) {
    return api->getSimilarPosts(remoteId, size, std::move(cursor), nbComments);
  };
  PostListIdentifier list = L::SimilarPosts{postId};
  auto read = readerOf(cursors, postId);
  auto write = writerOf(cursors, postId);
  co_return co_await getter->getPosts(std::move(list), append, std::move(read), std::move(write), std::move(request));
}

// Pages through ids the caller already holds, so the position is an index into postIds and not a
// server cursor. Without append it starts again at 0, and an empty collection still sends a
// request with no ids.
platform::Task<ActionStatus> fetchCustomList(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer,
                                             std::shared_ptr<std::unordered_map<models::LocalId, std::int32_t>> offsets,
                                             models::MurraEntityCollection::Post::CustomList collection,
                                             std::int32_t size, bool append, std::optional<std::int32_t> nbComments) {
  std::int32_t start = 0;
  if (append) {
    const auto it = offsets->find(collection.id);
    // With no saved offset an append starts at 0 and loads the first slice. PagedPostGetter
    // differs: there an append before the first page does nothing.
    if (it != offsets->end()) start = it->second;
    // The end of the list is a success without a request. This also covers an append on an empty
    // collection.
    if (static_cast<std::size_t>(start) >= collection.postIds.size()) co_return ActionStatusSucceeded{};
  }
  // Both ends are clamped to the number of ids, so the iterators stay in range. With 5 ids, start
  // 4 and size 2, first is 4 and last is min(6, 5) = 5, which leaves one id.
  const auto first = collection.postIds.begin() + std::min<std::size_t>(start, collection.postIds.size());
  // A negative size counts as 0 and gives an empty slice. The sum is done in size_t, so a large
  // size cannot overflow the 32-bit type.
  const auto last = collection.postIds.begin() +
                    std::min<std::size_t>(static_cast<std::size_t>(start) + std::max(size, 0),
                                          collection.postIds.size());
  std::vector<models::RemoteId> slice(first, last);
  auto answer = co_await api->getPosts(std::move(slice), nbComments);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<std::vector<RemotePost>>>(answer);
  // Missing data is treated as an empty list here, while the other fetches report it as a failure.
  const std::vector<RemotePost> received = success.data ? std::move(*success.data) : std::vector<RemotePost>{};
  writer->write(L::CustomList{collection.id}, received, append);
  (*offsets)[collection.id] = start + static_cast<std::int32_t>(received.size());
  co_return ActionStatusSucceeded{};
}

// Serves two lists that differ in the endpoint and in the list they are stored under. Neither has
// a cursor, so one answer is the complete list.
platform::Task<ActionStatus> fetchListOfPost(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                             std::shared_ptr<RemotePostWriter> writer, bool postPlay,
                                             models::LocalId postId, std::optional<std::int32_t> nbComments) {
  const auto post = posts->readPost(postId);
  if (!post) co_return action::failedWithMessage("Post not found for local id " + toString(postId));
  // A starting value only, so that either branch can assign to it; it is overwritten before it is
  // read.
  Response<std::vector<RemotePost>> answer = network::Error{};
  if (postPlay) {
    answer = co_await api->getPostPlayPosts(post->remotePostId, nbComments);
  } else {
    answer = co_await api->getMightLikePosts(post->remotePostId, nbComments);
  }
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<std::vector<RemotePost>>>(answer);
  if (!success.data) co_return action::failedWithMessage(kNullDataMessage);
  // Both arms are converted to the identifier type by hand, because PostPlay and MightLike are
  // different types and the conditional operator needs a common one.
  const L list = postPlay ? L(L::PostPlay{postId}) : L(L::MightLike{postId});
  // Append is fixed to false since there is no further page to add.
  writer->write(list, *success.data, false);
  co_return ActionStatusSucceeded{};
}

// Needs at least one of the two ids; if both are given, the local one wins and replaces the remote
// one.
platform::Task<ActionStatus> fetchOnePost(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                          std::shared_ptr<RemotePostWriter> writer,
                                          std::optional<models::LocalId> localPostId,
                                          std::optional<models::RemoteId> remotePostId,
                                          std::optional<std::int32_t> nbComments) {
  if (localPostId) {
    const auto post = posts->readPost(*localPostId);
    if (!post) co_return action::failedWithMessage("No post known for local id " + toString(*localPostId));
    remotePostId = post->remotePostId;
  }
  // Set by now in both uses: invoke passes a remote id, and invokeForLocalId passes a local one
  // that was either resolved above or ended the job.
  auto answer = co_await api->getPost(*remotePostId, nbComments);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<RemotePost>>(answer);
  if (!success.data) co_return action::failedWithMessage(kNullDataMessage);
  // Stores the post by itself, without adding it to a list.
  writer->write(*success.data);
  co_return ActionStatusSucceeded{};
}

}  // namespace

// The paging rule shared by the cursor lists. Say the first load saves cursor "c1": an append then
// requests "c1", and if that answer has no next cursor, an empty one is saved and later appends
// succeed without a request. A load without append ignores the saved cursor and starts over.
platform::Task<ActionStatus> PagedPostGetter::getPosts(PostListIdentifier list, bool append,
                                                       std::function<Cursor()> readCursor,
                                                       std::function<void(Cursor)> writeCursor, PageRequest request) {
  Cursor cursor;
  if (append) {
    cursor = readCursor();
    if (isBlank(cursor)) co_return ActionStatusSucceeded{};  // exhausted, or no first page yet
  }
  auto answer = co_await request(std::move(cursor));
  // Leaving here or at the next check keeps the old cursor, so repeating the append asks for the
  // same page.
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<PostPage>>(answer);
  // Two levels can be absent: the page itself, or the post array inside it. An empty array is
  // neither, and goes on to be stored.
  if (!success.data || !success.data->data) co_return action::failedWithMessage(kNullDataMessage);
  writer_->write(list, *success.data->data, append);
  // Only now: a page that could not be stored must be asked for again.
  writeCursor(success.data->nextPageCursor);
  co_return ActionStatusSucceeded{};
}

// Adapts the general getter to a feed with a single position, kept in this object instead of a
// map.
platform::Task<ActionStatus> SingleCursorPagedPostGetter::getPosts(PostListIdentifier list, bool append,
                                                                   PagedPostGetter::PageRequest request) {
  // Requires that the object is already owned by a shared_ptr, otherwise shared_from_this throws;
  // the feed factory creates it with make_shared. The closures hold self, so the cursor they read
  // and write stays alive with them.
  auto self = shared_from_this();
  std::function<Cursor()> read = [self]() { return self->getNextPageCursor(); };
  std::function<void(Cursor)> write = [self](Cursor cursor) { self->setNextPageCursor(std::move(cursor)); };
  co_return co_await getter_.getPosts(std::move(list), append, std::move(read), std::move(write), std::move(request));
}

// The feeds differ in two things, the list they are stored under and the API call, and both are
// passed in here.
SingleCursorFeedJobFactory::SingleCursorFeedJobFactory(std::shared_ptr<PostApi> api,
                                                       std::shared_ptr<RemotePostWriter> writer,
                                                       PostListIdentifier list, Request request)
    : api_(std::move(api)),
      getter_(std::make_shared<SingleCursorPagedPostGetter>(std::move(writer))),
      list_(std::move(list)),
      request_(std::move(request)) {}

action::ActionJob SingleCursorFeedJobFactory::invoke(std::int32_t size, bool append,
                                                     std::optional<std::int32_t> nbComments) {
  // Copies the members instead of capturing this, so a job may outlive its factory. The getter is
  // shared, not duplicated, which is what lets an append job see the cursor saved by an earlier
  // job.
  return [api = api_, getter = getter_, list = list_, request = request_, size, append, nbComments]() {
    // Built anew on each run, so moving it away below leaves the job's own captures intact.
    PagedPostGetter::PageRequest page = [api, request, size, nbComments](Cursor cursor) {
      return request(*api, size, std::move(cursor), nbComments);
    };
    return action::endingWithStatus(getter->getPosts(list, append, std::move(page)));
  };
}

// Defines just the constructor of a feed factory; invoke comes from the base. Operation must take
// size, cursor and count in that order. List must not contain a comma inside its braces, since the
// preprocessor would split it into two arguments.
#define MURRA_FEED_FACTORY(Name, List, Operation)                                                                    \
  Name::Name(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer)                                 \
      : SingleCursorFeedJobFactory(std::move(api), std::move(writer), List,                                          \
                                   [](PostApi& a, std::int32_t size, Cursor cursor, std::optional<std::int32_t> n) { \
                                     return a.Operation(size, std::move(cursor), n);                                 \
                                   }) {}

// Each line pairs a stored list with the API operation that fills it; a mismatch would still
// compile and put the posts in the wrong list.
MURRA_FEED_FACTORY(GetMyPostActionJobFactory, L::MyPosts{}, getMyPosts)
MURRA_FEED_FACTORY(GetForYouPostsActionJobFactory, L::ForYouPosts{}, getForYouPosts)
MURRA_FEED_FACTORY(GetDailyPostsActionJobFactory, L::DailyPosts{}, getDailyPosts)
MURRA_FEED_FACTORY(GetRecentPostsActionJobFactory, L::RecentPosts{}, getRecentPosts)
MURRA_FEED_FACTORY(GetUserMightLikePostActionJobFactory, L::UserMightLike{}, getUserMightLikePosts)
MURRA_FEED_FACTORY(GetPostsFromMyFollowsActionJobFactory, L::PostsFromMyFollows{}, getPostsFromMyFollows)
#undef MURRA_FEED_FACTORY

GetMostLikedPostsActionJobFactory::GetMostLikedPostsActionJobFactory(std::shared_ptr<PostApi> api,
                                                                     std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      getter_(std::make_shared<PagedPostGetter>(std::move(writer))),
      cursors_(std::make_shared<std::unordered_map<models::DateFilter, Cursor>>()) {}

// Cursors are kept per date filter, so changing the filter starts from its own position.
action::ActionJob GetMostLikedPostsActionJobFactory::invoke(models::MurraEntityCollection::Post::MostLiked collection,
                                                            std::int32_t size, bool append,
                                                            std::optional<std::int32_t> nbComments) {
  return
      [api = api_, getter = getter_, cursors = cursors_, filter = collection.dateFilter, size, append, nbComments]() {
        std::optional<std::int32_t> lastDays;
        std::optional<std::int64_t> from;
        // At most these two kinds set limits; for another filter both stay empty and no date
        // parameter is sent. LastDays of 7 sends last_days=7 alone.
        if (const auto* days = filter.as<models::DateFilter::LastDays>()) lastDays = days->nbDays();
        // This kind sends both values, the number of days and the starting time in Unix seconds.
        if (const auto* since = filter.as<models::DateFilter::LastDaysFrom>()) {
          lastDays = since->nbDays();
          from = since->fromUnixTimestampSeconds();
        }
        PagedPostGetter::PageRequest request = [api, size, nbComments, lastDays, from](Cursor cursor) {
          return api->getMostLikedPosts(size, std::move(cursor), nbComments, lastDays, from);
        };
        return action::endingWithStatus(getter->getPosts(L::MostLiked{filter}, append, readerOf(cursors, filter),
                                                         writerOf(cursors, filter), std::move(request)));
      };
}

// The cursor map starts empty and belongs to this factory, so a second factory would begin paging
// anew.
GetPostsForProfileActionJobFactory::GetPostsForProfileActionJobFactory(
    std::shared_ptr<PostApi> api, std::shared_ptr<profile::ProfileRepository> profiles,
    std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      profiles_(std::move(profiles)),
      getter_(std::make_shared<PagedPostGetter>(std::move(writer))),
      cursors_(std::make_shared<std::unordered_map<models::LocalId, Cursor>>()) {}

// The profile is looked up when the job runs, not here, so one stored between the two moments is
// still found.
action::ActionJob GetPostsForProfileActionJobFactory::invoke(models::LocalId profileId, std::int32_t size, bool append,
                                                             std::optional<std::int32_t> nbComments) {
  return
      [api = api_, profiles = profiles_, getter = getter_, cursors = cursors_, profileId, size, append, nbComments]() {
        return action::endingWithStatus(
            fetchPostsOfProfile(api, profiles, getter, cursors, profileId, size, append, nbComments));
      };
}

// The map is keyed by text, unlike its neighbours, because its key is put together from two
// optional filters in fetchBookmarks.
GetBookmarkedPostsActionJobFactory::GetBookmarkedPostsActionJobFactory(
    std::shared_ptr<PostApi> api, std::shared_ptr<profile::ProfileRepository> profiles,
    std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      profiles_(std::move(profiles)),
      getter_(std::make_shared<PagedPostGetter>(std::move(writer))),
      cursors_(std::make_shared<std::unordered_map<std::string, Cursor>>()) {}

// Both filters are captured unresolved; the author lookup, and its possible failure, belong to the
// run of the job.
action::ActionJob GetBookmarkedPostsActionJobFactory::invoke(std::optional<std::string> dataTypeFilter,
                                                             std::optional<models::AuthorFilter> authorFilter,
                                                             std::int32_t size, bool append,
                                                             std::optional<std::int32_t> nbComments) {
  return [api = api_, profiles = profiles_, getter = getter_, cursors = cursors_, dataTypeFilter, authorFilter, size,
          append, nbComments]() {
    return action::endingWithStatus(
        fetchBookmarks(api, profiles, getter, cursors, dataTypeFilter, authorFilter, size, append, nbComments));
  };
}

GetPostsForCategoryActionJobFactory::GetPostsForCategoryActionJobFactory(std::shared_ptr<PostApi> api,
                                                                         std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      getter_(std::make_shared<PagedPostGetter>(std::move(writer))),
      cursors_(std::make_shared<std::unordered_map<models::RemoteId, Cursor>>()) {}

// The category id is already remote, so there is no repository lookup and no failure before the
// request.
action::ActionJob GetPostsForCategoryActionJobFactory::invoke(models::RemoteId categoryId, std::int32_t size,
                                                              bool append, std::optional<std::int32_t> nbComments) {
  return [api = api_, getter = getter_, cursors = cursors_, categoryId, size, append, nbComments]() {
    PagedPostGetter::PageRequest request = [api, categoryId, size, nbComments](Cursor cursor) {
      return api->getPostsForCategory(categoryId, size, std::move(cursor), nbComments);
    };
    // List, reader and writer must use the same id: a different key for the cursor would continue
    // some other category's position.
    return action::endingWithStatus(getter->getPosts(L::CategoryPosts{categoryId}, append,
                                                     readerOf(cursors, categoryId), writerOf(cursors, categoryId),
                                                     std::move(request)));
  };
}

GetPostsForQueryActionJobFactory::GetPostsForQueryActionJobFactory(std::shared_ptr<PostApi> api,
                                                                   std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      getter_(std::make_shared<PagedPostGetter>(std::move(writer))),
      cursors_(std::make_shared<std::unordered_map<models::SearchQuery, Cursor>>()) {}

// The whole query object is the cursor key, not its text alone, and the same object names the
// stored list.
action::ActionJob GetPostsForQueryActionJobFactory::invoke(models::SearchQuery query, std::int32_t size, bool append,
                                                           std::optional<std::int32_t> nbComments) {
  return [api = api_, getter = getter_, cursors = cursors_, query, size, append, nbComments]() {
    PagedPostGetter::PageRequest request = [api, query, size, nbComments](Cursor cursor) {
      return api->getPostsForQuery(query, size, std::move(cursor), nbComments);
    };
    return action::endingWithStatus(getter->getPosts(L::QueryPosts{query}, append, readerOf(cursors, query),
                                                     writerOf(cursors, query), std::move(request)));
  };
}

GetSimilarPostsActionJobFactory::GetSimilarPostsActionJobFactory(std::shared_ptr<PostApi> api,
                                                                 std::shared_ptr<PostRepository> posts,
                                                                 std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      posts_(std::move(posts)),
      getter_(std::make_shared<PagedPostGetter>(std::move(writer))),
      cursors_(std::make_shared<std::unordered_map<models::LocalId, Cursor>>()) {}

// The post must be known to the repository when the job runs, as its remote id is needed for the
// request.
action::ActionJob GetSimilarPostsActionJobFactory::invoke(models::LocalId postId, std::int32_t size, bool append,
                                                          std::optional<std::int32_t> nbComments) {
  return [api = api_, posts = posts_, getter = getter_, cursors = cursors_, postId, size, append, nbComments]() {
    return action::endingWithStatus(fetchSimilar(api, posts, getter, cursors, postId, size, append, nbComments));
  };
}

// Holds the writer directly and a map of offsets, as no server cursor is involved and
// PagedPostGetter is not used.
GetPostsForCustomListActionJobFactory::GetPostsForCustomListActionJobFactory(std::shared_ptr<PostApi> api,
                                                                             std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)),
      writer_(std::move(writer)),
      offsets_(std::make_shared<std::unordered_map<models::LocalId, std::int32_t>>()) {}

action::ActionJob GetPostsForCustomListActionJobFactory::invoke(
    models::MurraEntityCollection::Post::CustomList collection, std::int32_t size, bool append,
    std::optional<std::int32_t> nbComments) {
  // The collection is copied with its ids, so the job works on the ids as they were at this call.
  // The saved offset is found by the collection's id alone and outlives a change of those ids.
  return [api = api_, writer = writer_, offsets = offsets_, collection, size, append, nbComments]() {
    return action::endingWithStatus(fetchCustomList(api, writer, offsets, collection, size, append, nbComments));
  };
}

// The flag is fixed for the life of the factory: true gives post-play lists, false might-like
// lists.
GetPostListOfPostJobFactory::GetPostListOfPostJobFactory(std::shared_ptr<PostApi> api,
                                                         std::shared_ptr<PostRepository> posts,
                                                         std::shared_ptr<RemotePostWriter> writer, bool postPlay)
    : api_(std::move(api)), posts_(std::move(posts)), writer_(std::move(writer)), postPlay_(postPlay) {}

// Takes neither size nor append because the two endpoints behind it are not paged.
action::ActionJob GetPostListOfPostJobFactory::invoke(models::LocalId postId, std::optional<std::int32_t> nbComments) {
  return [api = api_, posts = posts_, writer = writer_, postPlay = postPlay_, postId, nbComments]() {
    return action::endingWithStatus(fetchListOfPost(api, posts, writer, postPlay, postId, nbComments));
  };
}

GetPostActionJobFactory::GetPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                                 std::shared_ptr<RemotePostWriter> writer)
    : api_(std::move(api)), posts_(std::move(posts)), writer_(std::move(writer)) {}

// With a remote id at hand the repository is not read; it is passed along because fetchOnePost
// serves both entry points.
action::ActionJob GetPostActionJobFactory::invoke(models::RemoteId remotePostId,
                                                  std::optional<std::int32_t> nbComments) {
  return [api = api_, posts = posts_, writer = writer_, remotePostId, nbComments]() {
    return action::endingWithStatus(fetchOnePost(api, posts, writer, std::nullopt, remotePostId, nbComments));
  };
}

// For a post already stored locally, for example to refresh it. An unknown local id ends the job
// with a failure message and no request.
action::ActionJob GetPostActionJobFactory::invokeForLocalId(models::LocalId localPostId,
                                                            std::optional<std::int32_t> nbComments) {
  return [api = api_, posts = posts_, writer = writer_, localPostId, nbComments]() {
    return action::endingWithStatus(fetchOnePost(api, posts, writer, localPostId, std::nullopt, nbComments));
  };
}

}  // namespace murra::v2::post
