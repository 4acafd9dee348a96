/*
 * Gives app code wrapper objects around the library's community values. App-side ids and strings
 * go in through the long initialisers, come back out through getters, and entity() hands the
 * wrapped library value to code that needs it directly. There are no setters: a change is made by
 * calling the doCopy method with the full field list and using the object it returns. The
 * companions, reached through the static companion() methods, have no fields and serve as
 * namespaces for default entities and status texts.
 */
#pragma once
// The exported community entities (post, comment, profile, project, activity) and the
// companions of the first four. Each entity holds the library's value and answers one getter per
// field, an initialiser and a copy over all fields in declared order, isEqual, hash and
// description, all forwarded to the library's value.
//
// Values: immutable, safe to share between threads.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitModelValues.h>
#include <v2/models/MurraActivity.h>
#include <v2/models/MurraComment.h>
#include <v2/models/MurraPost.h>
#include <v2/models/MurraProfile.h>
#include <v2/models/MurraProject.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Only the name is needed here, because companion() returns a reference. The full class follows
// the entities, so its default factory can name a complete MurraKitMurraPost.
class MurraKitMurraPostCompanion;

class MURRAKIT_EXPORT MurraKitMurraPost {
 public:
  // Arguments are matched by position only. Neighbours often share a type: type, data and status
  // are all strings, the two timestamps are both 64-bit integers, and three flags and three counts
  // follow. Swapping two of them, such as nbLikes and nbComments, still compiles and yields a
  // wrong post.
  MurraKitMurraPost(const MurraLocalId& postId, const MurraKitMurraRemoteId& remoteId,
                    const std::vector<MurraKitMurraRemoteId>& relatedRemoteProjectIds, const std::string& type,
                    const std::string& data, const std::string& status, std::int64_t createdAt, std::int64_t updatedAt,
                    bool isLiked, bool isBookmarked, bool isReported, std::int32_t nbLikes, std::int32_t nbComments,
                    std::int32_t nbForks, const MurraLocalId& authorProfileId,
                    const std::map<std::string, MurraLocalId>& remoteFileEntryIds);
  // Explicit, so a library post never turns into a wrapper unnoticed. Taking it by value lets a
  // caller move a finished post in.
  explicit MurraKitMurraPost(murra::v2::models::MurraPost entity);

  // Despite the name, this takes all sixteen fields, not just the id. No argument means "keep the
  // present value", so to change only isLiked, pass the other fifteen from this object's getters.
  // The receiver is const and stays as it was.
  MurraKitMurraPost doCopyPostId(const MurraLocalId& postId, const MurraKitMurraRemoteId& remoteId,
                                 const std::vector<MurraKitMurraRemoteId>& relatedRemoteProjectIds,
                                 const std::string& type, const std::string& data, const std::string& status,
                                 std::int64_t createdAt, std::int64_t updatedAt, bool isLiked, bool isBookmarked,
                                 bool isReported, std::int32_t nbLikes, std::int32_t nbComments, std::int32_t nbForks,
                                 const MurraLocalId& authorProfileId,
                                 const std::map<std::string, MurraLocalId>& remoteFileEntryIds) const;

  MurraLocalId postId() const;
  MurraKitMurraRemoteId remoteId() const;
  // Returned by value, so two calls give two separate vectors. Keep the result in a variable
  // before iterating: begin() from one call and end() from another do not belong together.
  std::vector<MurraKitMurraRemoteId> relatedRemoteProjectIds() const;
  std::string type() const;
  std::string data() const;
  std::string status() const;
  std::int64_t createdAt() const;
  std::int64_t updatedAt() const;
  bool isLiked() const;
  bool isBookmarked() const;
  bool isReported() const;
  std::int32_t nbLikes() const;
  std::int32_t nbComments() const;
  std::int32_t nbForks() const;
  MurraLocalId authorProfileId() const;
  std::map<std::string, MurraLocalId> remoteFileEntryIds() const;

