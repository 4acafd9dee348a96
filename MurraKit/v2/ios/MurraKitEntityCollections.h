/*
 * Exposes library collection values as a three-level class hierarchy: a root that stores the data,
 * a class for each group, and final classes for the kinds. Data goes out through a kind's
 * constructor into the root's single member, and the library reads it back with `collection` or,
 * narrowed to the group, with `group`. In the other direction a group's static `from` takes a
 * library value and returns a pointer whose dynamic type tells the kind. Kinds with parameters
 * offer `doCopy…` methods that return a new value instead of changing the receiver.
 */
#pragma once
// The exported entity collections: the family, its five groups and one class per kind. Each
// value holds the library's collection and forwards equality, hash and text form to it; a kind
// without parameters has one shared instance (though any instance equals it). `from` turns a
// library value back into its exported kind, for the getters of get-collection actions.
//
// Values: immutable, safe to share between threads.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitModelValues.h>
#include <v2/models/MurraEntityCollection.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The derived classes here add no data members, so `collection_` is the whole state and the class
// type only adds typed access to it. Copying a kind into a plain object of this type therefore
// keeps the data and equality but loses the kind: hold these by reference or pointer where the
// kind matters.
class MURRAKIT_EXPORT MurraKitMurraEntityCollection {
 public:
  // Makes the family polymorphic, so a pointer to a group can be tested with `dynamic_cast` for
  // its kind, and deleting through a base pointer is well defined. Declaring it also suppresses
  // the implicit move operations: `std::move` on one of these values makes a copy.
  virtual ~MurraKitMurraEntityCollection();

  // Takes the root type, so values of different kinds or groups can be compared directly. It is
  // not virtual, and neither are `hash` and `description`: a field added to a derived class would
  // be ignored by all three unless it became part of the library's collection.
  bool isEqual(const MurraKitMurraEntityCollection& other) const;
  // Has to agree with `isEqual`: two values that compare equal must hash alike, even when one is a
  // shared instance and the other came from `from`.
  std::size_t hash() const;
  /// The kind's text form without its group: "ForPost(postId=LocalId(value=a))", "Top".
  std::string description() const;
  // Compares contents, not addresses. Comparing pointers to two values is no substitute, since
  // equal values may be distinct objects.
  bool operator==(const MurraKitMurraEntityCollection& other) const { return isEqual(other); }

  // Returns a reference into this object, so it is valid only while the object lives. Copy the
  // collection if it has to outlast a temporary.
  const murra::v2::models::MurraEntityCollection& collection() const { return collection_; }

 protected:
  // Protected, so outside code cannot wrap a bare library collection without choosing a kind; it
  // has to go through a kind's constructor, a shared instance or a group's `from`.
  explicit MurraKitMurraEntityCollection(murra::v2::models::MurraEntityCollection collection);

 private:
  murra::v2::models::MurraEntityCollection collection_;
};

