/*
 * Translates between the library's nested collection values (a group such as Post, holding a kind
 * such as ForYou) and a class hierarchy with one class per kind. A leaf constructor converts its
 * arguments with toLib, builds the library kind and passes it up through the group class to the
 * base, which stores it. Getters go the other way: group() picks the group out of the stored
 * value, as<> picks the kind, and toApp converts the field. The static from() methods start from a
 * library group and choose the matching leaf. Getters rely on each leaf having stored its own
 * kind, so constructors and getters must change together.
 */
#include <v2/ios/MurraKitEntityCollections.h>

#include <v2/ios/MurraKitModelSupport.h>

#include <functional>
#include <utility>

using murra::v2::ios::toApp;
using murra::v2::ios::toLib;
using murra::v2::models::MurraEntityCollection;

// The group classes pass their library group here, where it converts to the general
// MurraEntityCollection. By-value plus move avoids a further copy of ids and lists.
MurraKitMurraEntityCollection::MurraKitMurraEntityCollection(MurraEntityCollection collection)
    : collection_(std::move(collection)) {}
MurraKitMurraEntityCollection::~MurraKitMurraEntityCollection() = default;
// Compares the stored library values, not addresses or wrapper classes. This matters because
// from() creates new objects even for kinds that also have a shared() instance.
bool MurraKitMurraEntityCollection::isEqual(const MurraKitMurraEntityCollection& other) const {
  return collection_ == other.collection_;
}
// Hashes the same value that isEqual compares. Keep the two on the same data, or equal collections
// could land in different hash buckets.
std::size_t MurraKitMurraEntityCollection::hash() const { return std::hash<MurraEntityCollection>{}(collection_); }
// No using-declaration here names toString; argument-dependent lookup can find it through the
// library type of collection_.
std::string MurraKitMurraEntityCollection::description() const { return toString(collection_); }

// The moved Activity is converted to a MurraEntityCollection for the base, which fixes the group
// that group() later reads back.
MurraKitMurraEntityCollectionActivity::MurraKitMurraEntityCollectionActivity(MurraEntityCollection::Activity collection)
    : MurraKitMurraEntityCollection(std::move(collection)) {}
// std::get throws std::bad_variant_access if another group is stored. That cannot happen here,
// because the constructor above accepts nothing but an Activity. Use the returned reference only
// while this wrapper lives.
const MurraEntityCollection::Activity& MurraKitMurraEntityCollectionActivity::group() const {
  return std::get<MurraEntityCollection::Activity>(collection().group());
}

