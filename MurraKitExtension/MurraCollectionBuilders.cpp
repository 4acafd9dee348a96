/*
 * Turns the app's collection and filter values into objects of the library's class hierarchies,
 * mostly by visiting a variant with one lambda per case. A case that carries data gets a newly
 * allocated object, while a case without data points at a library singleton through a pointer that
 * owns nothing, so callers handle both alike. Filters feed into post collections, and collections
 * feed into get-collection actions, with id text converted on the way. The static type of the
 * collection picks the overload, and nothing is cached between calls.
 */
#include <MurraKitExtension/MurraCollectionBuilders.h>

#include <type_traits>

namespace dotwell {
namespace {

/// A shared instance of the library, held without owning it (it lives for the process).
template <typename T>
std::shared_ptr<const T> unownedLibraryInstance(const T& instance) {
  // The aliasing constructor pairs an empty owner with the instance's address, so the pointer is
  // non-null yet has a use count of 0 and never deletes anything. Copies don't extend the
  // instance's life either, so pass only objects that outlive every pointer made from them. A
  // plain shared_ptr built from the address would try to delete the singleton.
  return std::shared_ptr<const T>(std::shared_ptr<const T>{}, &instance);
}

// Merges several lambdas into one callable by inheriting from each of them. The using declaration
// brings all their call operators into one overload set, so std::visit picks the lambda by the
// type of the active alternative. Without it the inherited operators would be ambiguous.
template <class... Fs>
struct CollectionCases : Fs... {
  using Fs::operator()...;
};
// Lets CollectionCases{...} deduce its base list from the lambdas, whose types can't be written
// out. C++17 doesn't deduce this for aggregates by itself.
template <class... Fs>
CollectionCases(Fs...) -> CollectionCases<Fs...>;

}  // namespace

std::shared_ptr<const ::MurraAuthorFilter> libraryAuthorFilter(const dotwell::MurraAuthorFilter& filter) {
  using Result = std::shared_ptr<const ::MurraAuthorFilter>;
  // std::visit needs the same return type from every lambda, hence the explicit Result on each
  // one. An alternative that no lambda accepts fails to compile, so a new filter case can't be
  // missed silently.
  return std::visit(CollectionCases{
                        [](const dotwell::MurraAuthorFilter::Profile& p) -> Result {
                          return std::make_shared<MurraAuthorFilterProfile>(toLocalId(p.profileId));
                        },
                        [](const dotwell::MurraAuthorFilter::Me&) -> Result {
                          // Here the helper deduces the concrete filter class, and the return
                          // converts the pointer to the base type. The conversion keeps the empty
                          // owner, so the result still owns nothing.
                          return unownedLibraryInstance(MurraAuthorFilterMe::shared());
                        },
                        [](const dotwell::MurraAuthorFilter::NotMe&) -> Result {
                          return unownedLibraryInstance(MurraAuthorFilterNotMe::shared());
                        },
                    },
                    filter.value);
}

std::shared_ptr<const ::MurraDateFilter> libraryDateFilter(const dotwell::MurraDateFilter& filter) {
  using Result = std::shared_ptr<const ::MurraDateFilter>;
  return std::visit(CollectionCases{
                        [](const dotwell::MurraDateFilter::LastDays& f) -> Result {
                          return std::make_shared<MurraDateFilterLastDays>(f.nbDays);
                        },
                        [](const dotwell::MurraDateFilter::LastDaysFrom& f) -> Result {
                          // Both numbers go to the library as received. This layer does no range
                          // check and no unit conversion, so the start must already be in Unix
                          // seconds.
                          return std::make_shared<MurraDateFilterLastDaysFrom>(f.nbDays, f.fromUnixTimestampSeconds);
                        },
                        [](const dotwell::MurraDateFilter::AllTime&) -> Result {
                          return unownedLibraryInstance(MurraDateFilterAllTime::shared());
                        },
                    },
                    filter.value);
}

// Activities have a single collection here, so the argument only selects the overload and its
// content is never read.
std::shared_ptr<const MurraKitMurraEntityCollectionActivity> libraryCollection(const MurraCollection::Activity&) {
  return unownedLibraryInstance<MurraKitMurraEntityCollectionActivity>(
      MurraKitMurraEntityCollectionActivityMyActivities::shared());
}

std::shared_ptr<const MurraKitMurraEntityCollectionComment> libraryCollection(
    const MurraCollection::Comment& collection) {
  using Result = std::shared_ptr<const MurraKitMurraEntityCollectionComment>;
  return std::visit(CollectionCases{
                        [](const MurraCollection::Comment::ForPost& c) -> Result {
                          return std::make_shared<MurraKitMurraEntityCollectionCommentForPost>(toLocalId(c.postId));
                        },
                        [](const MurraCollection::Comment::Replies& c) -> Result {
                          return std::make_shared<MurraKitMurraEntityCollectionCommentReplies>(toLocalId(c.commentId));
                        },
                    },
                    collection.value);
}

std::shared_ptr<const MurraKitMurraEntityCollectionPost> libraryCollection(const MurraCollection::Post& collection) {
  using Result = std::shared_ptr<const MurraKitMurraEntityCollectionPost>;
  using P = MurraCollection::Post;
  // The lambdas build different concrete classes, and each converts to the common post collection
  // pointer on return.
  return std::visit(
      CollectionCases{
          [](const P::Bookmarked& c) -> Result {
            // The optional filter is passed as a raw pointer, null when no author filter is set.
            // The local shared_ptr has to stay in scope until the collection is constructed,
            // because for a profile filter it is the owner of the object behind author.get().
            const auto author = c.authorFilter ? libraryAuthorFilter(*c.authorFilter) : nullptr;
            return std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>(c.dataTypeFilter, author.get());
          },
          [](const P::Category& c) -> Result {
            // Categories are identified by remote id, unlike the post, comment and profile ids in
            // the neighbouring cases. Swapping the converter would build the wrong id type.
            return std::make_shared<MurraKitMurraEntityCollectionPostCategory>(toRemoteId(c.categoryId));
          },
          [](const P::CustomList& c) -> Result {
            // The list's own id is local, but the posts in it are given by remote id. Order and
            // duplicates are kept: post ids "7", "7", "9" give three entries in that order, and an
            // empty list gives an empty vector.
            std::vector<MurraKitMurraRemoteId> ids;
            ids.reserve(c.postIds.size());
            for (const auto& id : c.postIds) ids.push_back(toRemoteId(id));
            return std::make_shared<MurraKitMurraEntityCollectionPostCustomList>(toLocalId(c.id), ids);
          },
          [](const P::MightLike& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionPostMightLike>(toLocalId(c.postId));
          },
          [](const P::MostLiked& c) -> Result {
            // The temporary filter pointer lives until the end of the full expression, so the
            // reference is valid throughout the constructor call. libraryDateFilter returns a
            // non-null pointer in each of its cases, which makes the dereference valid.
            return std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(*libraryDateFilter(c.dateFilter));
          },
          [](const P::PostPlay& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionPostPostPlay>(toLocalId(c.postId));
          },
          [](const P::SimilarPosts& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionPostSimilarPosts>(toLocalId(c.postId));
          },
          [](const P::ForProfile& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionPostForProfile>(toLocalId(c.profileId));
          },
          [](const P::Query& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionPostQuery>(
                MurraKitMurraSearchQuery(c.searchQuery.input, c.searchQuery.dataTypeFilter));
          },
          [](const P::MyPosts&) -> Result {
            // With the base class given as the template argument, the singleton binds as a base
            // reference and the helper yields the result type directly.
            return unownedLibraryInstance<MurraKitMurraEntityCollectionPost>(
                MurraKitMurraEntityCollectionPostMyPosts::shared());
          },
          [](const P::ForYou&) -> Result {
            return unownedLibraryInstance<MurraKitMurraEntityCollectionPost>(
                MurraKitMurraEntityCollectionPostForYou::shared());
          },
          [](const P::Recent&) -> Result {
            return unownedLibraryInstance<MurraKitMurraEntityCollectionPost>(
                MurraKitMurraEntityCollectionPostRecent::shared());
          },
          [](const P::FromMyFollows&) -> Result {
            return unownedLibraryInstance<MurraKitMurraEntityCollectionPost>(
                MurraKitMurraEntityCollectionPostFromMyFollows::shared());
          },
          [](const P::DailyPosts&) -> Result {
            return unownedLibraryInstance<MurraKitMurraEntityCollectionPost>(
                MurraKitMurraEntityCollectionPostDailyPosts::shared());
          },
          [](const P::UserMightLike&) -> Result {
            return unownedLibraryInstance<MurraKitMurraEntityCollectionPost>(
                MurraKitMurraEntityCollectionPostUserMightLike::userMightLike());
          },
      },
      collection.value);
}

std::shared_ptr<const MurraKitMurraEntityCollectionProfile> libraryCollection(
    const MurraCollection::Profile& collection) {
  using Result = std::shared_ptr<const MurraKitMurraEntityCollectionProfile>;
  using P = MurraCollection::Profile;
  return std::visit(
      CollectionCases{
          [](const P::Followers& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionProfileFollowers>(toLocalId(c.profileId));
          },
          [](const P::Followings& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionProfileFollowings>(toLocalId(c.profileId));
          },
          [](const P::PostLikers& c) -> Result {
            return std::make_shared<MurraKitMurraEntityCollectionProfilePostLikers>(toLocalId(c.postId));
          },
          [](const P::Query& c) -> Result {
            // A profile query is passed as the plain value, whereas a post query is first wrapped
            // in a search query object with its data type filter.
            return std::make_shared<MurraKitMurraEntityCollectionProfileQuery>(c.query);
          },
          [](const P::Top&) -> Result {
            return unownedLibraryInstance<MurraKitMurraEntityCollectionProfile>(
                MurraKitMurraEntityCollectionProfileTop::top());
          },
      },
      collection.value);
}

// As with activities, one singleton answers for every value, so the argument matters only for
// overload resolution.
std::shared_ptr<const MurraKitMurraEntityCollectionProject> libraryCollection(const MurraCollection::Project&) {
  return unownedLibraryInstance<MurraKitMurraEntityCollectionProject>(
      MurraKitMurraEntityCollectionProjectMyProjects::shared());
}

std::shared_ptr<MurraKitActionActivitiesActionGetCollection> getCollectionAction(
    const MurraCollection::Activity& collection, std::int32_t size, bool append) {
  // The pointer returned by libraryCollection is a temporary that lasts until the end of this
  // statement, so the collection exists while the action's constructor reads it. The profile,
  // comment and project overloads rely on the same lifetime.
  return std::make_shared<MurraKitActionActivitiesActionGetCollection>(*libraryCollection(collection), size, append);
}

std::shared_ptr<MurraKitActionCommentActionGetCollection> getCollectionAction(
    const MurraCollection::Comment& collection, std::int32_t size, bool append) {
  return std::make_shared<MurraKitActionCommentActionGetCollection>(*libraryCollection(collection), size, append);
}

std::shared_ptr<MurraKitActionPostActionGetCollection> getCollectionAction(const MurraCollection::Post& collection,
                                                                           std::int32_t size, bool append,
                                                                           std::optional<std::int32_t> nbComments) {
  // Held in a local because either of the two constructor calls below may use it.
  const auto library = libraryCollection(collection);
  // The test is whether a count was given, not whether it is non-zero. A count of 0 therefore
  // reaches the four-argument constructor as 0, and only an absent count selects the shorter one.
  if (!nbComments) return std::make_shared<MurraKitActionPostActionGetCollection>(*library, size, append);
  return std::make_shared<MurraKitActionPostActionGetCollection>(*library, size, append, *nbComments);
}

std::shared_ptr<MurraKitActionProfileActionGetCollection> getCollectionAction(
    const MurraCollection::Profile& collection, std::int32_t size, bool append) {
  return std::make_shared<MurraKitActionProfileActionGetCollection>(*libraryCollection(collection), size, append);
}

std::shared_ptr<MurraKitActionProjectActionGetCollection> getCollectionAction(
    const MurraCollection::Project& collection, std::int32_t size, bool append) {
  return std::make_shared<MurraKitActionProjectActionGetCollection>(*libraryCollection(collection), size, append);
}

// Wraps the text as it stands. Nothing is checked here, so an empty or malformed id is passed on
// to the library's type.
MurraLocalId toLocalId(const std::string& value) { return MurraLocalId(value); }

// Converts one by one, so the result has the same length and order as the input, with duplicates
// kept and empty giving empty.
std::vector<MurraLocalId> toLocalIds(const std::vector<std::string>& values) {
  std::vector<MurraLocalId> out;
  out.reserve(values.size());
  for (const auto& value : values) out.push_back(toLocalId(value));
  return out;
}

// Takes the same string type as toLocalId, so the compiler can't catch a local id text passed
// here. The caller has to know which kind it holds.
MurraKitMurraRemoteId toRemoteId(const std::string& value) { return MurraKitMurraRemoteId(value); }

// Each overload goes through the id accessor of its own entity type, which lets generic code call
// entityId without knowing the type.
std::string entityId(const MurraKitMurraActivity& activity) { return activity.activityId().value_(); }
std::string entityId(const MurraKitMurraComment& comment) { return comment.commentId().value_(); }
std::string entityId(const MurraKitMurraPost& post) { return post.postId().value_(); }
std::string entityId(const MurraKitMurraProfile& profile) { return profile.profileId().value_(); }
std::string entityId(const MurraKitMurraProject& project) { return project.projectId().value_(); }

}  // namespace dotwell