  bool isEqual(const MurraKitMurraPost& other) const;
  // Must agree with isEqual: posts that compare equal need the same hash, or lookups in hashed
  // containers fail.
  std::size_t hash() const;
  std::string description() const;
  // Forwards to isEqual, so == compares field values and not object identity.
  bool operator==(const MurraKitMurraPost& other) const { return isEqual(other); }

  static MurraKitMurraPostCompanion& companion();

  // The reference points into this object and is valid only while it lives. Calling entity() on a
  // temporary, such as a doCopy result, and keeping the reference leaves it dangling; copy the
  // value instead.
  const murra::v2::models::MurraPost& entity() const { return entity_; }

 private:
  // The only state of the wrapper. The getters, equality and hash all depend on it, so a field
  // cached beside it could drift from what isEqual compares.
  murra::v2::models::MurraPost entity_;
};

class MurraKitMurraCommentCompanion;

class MURRAKIT_EXPORT MurraKitMurraComment {
 public:
  // The order differs from the post's: flags and counts are interleaved, with liked before nbLikes
  // and reported after postId. Here postId is a plain string, while the comment's own id, the
  // author and the parent are MurraLocalId.
  MurraKitMurraComment(const MurraLocalId& commentId, const MurraKitMurraRemoteId& remoteId,
                       const MurraLocalId& authorProfileId, const std::string& content,
                       const std::optional<MurraLocalId>& parentPostCommentId, std::int32_t countReply,
                       std::int64_t createdAt, bool liked, std::int32_t nbLikes, const std::string& postId,
                       bool reported, const std::string& status, const std::vector<MurraLocalId>& taggedProfilesIds,
                       std::int64_t updatedAt);
  explicit MurraKitMurraComment(murra::v2::models::MurraComment entity);

  // The parent is replaced like the other fields: passing std::nullopt asks for a copy without a
  // parent id, not for the current one to be kept.
  MurraKitMurraComment doCopyCommentId(const MurraLocalId& commentId, const MurraKitMurraRemoteId& remoteId,
                                       const MurraLocalId& authorProfileId, const std::string& content,
                                       const std::optional<MurraLocalId>& parentPostCommentId, std::int32_t countReply,
                                       std::int64_t createdAt, bool liked, std::int32_t nbLikes,
                                       const std::string& postId, bool reported, const std::string& status,
                                       const std::vector<MurraLocalId>& taggedProfilesIds,
                                       std::int64_t updatedAt) const;

  MurraLocalId commentId() const;
  MurraKitMurraRemoteId remoteId() const;
  MurraLocalId authorProfileId() const;
  std::string content() const;
  // May be empty, so test it before dereferencing.
  std::optional<MurraLocalId> parentPostCommentId() const;
  std::int32_t countReply() const;
  std::int64_t createdAt() const;
  bool liked() const;
  std::int32_t nbLikes() const;
  // A std::string, unlike MurraKitMurraPost::postId(), which is a MurraLocalId. Code matching
  // comments to posts has to bridge the two types.
  std::string postId() const;
  bool reported() const;
  std::string status() const;
  std::vector<MurraLocalId> taggedProfilesIds() const;
  std::int64_t updatedAt() const;

  bool isEqual(const MurraKitMurraComment& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMurraComment& other) const { return isEqual(other); }

  static MurraKitMurraCommentCompanion& companion();

  const murra::v2::models::MurraComment& entity() const { return entity_; }

 private:
  murra::v2::models::MurraComment entity_;
};

class MurraKitMurraProfileCompanion;

class MURRAKIT_EXPORT MurraKitMurraProfile {
 public:
  // Four counts in a row share one type, in the order followers, follows, likes, posts. Followers
  // and follows are the easiest pair to swap without a compile error.
  MurraKitMurraProfile(const MurraLocalId& profileId, const MurraKitMurraRemoteId& remoteId,
                       const std::string& username, const std::string& displayName, const std::string& biography,
                       const std::optional<MurraLocalId>& jpgPictureRemoteFileEntryId, std::int32_t nbFollowers,
                       std::int32_t nbFollows, std::int32_t nbLikes, std::int32_t nbPosts, bool isFollowed,
                       bool isReported);
  explicit MurraKitMurraProfile(murra::v2::models::MurraProfile entity);