// Picks the concrete class for a library value. The result is owned by the caller through the
// shared_ptr, and is null if no branch matches.
std::shared_ptr<const MurraKitMurraEntityCollectionActivity> MurraKitMurraEntityCollectionActivity::from(
    MurraEntityCollection::Activity collection) {
  // This kind carries no data, so as<> serves purely as a test. The shared_ptr is built from a
  // pointer to the leaf class and remembers that type, so the leaf is what gets deleted although
  // the caller sees the group class.
  if (collection.as<MurraEntityCollection::Activity::MyActivities>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionActivity>(
        new MurraKitMurraEntityCollectionActivityMyActivities());
  // A kind added to the library without a branch here would reach this line at run time, with no
  // compile error to point it out.
  return nullptr;  // every kind is listed above
}

// An empty kind is still needed: it is what tells this collection from others in the group and
// what from() tests for.
MurraKitMurraEntityCollectionActivityMyActivities::MurraKitMurraEntityCollectionActivityMyActivities()
    : MurraKitMurraEntityCollectionActivity(MurraEntityCollection::Activity::MyActivities{}) {}
const MurraKitMurraEntityCollectionActivityMyActivities& MurraKitMurraEntityCollectionActivityMyActivities::shared() {
  // Built on the first call and kept for the rest of the program; C++ makes the initialisation of
  // a local static thread-safe. The object is distinct from those from() creates, so compare with
  // isEqual, not by address.
  static const MurraKitMurraEntityCollectionActivityMyActivities instance;
  return instance;
}

MurraKitMurraEntityCollectionComment::MurraKitMurraEntityCollectionComment(MurraEntityCollection::Comment collection)
    : MurraKitMurraEntityCollection(std::move(collection)) {}
// Safe to read as Comment for the same reason as in the activity group: the sole constructor shown
// takes a Comment.
const MurraEntityCollection::Comment& MurraKitMurraEntityCollectionComment::group() const {
  return std::get<MurraEntityCollection::Comment>(collection().group());
}

// The id is converted to its app form, and the leaf constructor converts it back with toLib.
// Equality between the input and the result's stored value therefore depends on toApp and toLib
// being exact inverses.
std::shared_ptr<const MurraKitMurraEntityCollectionComment> MurraKitMurraEntityCollectionComment::from(
    MurraEntityCollection::Comment collection) {
  // kind points into the local collection parameter, so it must be used before this function
  // returns and never kept.
  if (const auto* kind = collection.as<MurraEntityCollection::Comment::ForPost>())
    return std::make_shared<MurraKitMurraEntityCollectionCommentForPost>(toApp(kind->postId));
  if (const auto* kind = collection.as<MurraEntityCollection::Comment::Replies>())
    return std::make_shared<MurraKitMurraEntityCollectionCommentReplies>(toApp(kind->commentId));
  return nullptr;  // every kind is listed above
}

MurraKitMurraEntityCollectionCommentForPost::MurraKitMurraEntityCollectionCommentForPost(const MurraLocalId& postId)
    : MurraKitMurraEntityCollectionComment(MurraEntityCollection::Comment::ForPost{toLib(postId)}) {}
// The postId is the only field, so nothing is taken from the current object; the result equals a
// newly constructed one.
MurraKitMurraEntityCollectionCommentForPost MurraKitMurraEntityCollectionCommentForPost::doCopyPostId(
    const MurraLocalId& postId) const {
  return MurraKitMurraEntityCollectionCommentForPost(postId);
}
// The as<> result is dereferenced without a check. This rests on the constructor, which stores
// ForPost and nothing else; changing the kind there without changing it here would dereference a
// null pointer.
MurraLocalId MurraKitMurraEntityCollectionCommentForPost::postId() const {
  return toApp(group().as<MurraEntityCollection::Comment::ForPost>()->postId);
}

// Takes a comment id, but its type is the same MurraLocalId that ForPost takes for a post. Passing
// the wrong sort of id compiles and simply describes a different collection.
MurraKitMurraEntityCollectionCommentReplies::MurraKitMurraEntityCollectionCommentReplies(const MurraLocalId& commentId)
    : MurraKitMurraEntityCollectionComment(MurraEntityCollection::Comment::Replies{toLib(commentId)}) {}
MurraKitMurraEntityCollectionCommentReplies MurraKitMurraEntityCollectionCommentReplies::doCopyCommentId(
    const MurraLocalId& commentId) const {
  return MurraKitMurraEntityCollectionCommentReplies(commentId);
}
MurraLocalId MurraKitMurraEntityCollectionCommentReplies::commentId() const {
  return toApp(group().as<MurraEntityCollection::Comment::Replies>()->commentId);
}

MurraKitMurraEntityCollectionPost::MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post collection)
    : MurraKitMurraEntityCollection(std::move(collection)) {}
const MurraEntityCollection::Post& MurraKitMurraEntityCollectionPost::group() const {
  return std::get<MurraEntityCollection::Post>(collection().group());
}