// The pattern of the group classes: the constructor accepts the library's type for this group
// instead of the whole collection, so a value of another group cannot be passed in by mistake.
// That is the precondition `group` relies on.
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionActivity : public MurraKitMurraEntityCollection {
 public:
  /// The library's value of this group.
  const murra::v2::models::MurraEntityCollection::Activity& group() const;
  // The static type of the result is just the group. To reach a kind's own getters, cast down, for
  // example with `std::dynamic_pointer_cast`, and check for null when the kind is not known.
  static std::shared_ptr<const MurraKitMurraEntityCollectionActivity> from(
      murra::v2::models::MurraEntityCollection::Activity collection);

 protected:
  explicit MurraKitMurraEntityCollectionActivity(murra::v2::models::MurraEntityCollection::Activity collection);
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionActivityMyActivities final
    : public MurraKitMurraEntityCollectionActivity {
 public:
  // The reference is to an instance the caller does not own, so don't hand its address to an
  // owning smart pointer. Copying it is allowed and gives an equal value at another address.
  static const MurraKitMurraEntityCollectionActivityMyActivities& shared();
  static const MurraKitMurraEntityCollectionActivityMyActivities& myActivities() { return shared(); }

 private:
  // Lets the group's `from` reach the private constructor below. Friendship does not extend to
  // `std::make_shared`, which constructs the object outside the friend class, so code there has to
  // create the instance itself.
  friend class MurraKitMurraEntityCollectionActivity;
  MurraKitMurraEntityCollectionActivityMyActivities();
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionComment : public MurraKitMurraEntityCollection {
 public:
  /// The library's value of this group.
  const murra::v2::models::MurraEntityCollection::Comment& group() const;
  static std::shared_ptr<const MurraKitMurraEntityCollectionComment> from(
      murra::v2::models::MurraEntityCollection::Comment collection);

 protected:
  explicit MurraKitMurraEntityCollectionComment(murra::v2::models::MurraEntityCollection::Comment collection);
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionCommentForPost final : public MurraKitMurraEntityCollectionComment {
 public:
  explicit MurraKitMurraEntityCollectionCommentForPost(const MurraLocalId& postId);
  // Builds a new value and leaves this one as it was, so the result must be used; calling it for
  // its effect does nothing.
  MurraKitMurraEntityCollectionCommentForPost doCopyPostId(const MurraLocalId& postId) const;
  MurraLocalId postId() const;
};

// Same shape as the kind above, but the id stands for a comment. Both ids are `MurraLocalId`, so
// the compiler will not notice a post's id passed here.
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionCommentReplies final : public MurraKitMurraEntityCollectionComment {
 public:
  explicit MurraKitMurraEntityCollectionCommentReplies(const MurraLocalId& commentId);
  MurraKitMurraEntityCollectionCommentReplies doCopyCommentId(const MurraLocalId& commentId) const;
  MurraLocalId commentId() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPost : public MurraKitMurraEntityCollection {
 public:
  /// The library's value of this group.
  const murra::v2::models::MurraEntityCollection::Post& group() const;
  static std::shared_ptr<const MurraKitMurraEntityCollectionPost> from(
      murra::v2::models::MurraEntityCollection::Post collection);

 protected:
  explicit MurraKitMurraEntityCollectionPost(murra::v2::models::MurraEntityCollection::Post collection);
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostMyPosts final : public MurraKitMurraEntityCollectionPost {
 public:
  static const MurraKitMurraEntityCollectionPostMyPosts& shared();
  static const MurraKitMurraEntityCollectionPostMyPosts& myPosts() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionPost;
  MurraKitMurraEntityCollectionPostMyPosts();
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostForYou final : public MurraKitMurraEntityCollectionPost {
 public:
  static const MurraKitMurraEntityCollectionPostForYou& shared();
  static const MurraKitMurraEntityCollectionPostForYou& forYou() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionPost;
  MurraKitMurraEntityCollectionPostForYou();
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostDailyPosts final : public MurraKitMurraEntityCollectionPost {
 public:
  static const MurraKitMurraEntityCollectionPostDailyPosts& shared();
  static const MurraKitMurraEntityCollectionPostDailyPosts& dailyPosts() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionPost;
  MurraKitMurraEntityCollectionPostDailyPosts();
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostRecent final : public MurraKitMurraEntityCollectionPost {
 public:
  static const MurraKitMurraEntityCollectionPostRecent& shared();
  static const MurraKitMurraEntityCollectionPostRecent& recent() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionPost;
  MurraKitMurraEntityCollectionPostRecent();
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostUserMightLike final : public MurraKitMurraEntityCollectionPost {
 public:
  static const MurraKitMurraEntityCollectionPostUserMightLike& shared();
  static const MurraKitMurraEntityCollectionPostUserMightLike& userMightLike() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionPost;
  MurraKitMurraEntityCollectionPostUserMightLike();
};

// The filter is optional, and absence is expressed by choosing the constructor without arguments,
// since a reference cannot stand for "no filter".
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostMostLiked final : public MurraKitMurraEntityCollectionPost {
 public:
  MurraKitMurraEntityCollectionPostMostLiked();
  explicit MurraKitMurraEntityCollectionPostMostLiked(const MurraDateFilter& dateFilter);
  // Can set or replace the filter but not remove it. For a value without one, start again from the
  // default constructor.
  MurraKitMurraEntityCollectionPostMostLiked doCopyDateFilter(const MurraDateFilter& dateFilter) const;
  // A pointer because the filter may be absent: test it before dereferencing.
  std::shared_ptr<const MurraDateFilter> dateFilter() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostBookmarked final : public MurraKitMurraEntityCollectionPost {
 public:
  MurraKitMurraEntityCollectionPostBookmarked();
  // An empty optional and an optional holding an empty string are different arguments, so pass
  // `std::nullopt` to mean that there is no type filter.
  explicit MurraKitMurraEntityCollectionPostBookmarked(const std::optional<std::string>& dataTypeFilter);
  MurraKitMurraEntityCollectionPostBookmarked(const std::optional<std::string>& dataTypeFilter,
                                              const MurraAuthorFilter* authorFilter);
  // Despite the name it takes both filters, and neither has a default. To change only the type,
  // pass the current author filter back: `b.doCopyDataTypeFilter(type, b.authorFilter().get())`.
  MurraKitMurraEntityCollectionPostBookmarked doCopyDataTypeFilter(const std::optional<std::string>& dataTypeFilter,
                                                                   const MurraAuthorFilter* authorFilter) const;
  std::optional<std::string> dataTypeFilter() const;
  std::shared_ptr<const MurraAuthorFilter> authorFilter() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostFromMyFollows final : public MurraKitMurraEntityCollectionPost {
 public:
  static const MurraKitMurraEntityCollectionPostFromMyFollows& shared();
  static const MurraKitMurraEntityCollectionPostFromMyFollows& fromMyFollows() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionPost;
  MurraKitMurraEntityCollectionPostFromMyFollows();
};

// Takes a `MurraKitMurraRemoteId`, unlike the neighbouring kinds that are built from a
// `MurraLocalId`.
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostCategory final : public MurraKitMurraEntityCollectionPost {
 public:
  explicit MurraKitMurraEntityCollectionPostCategory(const MurraKitMurraRemoteId& categoryId);
  MurraKitMurraEntityCollectionPostCategory doCopyCategoryId(const MurraKitMurraRemoteId& categoryId) const;
  MurraKitMurraRemoteId categoryId() const;
};

// This kind and the next two have identical members and differ only by class. They are unrelated
// siblings, so turning one into another means reading `postId` and constructing the other.
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostMightLike final : public MurraKitMurraEntityCollectionPost {
 public:
  explicit MurraKitMurraEntityCollectionPostMightLike(const MurraLocalId& postId);
  MurraKitMurraEntityCollectionPostMightLike doCopyPostId(const MurraLocalId& postId) const;
  MurraLocalId postId() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostPostPlay final : public MurraKitMurraEntityCollectionPost {
 public:
  explicit MurraKitMurraEntityCollectionPostPostPlay(const MurraLocalId& postId);
  MurraKitMurraEntityCollectionPostPostPlay doCopyPostId(const MurraLocalId& postId) const;
  MurraLocalId postId() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostSimilarPosts final : public MurraKitMurraEntityCollectionPost {
 public:
  explicit MurraKitMurraEntityCollectionPostSimilarPosts(const MurraLocalId& postId);
  MurraKitMurraEntityCollectionPostSimilarPosts doCopyPostId(const MurraLocalId& postId) const;
  MurraLocalId postId() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostForProfile final : public MurraKitMurraEntityCollectionPost {
 public:
  explicit MurraKitMurraEntityCollectionPostForProfile(const MurraLocalId& profileId);
  MurraKitMurraEntityCollectionPostForProfile doCopyProfileId(const MurraLocalId& profileId) const;
  MurraLocalId profileId() const;
};

// The profile group has a query kind too, built from a plain string instead of a search query
// object. As `description` omits the group, its text alone does not tell which group a value
// belongs to.
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostQuery final : public MurraKitMurraEntityCollectionPost {
 public:
  explicit MurraKitMurraEntityCollectionPostQuery(const MurraKitMurraSearchQuery& query);
  MurraKitMurraEntityCollectionPostQuery doCopyQuery(const MurraKitMurraSearchQuery& query) const;
  MurraKitMurraSearchQuery query() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionPostCustomList final : public MurraKitMurraEntityCollectionPost {
 public:
  MurraKitMurraEntityCollectionPostCustomList(const MurraLocalId& id,
                                              const std::vector<MurraKitMurraRemoteId>& postIds);
  // Replaces the id and the list together. To keep the id and change the list, write
  // `c.doCopyId(c.id(), newIds)`.
  MurraKitMurraEntityCollectionPostCustomList doCopyId(const MurraLocalId& id,
                                                       const std::vector<MurraKitMurraRemoteId>& postIds) const;
  MurraLocalId id() const;
  // Returns a fresh vector on each call. Store it before iterating: `c.postIds().begin()` and
  // `c.postIds().end()` would belong to two different temporaries.
  std::vector<MurraKitMurraRemoteId> postIds() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProfile : public MurraKitMurraEntityCollection {
 public:
  /// The library's value of this group.
  const murra::v2::models::MurraEntityCollection::Profile& group() const;
  static std::shared_ptr<const MurraKitMurraEntityCollectionProfile> from(
      murra::v2::models::MurraEntityCollection::Profile collection);

 protected:
  explicit MurraKitMurraEntityCollectionProfile(murra::v2::models::MurraEntityCollection::Profile collection);
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProfileFollowers final
    : public MurraKitMurraEntityCollectionProfile {
 public:
  explicit MurraKitMurraEntityCollectionProfileFollowers(const MurraLocalId& profileId);
  MurraKitMurraEntityCollectionProfileFollowers doCopyProfileId(const MurraLocalId& profileId) const;
  MurraLocalId profileId() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProfileFollowings final
    : public MurraKitMurraEntityCollectionProfile {
 public:
  explicit MurraKitMurraEntityCollectionProfileFollowings(const MurraLocalId& profileId);
  MurraKitMurraEntityCollectionProfileFollowings doCopyProfileId(const MurraLocalId& profileId) const;
  MurraLocalId profileId() const;
};

// Lives in the profile group but is keyed by a post's id, whereas the two kinds above take a
// profile's id of the same type.
class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProfilePostLikers final
    : public MurraKitMurraEntityCollectionProfile {
 public:
  explicit MurraKitMurraEntityCollectionProfilePostLikers(const MurraLocalId& postId);
  MurraKitMurraEntityCollectionProfilePostLikers doCopyPostId(const MurraLocalId& postId) const;
  MurraLocalId postId() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProfileTop final : public MurraKitMurraEntityCollectionProfile {
 public:
  static const MurraKitMurraEntityCollectionProfileTop& shared();
  static const MurraKitMurraEntityCollectionProfileTop& top() { return shared(); }

 private:
  friend class MurraKitMurraEntityCollectionProfile;
  MurraKitMurraEntityCollectionProfileTop();
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProfileQuery final : public MurraKitMurraEntityCollectionProfile {
 public:
  explicit MurraKitMurraEntityCollectionProfileQuery(const std::string& query);
  MurraKitMurraEntityCollectionProfileQuery doCopyQuery(const std::string& query) const;
  std::string query() const;
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProject : public MurraKitMurraEntityCollection {
 public:
  /// The library's value of this group.
  const murra::v2::models::MurraEntityCollection::Project& group() const;
  static std::shared_ptr<const MurraKitMurraEntityCollectionProject> from(
      murra::v2::models::MurraEntityCollection::Project collection);

 protected:
  explicit MurraKitMurraEntityCollectionProject(murra::v2::models::MurraEntityCollection::Project collection);
};

class MURRAKIT_EXPORT MurraKitMurraEntityCollectionProjectMyProjects final
    : public MurraKitMurraEntityCollectionProject {
 public:
  static const MurraKitMurraEntityCollectionProjectMyProjects& shared();
  static const MurraKitMurraEntityCollectionProjectMyProjects& myProjects() { return shared(); }

 private:
  // A parameterless kind added to a group needs this line as well, or `from` cannot construct it
  // while its constructor stays private.
  friend class MurraKitMurraEntityCollectionProject;
  MurraKitMurraEntityCollectionProjectMyProjects();
};