  // Takes all twelve fields. An empty picture id is a value in its own right here, so pass
  // jpgPictureRemoteFileEntryId() to carry the current picture over.
  MurraKitMurraProfile doCopyProfileId(const MurraLocalId& profileId, const MurraKitMurraRemoteId& remoteId,
                                       const std::string& username, const std::string& displayName,
                                       const std::string& biography,
                                       const std::optional<MurraLocalId>& jpgPictureRemoteFileEntryId,
                                       std::int32_t nbFollowers, std::int32_t nbFollows, std::int32_t nbLikes,
                                       std::int32_t nbPosts, bool isFollowed, bool isReported) const;

  MurraLocalId profileId() const;
  MurraKitMurraRemoteId remoteId() const;
  std::string username() const;
  std::string displayName() const;
  std::string biography() const;
  std::optional<MurraLocalId> jpgPictureRemoteFileEntryId() const;
  std::int32_t nbFollowers() const;
  std::int32_t nbFollows() const;
  std::int32_t nbLikes() const;
  std::int32_t nbPosts() const;
  bool isFollowed() const;
  bool isReported() const;

  bool isEqual(const MurraKitMurraProfile& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMurraProfile& other) const { return isEqual(other); }

  static MurraKitMurraProfileCompanion& companion();

  const murra::v2::models::MurraProfile& entity() const { return entity_; }

 private:
  murra::v2::models::MurraProfile entity_;
};

class MurraKitMurraProjectCompanion;

class MURRAKIT_EXPORT MurraKitMurraProject {
 public:
  // The file entry map comes before the timestamps and status after them, so an argument list
  // written for a post cannot be reused as it stands.
  MurraKitMurraProject(const MurraLocalId& projectId, const MurraKitMurraRemoteId& remoteId, const std::string& type,
                       const std::string& data, const std::map<std::string, MurraLocalId>& remoteFileEntryIds,
                       std::int64_t createdAt, std::int64_t updatedAt, const std::string& status,
                       const std::optional<MurraKitMurraRemoteId>& originalRemotePostId);
  explicit MurraKitMurraProject(murra::v2::models::MurraProject entity);

  MurraKitMurraProject doCopyProjectId(const MurraLocalId& projectId, const MurraKitMurraRemoteId& remoteId,
                                       const std::string& type, const std::string& data,
                                       const std::map<std::string, MurraLocalId>& remoteFileEntryIds,
                                       std::int64_t createdAt, std::int64_t updatedAt, const std::string& status,
                                       const std::optional<MurraKitMurraRemoteId>& originalRemotePostId) const;

  MurraLocalId projectId() const;
  MurraKitMurraRemoteId remoteId() const;
  std::string type() const;
  std::string data() const;
  std::map<std::string, MurraLocalId> remoteFileEntryIds() const;
  std::int64_t createdAt() const;
  std::int64_t updatedAt() const;
  std::string status() const;
  // A remote id, not a local one, and optional: a project may hold no original post.
  std::optional<MurraKitMurraRemoteId> originalRemotePostId() const;

  bool isEqual(const MurraKitMurraProject& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMurraProject& other) const { return isEqual(other); }

  static MurraKitMurraProjectCompanion& companion();

  const murra::v2::models::MurraProject& entity() const { return entity_; }

 private:
  murra::v2::models::MurraProject entity_;
};