// Maps fifteen kinds. Those without data get a plain new leaf; those with data have their fields
// converted and handed to the leaf's constructor. A new kind needs a branch here, a leaf class,
// and getters that name the same kind.
std::shared_ptr<const MurraKitMurraEntityCollectionPost> MurraKitMurraEntityCollectionPost::from(
    MurraEntityCollection::Post collection) {
  if (collection.as<MurraEntityCollection::Post::MyPosts>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(new MurraKitMurraEntityCollectionPostMyPosts());
  if (collection.as<MurraEntityCollection::Post::ForYou>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(new MurraKitMurraEntityCollectionPostForYou());
  if (collection.as<MurraEntityCollection::Post::DailyPosts>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(new MurraKitMurraEntityCollectionPostDailyPosts());
  if (collection.as<MurraEntityCollection::Post::Recent>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(new MurraKitMurraEntityCollectionPostRecent());
  if (collection.as<MurraEntityCollection::Post::UserMightLike>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(
        new MurraKitMurraEntityCollectionPostUserMightLike());
  // toApp returns a shared_ptr, dereferenced because the constructor takes a reference. The
  // temporary pointer lives until the end of the full expression, so the filter exists while
  // make_shared runs the constructor. The dereference requires a non-null result.
  if (const auto* kind = collection.as<MurraEntityCollection::Post::MostLiked>())
    return std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(*toApp(kind->dateFilter));
  // The author filter goes in as a raw pointer from a temporary shared_ptr, which stays alive
  // until the statement's expression ends, after the constructor has finished. Splitting this into
  // two statements would need a named shared_ptr to keep the filter alive.
  if (const auto* kind = collection.as<MurraEntityCollection::Post::Bookmarked>())
    return std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>(toApp(kind->dataTypeFilter),
                                                                         toApp(kind->authorFilter).get());
  if (collection.as<MurraEntityCollection::Post::FromMyFollows>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionPost>(
        new MurraKitMurraEntityCollectionPostFromMyFollows());
  if (const auto* kind = collection.as<MurraEntityCollection::Post::Category>())
    return std::make_shared<MurraKitMurraEntityCollectionPostCategory>(toApp(kind->categoryId));
  if (const auto* kind = collection.as<MurraEntityCollection::Post::MightLike>())
    return std::make_shared<MurraKitMurraEntityCollectionPostMightLike>(toApp(kind->postId));
  if (const auto* kind = collection.as<MurraEntityCollection::Post::PostPlay>())
    return std::make_shared<MurraKitMurraEntityCollectionPostPostPlay>(toApp(kind->postId));
  if (const auto* kind = collection.as<MurraEntityCollection::Post::SimilarPosts>())
    return std::make_shared<MurraKitMurraEntityCollectionPostSimilarPosts>(toApp(kind->postId));
  if (const auto* kind = collection.as<MurraEntityCollection::Post::ForProfile>())
    return std::make_shared<MurraKitMurraEntityCollectionPostForProfile>(toApp(kind->profileId));
  // The post search carries a structured MurraKitMurraSearchQuery, whereas the profile search
  // further down carries a plain string.
  if (const auto* kind = collection.as<MurraEntityCollection::Post::Query>())
    return std::make_shared<MurraKitMurraEntityCollectionPostQuery>(toApp(kind->query));
  // The one kind here with a list: an id for the collection itself plus remote ids of the posts in
  // it.
  if (const auto* kind = collection.as<MurraEntityCollection::Post::CustomList>())
    return std::make_shared<MurraKitMurraEntityCollectionPostCustomList>(toApp(kind->id), toApp(kind->postIds));
  return nullptr;  // every kind is listed above
}

MurraKitMurraEntityCollectionPostMyPosts::MurraKitMurraEntityCollectionPostMyPosts()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::MyPosts{}) {}
const MurraKitMurraEntityCollectionPostMyPosts& MurraKitMurraEntityCollectionPostMyPosts::shared() {
  // The data-free post kinds repeat this pattern. Each class needs its own static, since each
  // stores a different library kind.
  static const MurraKitMurraEntityCollectionPostMyPosts instance;
  return instance;
}

MurraKitMurraEntityCollectionPostForYou::MurraKitMurraEntityCollectionPostForYou()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::ForYou{}) {}
const MurraKitMurraEntityCollectionPostForYou& MurraKitMurraEntityCollectionPostForYou::shared() {
  static const MurraKitMurraEntityCollectionPostForYou instance;
  return instance;
}

MurraKitMurraEntityCollectionPostDailyPosts::MurraKitMurraEntityCollectionPostDailyPosts()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::DailyPosts{}) {}
const MurraKitMurraEntityCollectionPostDailyPosts& MurraKitMurraEntityCollectionPostDailyPosts::shared() {
  static const MurraKitMurraEntityCollectionPostDailyPosts instance;
  return instance;
}

// No data is stored beyond the kind itself, so two objects of this class hold equivalent values.
MurraKitMurraEntityCollectionPostRecent::MurraKitMurraEntityCollectionPostRecent()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::Recent{}) {}
const MurraKitMurraEntityCollectionPostRecent& MurraKitMurraEntityCollectionPostRecent::shared() {
  static const MurraKitMurraEntityCollectionPostRecent instance;
  return instance;
}

// Takes no post id: this is a different kind from MightLike below, which is tied to one post.
// from() has separate branches for them.
MurraKitMurraEntityCollectionPostUserMightLike::MurraKitMurraEntityCollectionPostUserMightLike()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::UserMightLike{}) {}
const MurraKitMurraEntityCollectionPostUserMightLike& MurraKitMurraEntityCollectionPostUserMightLike::shared() {
  static const MurraKitMurraEntityCollectionPostUserMightLike instance;
  return instance;
}

// Leaves the date filter at whatever default the library gives MostLiked, so no default is
// repeated here that could fall out of step.
MurraKitMurraEntityCollectionPostMostLiked::MurraKitMurraEntityCollectionPostMostLiked()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::MostLiked{}) {}
MurraKitMurraEntityCollectionPostMostLiked::MurraKitMurraEntityCollectionPostMostLiked(
    const MurraDateFilter& dateFilter)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::MostLiked{toLib(dateFilter)}) {}
