/*
 * Keeps posts as rows and lists as entries of list id, post id and position, and turns rows back
 * into RawPost values. Writing a post replaces its row, places its entry if a list was given, and
 * then brings its six bookmarked lists in line with its flag, all in one transaction. Positions
 * only order the entries: appending goes one above the highest and prepending one below the
 * lowest, so they can be negative. Plain reads run their query at once, while the flows are given
 * the io executor for it.
 */
#include <v2/post/PostRepositoryImplDatabase.h>

#include <database/MurraDatabase.h>
#include <database/PostListsQueries.h>
#include <database/PostQueries.h>
#include <database/QueryFlow.h>
#include <v2/models/MurraProfile.h>

#include <algorithm>
#include <unordered_set>

namespace murra::v2::post {

namespace {

using L = PostListIdentifier;

// Keeps the low 32 bits instead of clamping: 4294967301, which is 2^32 + 5, gives 5. Values within
// the 32-bit range, negative ones included, come back unchanged.
std::int32_t low32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// Passed to the post queries as their row mapper, so the parameters must follow the order of the
// selected columns. A flag is true only for exactly 1, the value replacePost writes for true.
RawPost toRawPost(std::string local_id, std::string remote_id, std::optional<std::string> related, std::string status,
                  std::string json_data, std::string type, std::int64_t created_at, std::int64_t updated_at,
                  std::int64_t is_liked, std::int64_t is_bookmarked, std::int64_t is_reported, std::int64_t nb_likes,
                  std::int64_t nb_comments, std::int64_t nb_forks, std::string author_profile_id) {
  return RawPost{models::LocalId{std::move(local_id)},
                 models::RemoteId{std::move(remote_id)},
                 PostRepositoryImplDatabase::parseRelatedRemoteProjectIds(related),
                 std::move(status),
                 std::move(json_data),
                 std::move(type),
                 created_at,
                 updated_at,
                 is_liked == 1,
                 is_bookmarked == 1,
                 is_reported == 1,
                 low32(nb_likes),
                 low32(nb_comments),
                 low32(nb_forks),
                 models::LocalId{std::move(author_profile_id)}};
}

std::vector<models::LocalId> toLocalIds(const std::vector<std::string>& values) {
  std::vector<models::LocalId> ids;
  ids.reserve(values.size());
  for (const auto& v : values) ids.push_back(models::LocalId{v});
  return ids;
}

/// The six bookmarked lists a post belongs to while bookmarked, in upkeep order.
std::vector<L> bookmarkedListsOf(const RawPost& post) {
  const bool mine = post.authorProfileId == models::MurraProfile::MY_PROFILE_LOCAL_ID();
  const models::AuthorFilter meOrNot = mine ? models::AuthorFilter(models::AuthorFilter::Me{})
                                            : models::AuthorFilter(models::AuthorFilter::NotMe{});
  // Used for the user's own posts too, so such a post belongs both to the Me lists and to the
  // lists of its profile id. Three author choices, each with and without the type, make the six.
  const models::AuthorFilter author = models::AuthorFilter::Profile{post.authorProfileId};
  return {L::BookmarkedPosts{std::nullopt, std::nullopt}, L::BookmarkedPosts{post.type, std::nullopt},
          L::BookmarkedPosts{std::nullopt, meOrNot},      L::BookmarkedPosts{post.type, meOrNot},
          L::BookmarkedPosts{std::nullopt, author},       L::BookmarkedPosts{post.type, author}};
}

}  // namespace

PostRepositoryImplDatabase::PostRepositoryImplDatabase(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                       std::shared_ptr<database::MurraDatabase> database,
                                                       platform::Executor io)
    : PostRepository(std::move(devTool)), database_(std::move(database)), io_(std::move(io)) {}

// Keeps absent and empty apart: no list gives no value, an empty list gives "", and ids a and b
// give "a,b". Commas are not escaped, so an id must not contain one.
std::optional<std::string> PostRepositoryImplDatabase::serializeRelatedRemoteProjectIds(
    const std::optional<std::vector<models::RemoteId>>& ids) {
  if (!ids) return std::nullopt;
  std::string text;
  for (std::size_t i = 0; i < ids->size(); ++i) {
    if (i > 0) text += ',';
    text += (*ids)[i].value;
  }
  return text;
}

std::optional<std::vector<models::RemoteId>> PostRepositoryImplDatabase::parseRelatedRemoteProjectIds(
    const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::vector<models::RemoteId> ids;
  // Without this return the loop would make one empty id out of an empty text.
  if (text->empty()) return ids;
  std::size_t start = 0;
  // For "a,b" the first round takes "a" and moves start to 2; the second finds no comma, takes the
  // rest and ends.
  for (;;) {
    const auto comma = text->find(',', start);
    ids.push_back(
        models::RemoteId{text->substr(start, comma == std::string::npos ? std::string::npos : comma - start)});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

// Writes the whole row, so a caller that changes one field must pass all the others with their
// current values.
void PostRepositoryImplDatabase::replacePost(const RawPost& p) {
  database_->postQueries().insertOrReplacePost(
      p.postId.value, p.remotePostId.value, serializeRelatedRemoteProjectIds(p.relatedRemoteProjectIds), p.status,
      p.data, p.type, p.createdAt, p.updatedAt, p.isLiked ? 1 : 0, p.isBookmarked ? 1 : 0, p.isReported ? 1 : 0,
      p.nbLikes, p.nbComments, p.nbForks, p.authorProfileId.value);
}

std::int64_t PostRepositoryImplDatabase::topPosition(const std::string& listId) {
  // An empty list has no minimum, hence -1. Positions 0 to 2 also give -1, and once that is taken
  // the next call gives -2; no other entry is renumbered.
  const auto min = database_->postListsQueries().minPositionPostListEntry(listId).executeAsOne().min_position;
  return min ? *min - 1 : -1;
}

void PostRepositoryImplDatabase::writePosts(const ListIdentifier& list, const std::vector<RawPost>& posts,
                                            bool append) {
  conditionWrite();
  database_->transaction([&] {
    auto& lists = database_->postListsQueries();
    std::int64_t position = 0;
    // An appended page only adds posts the list does not hold yet: a feed that shifts between
    // two requests sends a post again, and the list must not show it twice.
    std::unordered_set<std::string> held;
    if (append) {
      // With no entries the page starts at 0. If the list holds a and b at 0 and 1, appending b
      // and c leaves b at 1 and puts c at 2.
      const auto max = lists.maxPositionPostListEntry(list.id()).executeAsOne().max_position;
      position = max ? *max + 1 : 0;
      for (auto& id : lists.selectAllPostEntries(list.id()).executeAsList()) held.insert(std::move(id));
    } else {
      lists.clearAllPostEntries(list.id());
    }
    for (const auto& post : posts) {
      // The row is replaced even if the list already holds the post, so a repeated post still
      // brings its new counters and flags.
      replacePost(post);
      // The insert also records this page's own ids, so a post sent twice within one appended page
      // gets one entry. Without append, held is not consulted.
      if (!append || held.insert(post.postId.value).second) {
        lists.insertOrReplacePostListEntry(list.id(), post.postId.value, position++);
      }
      // Comes after the entry so that a page of one of the post's own bookmarked lists keeps its
      // order: the upkeep finds the post already there. If the post is not flagged as bookmarked,
      // the upkeep takes it out of that list again.
      updateBookmarkedPostIfNeeded(post);
    }
  });
}

// Opens no transaction itself; appendPost and prependPost call it within theirs. It writes the
// given position without looking whether the list already holds the post.
void PostRepositoryImplDatabase::writeSinglePostAtPosition(const ListIdentifier& list, const RawPost& post,
                                                           std::int64_t position) {
  replacePost(post);
  database_->postListsQueries().insertOrReplacePostListEntry(list.id(), post.postId.value, position);
  updateBookmarkedPostIfNeeded(post);
}

void PostRepositoryImplDatabase::appendPost(const ListIdentifier& list, const RawPost& post) {
  conditionWrite();
  database_->transaction([&] {
    // Read inside the transaction, so that the position is still the next one when the entry is
    // written.
    const auto max = database_->postListsQueries().maxPositionPostListEntry(list.id()).executeAsOne().max_position;
    writeSinglePostAtPosition(list, post, max ? *max + 1 : 0);
  });
}

void PostRepositoryImplDatabase::prependPost(const ListIdentifier& list, const RawPost& post) {
  conditionWrite();
  database_->transaction([&] { writeSinglePostAtPosition(list, post, topPosition(list.id())); });
}

void PostRepositoryImplDatabase::writePost(const RawPost& post) {
  conditionWrite();
  database_->transaction([&] {
    replacePost(post);
    updateBookmarkedPostIfNeeded(post);
  });
}

// The flag of the given post decides: if set, the post joins each of its six lists; if not, its
// entry is deleted from each, whether or not there was one. Callers hold the transaction.
void PostRepositoryImplDatabase::updateBookmarkedPostIfNeeded(const RawPost& post) {
  for (const auto& list : bookmarkedListsOf(post)) {
    if (post.isBookmarked) {
      ensureAddedToList(list, post.postId);
    } else {
      database_->postListsQueries().deletePostListEntry(list.id(), post.postId.value);
    }
  }
}

// A post already in the list stays where it is, so rewriting a bookmarked post does not move it to
// the top; a new one goes there. This reads the whole list, once for each of the six lists of a
// bookmarked post.
void PostRepositoryImplDatabase::ensureAddedToList(const ListIdentifier& list, const models::LocalId& postId) {
  const auto ids = readPostsIds(list);
  if (std::find(ids.begin(), ids.end(), postId) != ids.end()) return;
  database_->postListsQueries().insertOrReplacePostListEntry(list.id(), postId.value, topPosition(list.id()));
}

std::vector<models::LocalId> PostRepositoryImplDatabase::readPostsIds(const ListIdentifier& list) {
  conditionRead();
  return toLocalIds(database_->postListsQueries().selectAllPostEntries(list.id()).executeAsList());
}

platform::Flow<std::vector<models::LocalId>> PostRepositoryImplDatabase::postIds(const ListIdentifier& list) {
  // The query is handed over unexecuted; the lambda runs it and converts the rows.
  return database::asFlow(database_->postListsQueries().selectAllPostEntries(list.id()), io_,
                          [](const database::Query<std::string>& query) { return toLocalIds(query.executeAsList()); });
}

std::optional<RawPost> PostRepositoryImplDatabase::readPost(const models::LocalId& postId) {
  conditionRead();
  return database_->postQueries().selectPostWithId(postId.value, toRawPost).executeAsOneOrNull();
}

std::optional<RawPost> PostRepositoryImplDatabase::readPostFromRemoteId(const models::RemoteId& remotePostId) {
  conditionRead();
  return database_->postQueries().selectPostWithRemoteId(remotePostId.value, toRawPost).executeAsOneOrNull();
}

std::vector<RawPost> PostRepositoryImplDatabase::readAll() {
  conditionRead();
  return database_->postQueries().selectAll(toRawPost).executeAsList();
}

platform::Flow<std::optional<RawPost>> PostRepositoryImplDatabase::postFlow(const models::LocalId& postId) {
  return database::asOneOrNullFlow(database_->postQueries().selectPostWithId(postId.value, toRawPost), io_);
}

// The caller needs no local id: the row brings it along, and an empty optional stands for a post
// that is not stored.
platform::Flow<std::optional<RawPost>> PostRepositoryImplDatabase::postFlow(const models::RemoteId& remotePostId) {
  return database::asOneOrNullFlow(database_->postQueries().selectPostWithRemoteId(remotePostId.value, toRawPost), io_);
}

// Entries are deleted by post id alone, so the post leaves its bookmarked lists as well. The
// shared transaction keeps a list from being read with an entry whose row is already gone.
void PostRepositoryImplDatabase::deletePost(const models::LocalId& postId) {
  database_->transaction([&] {
    database_->postQueries().deletePostWithId(postId.value);
    database_->postListsQueries().deletePostListEntries(postId.value);
  });
}

// Rows and entries go together here too, so a failure between the two deletes does not leave lists
// naming posts that no longer exist.
void PostRepositoryImplDatabase::clear() {
  database_->transaction([&] {
    database_->postQueries().deleteAll();
    database_->postListsQueries().deleteAll();
  });
}

}  // namespace murra::v2::post