// The one entity here without a companion, so it offers neither a default factory nor named
// constants.
class MURRAKIT_EXPORT MurraKitMurraActivity {
 public:
  // Two required local ids come first, then three optional ones of the same type for post, comment
  // and profile. The compiler cannot tell them apart, and the signature permits any combination,
  // including all three empty.
  MurraKitMurraActivity(const MurraLocalId& activityId, const MurraLocalId& profileId, const std::string& key,
                        bool isRead, const std::optional<MurraLocalId>& relatedPostId,
                        const std::optional<MurraLocalId>& relatedCommentId,
                        const std::optional<MurraLocalId>& relatedProfileId, std::int64_t createdAt);
  explicit MurraKitMurraActivity(murra::v2::models::MurraActivity entity);

  MurraKitMurraActivity doCopyActivityId(const MurraLocalId& activityId, const MurraLocalId& profileId,
                                         const std::string& key, bool isRead,
                                         const std::optional<MurraLocalId>& relatedPostId,
                                         const std::optional<MurraLocalId>& relatedCommentId,
                                         const std::optional<MurraLocalId>& relatedProfileId,
                                         std::int64_t createdAt) const;

  MurraLocalId activityId() const;
  MurraLocalId profileId() const;
  std::string key() const;
  bool isRead() const;
  // The three related ids are independently optional; check the one you need rather than inferring
  // it from another.
  std::optional<MurraLocalId> relatedPostId() const;
  std::optional<MurraLocalId> relatedCommentId() const;
  std::optional<MurraLocalId> relatedProfileId() const;
  std::int64_t createdAt() const;

  bool isEqual(const MurraKitMurraActivity& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMurraActivity& other) const { return isEqual(other); }

  const murra::v2::models::MurraActivity& entity() const { return entity_; }

 private:
  murra::v2::models::MurraActivity entity_;
};

// ---- companions ----

class MURRAKIT_EXPORT MurraKitMurraPostCompanion {
 public:
  // Returns a reference to the companion. Since the class has no data members, holding the
  // reference carries no state to keep in step.
  static MurraKitMurraPostCompanion& shared();
  static MurraKitMurraPostCompanion& companion() { return shared(); }
  /// A post with empty fields under the given ids (the library's default post).
  MurraKitMurraPost defaultPostId(const MurraLocalId& postId, const MurraLocalId& authorProfileId) const;
  // These upper-case names are methods, not constants: they need call parentheses, return a string
  // by value, and cannot be case labels. Compare them with the text from status().
  std::string STATUS_PUBLISHED() const;
  std::string STATUS_REMOVED_BY_ADMIN() const;
  std::string STATUS_REMOVED_BY_AUTHOR() const;
};

class MURRAKIT_EXPORT MurraKitMurraCommentCompanion {
 public:
  static MurraKitMurraCommentCompanion& shared();
  static MurraKitMurraCommentCompanion& companion() { return shared(); }
  // Needs the author as well as the comment id, both MurraLocalId, so the order matters and a swap
  // goes unnoticed.
  MurraKitMurraComment defaultCommentId(const MurraLocalId& commentId, const MurraLocalId& authorProfileId) const;
  std::string STATUS_PUBLISHED() const;
  std::string STATUS_REMOVED_BY_ADMIN() const;
  std::string STATUS_REMOVED_BY_AUTHOR() const;
};

class MURRAKIT_EXPORT MurraKitMurraProfileCompanion {
 public:
  static MurraKitMurraProfileCompanion& shared();
  static MurraKitMurraProfileCompanion& companion() { return shared(); }
  // Unlike the post and comment factories, this needs a single id, since a profile has no separate
  // author.
  MurraKitMurraProfile defaultId(const MurraLocalId& profileId) const;
  /// "my_profile_id": the signed-in user's own profile.
  MurraLocalId MY_PROFILE_LOCAL_ID() const;
};

class MURRAKIT_EXPORT MurraKitMurraProjectCompanion {
 public:
  // The project companion has no default factory, so a project is built through its initialisers.
  // Its status names are also a different set from those of posts and comments.
  static MurraKitMurraProjectCompanion& shared();
  static MurraKitMurraProjectCompanion& companion() { return shared(); }
  std::string STATUS_ARCHIVED() const;
  std::string STATUS_PENDING() const;
  std::string STATUS_READY() const;
};