// Always needs a filter. To get the library's default again, use the constructor without
// arguments.
MurraKitMurraEntityCollectionPostMostLiked MurraKitMurraEntityCollectionPostMostLiked::doCopyDateFilter(
    const MurraDateFilter& dateFilter) const {
  return MurraKitMurraEntityCollectionPostMostLiked(dateFilter);
}
// Returns a shared_ptr while the constructor and doCopyDateFilter take a reference, so carrying a
// filter over means dereferencing: doCopyDateFilter(*other.dateFilter()).
std::shared_ptr<const MurraDateFilter> MurraKitMurraEntityCollectionPostMostLiked::dateFilter() const {
  return toApp(group().as<MurraEntityCollection::Post::MostLiked>()->dateFilter);
}

// Both filters keep the library's own defaults.
MurraKitMurraEntityCollectionPostBookmarked::MurraKitMurraEntityCollectionPostBookmarked()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::Bookmarked{}) {}
// Sets one filter and leaves the other at its library default. The lambda is there because the
// base must receive a finished value in the initialiser list, where separate statements are not
// possible. It runs at once, so capturing the parameter by reference is sound.
MurraKitMurraEntityCollectionPostBookmarked::MurraKitMurraEntityCollectionPostBookmarked(
    const std::optional<std::string>& dataTypeFilter)
    : MurraKitMurraEntityCollectionPost([&] {
        // Default-constructed first so that authorFilter gets the library's default. Calling the
        // two-filter constructor with a null pointer would instead store whatever toLib makes of
        // null.
        MurraEntityCollection::Post::Bookmarked kind;
        kind.dataTypeFilter = toLib(dataTypeFilter);
        return kind;
      }()) {}
// Both filters are given by the caller, in the library's field order: data type first, then
// author. The author filter is a pointer, so the signature allows null.
MurraKitMurraEntityCollectionPostBookmarked::MurraKitMurraEntityCollectionPostBookmarked(
    const std::optional<std::string>& dataTypeFilter, const MurraAuthorFilter* authorFilter)
    : MurraKitMurraEntityCollectionPost(
          MurraEntityCollection::Post::Bookmarked{toLib(dataTypeFilter), toLib(authorFilter)}) {}
// Replaces both filters although the name mentions one. To change just the data type, pass
// authorFilter().get() as the second argument; the temporary shared_ptr outlives the call.
MurraKitMurraEntityCollectionPostBookmarked MurraKitMurraEntityCollectionPostBookmarked::doCopyDataTypeFilter(
    const std::optional<std::string>& dataTypeFilter, const MurraAuthorFilter* authorFilter) const {
  return MurraKitMurraEntityCollectionPostBookmarked(dataTypeFilter, authorFilter);
}
std::optional<std::string> MurraKitMurraEntityCollectionPostBookmarked::dataTypeFilter() const {
  return toApp(group().as<MurraEntityCollection::Post::Bookmarked>()->dataTypeFilter);
}
// The result is a shared_ptr the caller holds. Keep it in a variable if the raw pointer is needed
// beyond a single expression.
std::shared_ptr<const MurraAuthorFilter> MurraKitMurraEntityCollectionPostBookmarked::authorFilter() const {
  return toApp(group().as<MurraEntityCollection::Post::Bookmarked>()->authorFilter);
}

MurraKitMurraEntityCollectionPostFromMyFollows::MurraKitMurraEntityCollectionPostFromMyFollows()
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::FromMyFollows{}) {}
// Returns the long-lived instance by reference, so callers need not own or free it.
const MurraKitMurraEntityCollectionPostFromMyFollows& MurraKitMurraEntityCollectionPostFromMyFollows::shared() {
  static const MurraKitMurraEntityCollectionPostFromMyFollows instance;
  return instance;
}

// Identified by a MurraKitMurraRemoteId, not the MurraLocalId used by the kinds tied to a post or
// profile.
MurraKitMurraEntityCollectionPostCategory::MurraKitMurraEntityCollectionPostCategory(
    const MurraKitMurraRemoteId& categoryId)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::Category{toLib(categoryId)}) {}
MurraKitMurraEntityCollectionPostCategory MurraKitMurraEntityCollectionPostCategory::doCopyCategoryId(
    const MurraKitMurraRemoteId& categoryId) const {
  return MurraKitMurraEntityCollectionPostCategory(categoryId);
}
MurraKitMurraRemoteId MurraKitMurraEntityCollectionPostCategory::categoryId() const {
  return toApp(group().as<MurraEntityCollection::Post::Category>()->categoryId);
}

// MightLike, PostPlay and SimilarPosts all carry just a postId. The library kind chosen in the
// constructor is what separates them, so for the same post they remain three different
// collections.
MurraKitMurraEntityCollectionPostMightLike::MurraKitMurraEntityCollectionPostMightLike(const MurraLocalId& postId)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::MightLike{toLib(postId)}) {}
MurraKitMurraEntityCollectionPostMightLike MurraKitMurraEntityCollectionPostMightLike::doCopyPostId(
    const MurraLocalId& postId) const {
  return MurraKitMurraEntityCollectionPostMightLike(postId);
}
MurraLocalId MurraKitMurraEntityCollectionPostMightLike::postId() const {
  return toApp(group().as<MurraEntityCollection::Post::MightLike>()->postId);
}

MurraKitMurraEntityCollectionPostPostPlay::MurraKitMurraEntityCollectionPostPostPlay(const MurraLocalId& postId)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::PostPlay{toLib(postId)}) {}
MurraKitMurraEntityCollectionPostPostPlay MurraKitMurraEntityCollectionPostPostPlay::doCopyPostId(
    const MurraLocalId& postId) const {
  return MurraKitMurraEntityCollectionPostPostPlay(postId);
}
// Must name PostPlay, the kind its own constructor stores. A getter copied from a sibling with the
// kind left unchanged would compile, as the field name and type match, and fail at run time.
MurraLocalId MurraKitMurraEntityCollectionPostPostPlay::postId() const {
  return toApp(group().as<MurraEntityCollection::Post::PostPlay>()->postId);
}

// As with its siblings, the id is not checked here; it is only converted and stored.
MurraKitMurraEntityCollectionPostSimilarPosts::MurraKitMurraEntityCollectionPostSimilarPosts(const MurraLocalId& postId)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::SimilarPosts{toLib(postId)}) {}
MurraKitMurraEntityCollectionPostSimilarPosts MurraKitMurraEntityCollectionPostSimilarPosts::doCopyPostId(
    const MurraLocalId& postId) const {
  return MurraKitMurraEntityCollectionPostSimilarPosts(postId);
}
MurraLocalId MurraKitMurraEntityCollectionPostSimilarPosts::postId() const {
  return toApp(group().as<MurraEntityCollection::Post::SimilarPosts>()->postId);
}

// Expects a profile id. Since post ids have the same type, a mix-up is not caught by the compiler.
MurraKitMurraEntityCollectionPostForProfile::MurraKitMurraEntityCollectionPostForProfile(const MurraLocalId& profileId)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::ForProfile{toLib(profileId)}) {}
MurraKitMurraEntityCollectionPostForProfile MurraKitMurraEntityCollectionPostForProfile::doCopyProfileId(
    const MurraLocalId& profileId) const {
  return MurraKitMurraEntityCollectionPostForProfile(profileId);
}
MurraLocalId MurraKitMurraEntityCollectionPostForProfile::profileId() const {
  return toApp(group().as<MurraEntityCollection::Post::ForProfile>()->profileId);
}

// The whole search query is stored as one field, so two searches are equal only if the library
// considers their queries equal.
MurraKitMurraEntityCollectionPostQuery::MurraKitMurraEntityCollectionPostQuery(const MurraKitMurraSearchQuery& query)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::Query{toLib(query)}) {}
MurraKitMurraEntityCollectionPostQuery MurraKitMurraEntityCollectionPostQuery::doCopyQuery(
    const MurraKitMurraSearchQuery& query) const {
  return MurraKitMurraEntityCollectionPostQuery(query);
}
MurraKitMurraSearchQuery MurraKitMurraEntityCollectionPostQuery::query() const {
  return toApp(group().as<MurraEntityCollection::Post::Query>()->query);
}

// The braces fill the library's fields by position: id first, then postIds. Nothing is checked
// here, so an empty list is passed on as it is. The id is local while the posts are remote ids.
MurraKitMurraEntityCollectionPostCustomList::MurraKitMurraEntityCollectionPostCustomList(
    const MurraLocalId& id, const std::vector<MurraKitMurraRemoteId>& postIds)
    : MurraKitMurraEntityCollectionPost(MurraEntityCollection::Post::CustomList{toLib(id), toLib(postIds)}) {}
// Takes both fields. To change just the id, pass the current list with postIds().
MurraKitMurraEntityCollectionPostCustomList MurraKitMurraEntityCollectionPostCustomList::doCopyId(
    const MurraLocalId& id, const std::vector<MurraKitMurraRemoteId>& postIds) const {
  return MurraKitMurraEntityCollectionPostCustomList(id, postIds);
}
MurraLocalId MurraKitMurraEntityCollectionPostCustomList::id() const {
  return toApp(group().as<MurraEntityCollection::Post::CustomList>()->id);
}
// Converts the stored list on each call and returns it by value; hold the result when looping over
// it.
std::vector<MurraKitMurraRemoteId> MurraKitMurraEntityCollectionPostCustomList::postIds() const {
  return toApp(group().as<MurraEntityCollection::Post::CustomList>()->postIds);
}

MurraKitMurraEntityCollectionProfile::MurraKitMurraEntityCollectionProfile(MurraEntityCollection::Profile collection)
    : MurraKitMurraEntityCollection(std::move(collection)) {}
const MurraEntityCollection::Profile& MurraKitMurraEntityCollectionProfile::group() const {
  return std::get<MurraEntityCollection::Profile>(collection().group());
}

// Same scheme as the post group: test the kind, convert its field, and build the matching leaf,
// with null when nothing matches.
std::shared_ptr<const MurraKitMurraEntityCollectionProfile> MurraKitMurraEntityCollectionProfile::from(
    MurraEntityCollection::Profile collection) {
  if (const auto* kind = collection.as<MurraEntityCollection::Profile::Followers>())
    return std::make_shared<MurraKitMurraEntityCollectionProfileFollowers>(toApp(kind->profileId));
  if (const auto* kind = collection.as<MurraEntityCollection::Profile::Followings>())
    return std::make_shared<MurraKitMurraEntityCollectionProfileFollowings>(toApp(kind->profileId));
  // Read from postId, not profileId: the collection yields profiles but is keyed by a post.
  if (const auto* kind = collection.as<MurraEntityCollection::Profile::PostLikers>())
    return std::make_shared<MurraKitMurraEntityCollectionProfilePostLikers>(toApp(kind->postId));
  if (collection.as<MurraEntityCollection::Profile::Top>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionProfile>(new MurraKitMurraEntityCollectionProfileTop());
  if (const auto* kind = collection.as<MurraEntityCollection::Profile::Query>())
    return std::make_shared<MurraKitMurraEntityCollectionProfileQuery>(toApp(kind->query));
  return nullptr;  // every kind is listed above
}

// Followers and Followings have the same payload and differ only in the kind. For one profile id
// they describe opposite directions, so check the kind in both constructor and getter when editing
// either.
MurraKitMurraEntityCollectionProfileFollowers::MurraKitMurraEntityCollectionProfileFollowers(
    const MurraLocalId& profileId)
    : MurraKitMurraEntityCollectionProfile(MurraEntityCollection::Profile::Followers{toLib(profileId)}) {}
MurraKitMurraEntityCollectionProfileFollowers MurraKitMurraEntityCollectionProfileFollowers::doCopyProfileId(
    const MurraLocalId& profileId) const {
  return MurraKitMurraEntityCollectionProfileFollowers(profileId);
}
MurraLocalId MurraKitMurraEntityCollectionProfileFollowers::profileId() const {
  return toApp(group().as<MurraEntityCollection::Profile::Followers>()->profileId);
}

MurraKitMurraEntityCollectionProfileFollowings::MurraKitMurraEntityCollectionProfileFollowings(
    const MurraLocalId& profileId)
    : MurraKitMurraEntityCollectionProfile(MurraEntityCollection::Profile::Followings{toLib(profileId)}) {}
MurraKitMurraEntityCollectionProfileFollowings MurraKitMurraEntityCollectionProfileFollowings::doCopyProfileId(
    const MurraLocalId& profileId) const {
  return MurraKitMurraEntityCollectionProfileFollowings(profileId);
}
// Reads Followings, matching the constructor; asking for Followers here would give a null pointer
// and be dereferenced.
MurraLocalId MurraKitMurraEntityCollectionProfileFollowings::profileId() const {
  return toApp(group().as<MurraEntityCollection::Profile::Followings>()->profileId);
}

// The argument is the id of a post, although the class belongs to the profile group.
MurraKitMurraEntityCollectionProfilePostLikers::MurraKitMurraEntityCollectionProfilePostLikers(
    const MurraLocalId& postId)
    : MurraKitMurraEntityCollectionProfile(MurraEntityCollection::Profile::PostLikers{toLib(postId)}) {}
MurraKitMurraEntityCollectionProfilePostLikers MurraKitMurraEntityCollectionProfilePostLikers::doCopyPostId(
    const MurraLocalId& postId) const {
  return MurraKitMurraEntityCollectionProfilePostLikers(postId);
}
MurraLocalId MurraKitMurraEntityCollectionProfilePostLikers::postId() const {
  return toApp(group().as<MurraEntityCollection::Profile::PostLikers>()->postId);
}

MurraKitMurraEntityCollectionProfileTop::MurraKitMurraEntityCollectionProfileTop()
    : MurraKitMurraEntityCollectionProfile(MurraEntityCollection::Profile::Top{}) {}
// One instance serves direct callers, while from() hands out separately owned objects, because a
// shared_ptr must not delete a static.
const MurraKitMurraEntityCollectionProfileTop& MurraKitMurraEntityCollectionProfileTop::shared() {
  static const MurraKitMurraEntityCollectionProfileTop instance;
  return instance;
}

// The text is passed on as given: no trimming or check for an empty string takes place here.
MurraKitMurraEntityCollectionProfileQuery::MurraKitMurraEntityCollectionProfileQuery(const std::string& query)
    : MurraKitMurraEntityCollectionProfile(MurraEntityCollection::Profile::Query{toLib(query)}) {}
MurraKitMurraEntityCollectionProfileQuery MurraKitMurraEntityCollectionProfileQuery::doCopyQuery(
    const std::string& query) const {
  return MurraKitMurraEntityCollectionProfileQuery(query);
}
std::string MurraKitMurraEntityCollectionProfileQuery::query() const {
  return toApp(group().as<MurraEntityCollection::Profile::Query>()->query);
}

MurraKitMurraEntityCollectionProject::MurraKitMurraEntityCollectionProject(MurraEntityCollection::Project collection)
    : MurraKitMurraEntityCollection(std::move(collection)) {}
const MurraEntityCollection::Project& MurraKitMurraEntityCollectionProject::group() const {
  return std::get<MurraEntityCollection::Project>(collection().group());
}

// Follows the activity group's pattern, with a single kind tested. The null return keeps an
// unmatched value from being wrapped in the wrong class, so callers should be ready for it.
std::shared_ptr<const MurraKitMurraEntityCollectionProject> MurraKitMurraEntityCollectionProject::from(
    MurraEntityCollection::Project collection) {
  if (collection.as<MurraEntityCollection::Project::MyProjects>())
    return std::shared_ptr<const MurraKitMurraEntityCollectionProject>(
        new MurraKitMurraEntityCollectionProjectMyProjects());
  return nullptr;  // every kind is listed above
}

// The kind object is empty, but storing it sets the group to Project, which group() above depends
// on.
MurraKitMurraEntityCollectionProjectMyProjects::MurraKitMurraEntityCollectionProjectMyProjects()
    : MurraKitMurraEntityCollectionProject(MurraEntityCollection::Project::MyProjects{}) {}
const MurraKitMurraEntityCollectionProjectMyProjects& MurraKitMurraEntityCollectionProjectMyProjects::shared() {
  // Created on first use and never replaced. The const instance can be read from several callers
  // without copying.
  static const MurraKitMurraEntityCollectionProjectMyProjects instance;
  return instance;
}
