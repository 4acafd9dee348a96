/*
 * Bridges the app-facing post, comment, profile, project and activity classes to the library's
 * model structs. Constructors turn each app value into its library form with toLib and store the
 * result in entity_; getters turn it back with toApp on every call. Equality, hash and text form
 * work on entity_ directly, so they follow the library's definitions and not the app types.
 * Changed objects are built by the doCopy methods from a full set of values. The companions, one
 * shared object per class, supply the library's status names and default entities and need no
 * setup before use.
 */
#include <v2/ios/MurraKitEntities.h>

#include <v2/ios/MurraKitModelSupport.h>

#include <functional>
#include <utility>

using murra::v2::ios::toApp;
using murra::v2::ios::toLib;

// The braces fill entity_ by position, so the order of the toLib calls must follow the members of
// the library's MurraPost. Neighbours of equal type, such as isLiked and isBookmarked, would swap
// silently if the two orders drifted apart. Braces also refuse narrowing, so a toLib result that
// is too wide for its member fails to compile.
MurraKitMurraPost::MurraKitMurraPost(const MurraLocalId& postId, const MurraKitMurraRemoteId& remoteId,
                                     const std::vector<MurraKitMurraRemoteId>& relatedRemoteProjectIds,
                                     const std::string& type, const std::string& data, const std::string& status,
                                     std::int64_t createdAt, std::int64_t updatedAt, bool isLiked, bool isBookmarked,
                                     bool isReported, std::int32_t nbLikes, std::int32_t nbComments,
                                     std::int32_t nbForks, const MurraLocalId& authorProfileId,
                                     const std::map<std::string, MurraLocalId>& remoteFileEntryIds)
    : entity_{toLib(postId),
              toLib(remoteId),
              toLib(relatedRemoteProjectIds),
              toLib(type),
              toLib(data),
              toLib(status),
              toLib(createdAt),
              toLib(updatedAt),
              toLib(isLiked),
              toLib(isBookmarked),
              toLib(isReported),
              toLib(nbLikes),
              toLib(nbComments),
              toLib(nbForks),
              toLib(authorProfileId),
              toLib(remoteFileEntryIds)} {}
// Takes over a finished library entity without any conversion. A temporary is moved in; a named
// entity is copied first and stays usable by the caller.
MurraKitMurraPost::MurraKitMurraPost(murra::v2::models::MurraPost entity) : entity_(std::move(entity)) {}
// Does not read entity_ at all: the result holds just what the caller passes. To change one field,
// hand the others back from the getters.
MurraKitMurraPost MurraKitMurraPost::doCopyPostId(const MurraLocalId& postId, const MurraKitMurraRemoteId& remoteId,
                                                  const std::vector<MurraKitMurraRemoteId>& relatedRemoteProjectIds,
                                                  const std::string& type, const std::string& data,
                                                  const std::string& status, std::int64_t createdAt,
                                                  std::int64_t updatedAt, bool isLiked, bool isBookmarked,
                                                  bool isReported, std::int32_t nbLikes, std::int32_t nbComments,
                                                  std::int32_t nbForks, const MurraLocalId& authorProfileId,
                                                  const std::map<std::string, MurraLocalId>& remoteFileEntryIds) const {
  // Goes through the converting constructor, so the copy is built by the same toLib steps as a new
  // post and the field order is fixed in one place only.
  return MurraKitMurraPost(postId, remoteId, relatedRemoteProjectIds, type, data, status, createdAt, updatedAt, isLiked,
                           isBookmarked, isReported, nbLikes, nbComments, nbForks, authorProfileId, remoteFileEntryIds);
}
// Returns a converted value, not a reference into the entity, so the result may outlive the post.
MurraLocalId MurraKitMurraPost::postId() const { return toApp(entity_.postId); }
MurraKitMurraRemoteId MurraKitMurraPost::remoteId() const { return toApp(entity_.remoteId); }
// Each call builds a new vector. Keep it in a variable before iterating with begin() and end():
// taken from two separate calls, they would belong to two different vectors.
std::vector<MurraKitMurraRemoteId> MurraKitMurraPost::relatedRemoteProjectIds() const {
  return toApp(entity_.relatedRemoteProjectIds);
}
std::string MurraKitMurraPost::type() const { return toApp(entity_.type); }
std::string MurraKitMurraPost::data() const { return toApp(entity_.data); }
std::string MurraKitMurraPost::status() const { return toApp(entity_.status); }
std::int64_t MurraKitMurraPost::createdAt() const { return toApp(entity_.createdAt); }
std::int64_t MurraKitMurraPost::updatedAt() const { return toApp(entity_.updatedAt); }
bool MurraKitMurraPost::isLiked() const { return toApp(entity_.isLiked); }
bool MurraKitMurraPost::isBookmarked() const { return toApp(entity_.isBookmarked); }
bool MurraKitMurraPost::isReported() const { return toApp(entity_.isReported); }
std::int32_t MurraKitMurraPost::nbLikes() const { return toApp(entity_.nbLikes); }
std::int32_t MurraKitMurraPost::nbComments() const { return toApp(entity_.nbComments); }
std::int32_t MurraKitMurraPost::nbForks() const { return toApp(entity_.nbForks); }
MurraLocalId MurraKitMurraPost::authorProfileId() const { return toApp(entity_.authorProfileId); }
// The map is a fresh result, so inserting into it, even by accident through operator[], leaves the
// post unchanged. Store it once when several keys are to be looked up.
std::map<std::string, MurraLocalId> MurraKitMurraPost::remoteFileEntryIds() const {
  return toApp(entity_.remoteFileEntryIds);
}
// Compares the stored library entities, so which fields count is decided by the library's
// operator==.
bool MurraKitMurraPost::isEqual(const MurraKitMurraPost& other) const { return entity_ == other.entity_; }
// Relies on the std::hash specialisation for the library type, which has to agree with its
// operator==: equal posts must give equal hashes for unordered containers to find them.
std::size_t MurraKitMurraPost::hash() const { return std::hash<murra::v2::models::MurraPost>{}(entity_); }
// toString is called without a namespace and is not among the using-declarations above, so it can
// be found through the namespace of its argument.
std::string MurraKitMurraPost::description() const { return toString(entity_); }
// Hands out the shared instance, so every call gives a reference to the same object and the caller
// must not delete it.
MurraKitMurraPostCompanion& MurraKitMurraPost::companion() { return MurraKitMurraPostCompanion::shared(); }

// liked is a bool and nbLikes an integer, and the two convert into each other in a call. Swapping
// true and 5 compiles and gives liked = true with nbLikes = 1. updatedAt stands last here, away
// from createdAt.
MurraKitMurraComment::MurraKitMurraComment(const MurraLocalId& commentId, const MurraKitMurraRemoteId& remoteId,
                                           const MurraLocalId& authorProfileId, const std::string& content,
                                           const std::optional<MurraLocalId>& parentPostCommentId,
                                           std::int32_t countReply, std::int64_t createdAt, bool liked,
                                           std::int32_t nbLikes, const std::string& postId, bool reported,
                                           const std::string& status,
                                           const std::vector<MurraLocalId>& taggedProfilesIds, std::int64_t updatedAt)
    : entity_{toLib(commentId),
              toLib(remoteId),
              toLib(authorProfileId),
              toLib(content),
              toLib(parentPostCommentId),
              toLib(countReply),
              toLib(createdAt),
              toLib(liked),
              toLib(nbLikes),
              toLib(postId),
              toLib(reported),
              toLib(status),
              toLib(taggedProfilesIds),
              toLib(updatedAt)} {}
// Used by the companion to wrap a default comment as the library made it.
MurraKitMurraComment::MurraKitMurraComment(murra::v2::models::MurraComment entity) : entity_(std::move(entity)) {}
// Every field is replaced, including the optional parent: passing std::nullopt for
// parentPostCommentId makes the copy a comment without a parent even if this one had one.
MurraKitMurraComment MurraKitMurraComment::doCopyCommentId(
    const MurraLocalId& commentId, const MurraKitMurraRemoteId& remoteId, const MurraLocalId& authorProfileId,
    const std::string& content, const std::optional<MurraLocalId>& parentPostCommentId, std::int32_t countReply,
    std::int64_t createdAt, bool liked, std::int32_t nbLikes, const std::string& postId, bool reported,
    const std::string& status, const std::vector<MurraLocalId>& taggedProfilesIds, std::int64_t updatedAt) const {
  return MurraKitMurraComment(commentId, remoteId, authorProfileId, content, parentPostCommentId, countReply, createdAt,
                              liked, nbLikes, postId, reported, status, taggedProfilesIds, updatedAt);
}
MurraLocalId MurraKitMurraComment::commentId() const { return toApp(entity_.commentId); }
MurraKitMurraRemoteId MurraKitMurraComment::remoteId() const { return toApp(entity_.remoteId); }
MurraLocalId MurraKitMurraComment::authorProfileId() const { return toApp(entity_.authorProfileId); }
std::string MurraKitMurraComment::content() const { return toApp(entity_.content); }
// Keeps absence as an empty optional. A caller must test it before using the id.
std::optional<MurraLocalId> MurraKitMurraComment::parentPostCommentId() const {
  return toApp(entity_.parentPostCommentId);
}
std::int32_t MurraKitMurraComment::countReply() const { return toApp(entity_.countReply); }
std::int64_t MurraKitMurraComment::createdAt() const { return toApp(entity_.createdAt); }
bool MurraKitMurraComment::liked() const { return toApp(entity_.liked); }
std::int32_t MurraKitMurraComment::nbLikes() const { return toApp(entity_.nbLikes); }
// A plain string, unlike MurraKitMurraPost::postId(), which returns a MurraLocalId. Comparing a
// comment with its post needs the matching form of id on both sides.
std::string MurraKitMurraComment::postId() const { return toApp(entity_.postId); }
bool MurraKitMurraComment::reported() const { return toApp(entity_.reported); }
std::string MurraKitMurraComment::status() const { return toApp(entity_.status); }
// Another collection converted anew on each call; changes to the returned vector do not reach the
// comment.
std::vector<MurraLocalId> MurraKitMurraComment::taggedProfilesIds() const { return toApp(entity_.taggedProfilesIds); }
std::int64_t MurraKitMurraComment::updatedAt() const { return toApp(entity_.updatedAt); }
bool MurraKitMurraComment::isEqual(const MurraKitMurraComment& other) const { return entity_ == other.entity_; }
// Hashes the same entity that isEqual compares, so both see the same data.
std::size_t MurraKitMurraComment::hash() const { return std::hash<murra::v2::models::MurraComment>{}(entity_); }
std::string MurraKitMurraComment::description() const { return toString(entity_); }
MurraKitMurraCommentCompanion& MurraKitMurraComment::companion() { return MurraKitMurraCommentCompanion::shared(); }

// nbFollowers comes before nbFollows, the reverse of the column order in MurraKitStoredProfile.
// The initialiser is laid out in three columns but is read row by row, and that reading order is
// the member order of the library's MurraProfile.
MurraKitMurraProfile::MurraKitMurraProfile(const MurraLocalId& profileId, const MurraKitMurraRemoteId& remoteId,
                                           const std::string& username, const std::string& displayName,
                                           const std::string& biography,
                                           const std::optional<MurraLocalId>& jpgPictureRemoteFileEntryId,
                                           std::int32_t nbFollowers, std::int32_t nbFollows, std::int32_t nbLikes,
                                           std::int32_t nbPosts, bool isFollowed, bool isReported)
    : entity_{toLib(profileId),   toLib(remoteId),   toLib(username),
              toLib(displayName), toLib(biography),  toLib(jpgPictureRemoteFileEntryId),
              toLib(nbFollowers), toLib(nbFollows),  toLib(nbLikes),
              toLib(nbPosts),     toLib(isFollowed), toLib(isReported)} {}
MurraKitMurraProfile::MurraKitMurraProfile(murra::v2::models::MurraProfile entity) : entity_(std::move(entity)) {}
// The four counts and two flags are passed separately, so a change of isFollowed does not adjust
// nbFollowers. A caller that wants 120 to become 121 has to pass 121 itself.
MurraKitMurraProfile MurraKitMurraProfile::doCopyProfileId(
    const MurraLocalId& profileId, const MurraKitMurraRemoteId& remoteId, const std::string& username,
    const std::string& displayName, const std::string& biography,
    const std::optional<MurraLocalId>& jpgPictureRemoteFileEntryId, std::int32_t nbFollowers, std::int32_t nbFollows,
    std::int32_t nbLikes, std::int32_t nbPosts, bool isFollowed, bool isReported) const {
  return MurraKitMurraProfile(profileId, remoteId, username, displayName, biography, jpgPictureRemoteFileEntryId,
                              nbFollowers, nbFollows, nbLikes, nbPosts, isFollowed, isReported);
}
MurraLocalId MurraKitMurraProfile::profileId() const { return toApp(entity_.profileId); }
MurraKitMurraRemoteId MurraKitMurraProfile::remoteId() const { return toApp(entity_.remoteId); }
std::string MurraKitMurraProfile::username() const { return toApp(entity_.username); }
std::string MurraKitMurraProfile::displayName() const { return toApp(entity_.displayName); }
std::string MurraKitMurraProfile::biography() const { return toApp(entity_.biography); }
// Empty when the profile has no picture id. The value is the local id of a file entry, not the
// picture or its path.
std::optional<MurraLocalId> MurraKitMurraProfile::jpgPictureRemoteFileEntryId() const {
  return toApp(entity_.jpgPictureRemoteFileEntryId);
}
std::int32_t MurraKitMurraProfile::nbFollowers() const { return toApp(entity_.nbFollowers); }
std::int32_t MurraKitMurraProfile::nbFollows() const { return toApp(entity_.nbFollows); }
std::int32_t MurraKitMurraProfile::nbLikes() const { return toApp(entity_.nbLikes); }
std::int32_t MurraKitMurraProfile::nbPosts() const { return toApp(entity_.nbPosts); }
bool MurraKitMurraProfile::isFollowed() const { return toApp(entity_.isFollowed); }
bool MurraKitMurraProfile::isReported() const { return toApp(entity_.isReported); }
bool MurraKitMurraProfile::isEqual(const MurraKitMurraProfile& other) const { return entity_ == other.entity_; }
std::size_t MurraKitMurraProfile::hash() const { return std::hash<murra::v2::models::MurraProfile>{}(entity_); }
std::string MurraKitMurraProfile::description() const { return toString(entity_); }
MurraKitMurraProfileCompanion& MurraKitMurraProfile::companion() { return MurraKitMurraProfileCompanion::shared(); }

// remoteFileEntryIds stands between data and createdAt here, while the post takes it last.
// originalRemotePostId is the only optional argument and is a remote id, in contrast to the
// leading projectId.
MurraKitMurraProject::MurraKitMurraProject(const MurraLocalId& projectId, const MurraKitMurraRemoteId& remoteId,
                                           const std::string& type, const std::string& data,
                                           const std::map<std::string, MurraLocalId>& remoteFileEntryIds,
                                           std::int64_t createdAt, std::int64_t updatedAt, const std::string& status,
                                           const std::optional<MurraKitMurraRemoteId>& originalRemotePostId)
    : entity_{toLib(projectId),           toLib(remoteId),  toLib(type),      toLib(data),
              toLib(remoteFileEntryIds),  toLib(createdAt), toLib(updatedAt), toLib(status),
              toLib(originalRemotePostId)} {}
MurraKitMurraProject::MurraKitMurraProject(murra::v2::models::MurraProject entity) : entity_(std::move(entity)) {}
// originalRemotePostId has to be passed on from the getter, or the copy no longer tells which post
// the project came from.
MurraKitMurraProject MurraKitMurraProject::doCopyProjectId(
    const MurraLocalId& projectId, const MurraKitMurraRemoteId& remoteId, const std::string& type,
    const std::string& data, const std::map<std::string, MurraLocalId>& remoteFileEntryIds, std::int64_t createdAt,
    std::int64_t updatedAt, const std::string& status,
    const std::optional<MurraKitMurraRemoteId>& originalRemotePostId) const {
  return MurraKitMurraProject(projectId, remoteId, type, data, remoteFileEntryIds, createdAt, updatedAt, status,
                              originalRemotePostId);
}
MurraLocalId MurraKitMurraProject::projectId() const { return toApp(entity_.projectId); }
MurraKitMurraRemoteId MurraKitMurraProject::remoteId() const { return toApp(entity_.remoteId); }
std::string MurraKitMurraProject::type() const { return toApp(entity_.type); }
std::string MurraKitMurraProject::data() const { return toApp(entity_.data); }
// Converted on every call like the post's map. std::map keeps the entries sorted by key and holds
// each key once.
std::map<std::string, MurraLocalId> MurraKitMurraProject::remoteFileEntryIds() const {
  return toApp(entity_.remoteFileEntryIds);
}
std::int64_t MurraKitMurraProject::createdAt() const { return toApp(entity_.createdAt); }
std::int64_t MurraKitMurraProject::updatedAt() const { return toApp(entity_.updatedAt); }
std::string MurraKitMurraProject::status() const { return toApp(entity_.status); }
// The optional wraps a MurraKitMurraRemoteId, so the conversion has to handle both the absent case
// and the id inside.
std::optional<MurraKitMurraRemoteId> MurraKitMurraProject::originalRemotePostId() const {
  return toApp(entity_.originalRemotePostId);
}
bool MurraKitMurraProject::isEqual(const MurraKitMurraProject& other) const { return entity_ == other.entity_; }
std::size_t MurraKitMurraProject::hash() const { return std::hash<murra::v2::models::MurraProject>{}(entity_); }
std::string MurraKitMurraProject::description() const { return toString(entity_); }
MurraKitMurraProjectCompanion& MurraKitMurraProject::companion() { return MurraKitMurraProjectCompanion::shared(); }

// The three related ids share one optional type and stand side by side, so their order, post,
// comment, profile, is not checked by the compiler. activityId and profileId can be exchanged
// unnoticed in the same way.
MurraKitMurraActivity::MurraKitMurraActivity(const MurraLocalId& activityId, const MurraLocalId& profileId,
                                             const std::string& key, bool isRead,
                                             const std::optional<MurraLocalId>& relatedPostId,
                                             const std::optional<MurraLocalId>& relatedCommentId,
                                             const std::optional<MurraLocalId>& relatedProfileId,
                                             std::int64_t createdAt)
    : entity_{toLib(activityId),       toLib(profileId),        toLib(key),      toLib(isRead), toLib(relatedPostId),
              toLib(relatedCommentId), toLib(relatedProfileId), toLib(createdAt)} {}
MurraKitMurraActivity::MurraKitMurraActivity(murra::v2::models::MurraActivity entity) : entity_(std::move(entity)) {}
// To mark an activity as read, pass true for isRead and the other seven values from the getters;
// this object keeps its old flag.
MurraKitMurraActivity MurraKitMurraActivity::doCopyActivityId(
    const MurraLocalId& activityId, const MurraLocalId& profileId, const std::string& key, bool isRead,
    const std::optional<MurraLocalId>& relatedPostId, const std::optional<MurraLocalId>& relatedCommentId,
    const std::optional<MurraLocalId>& relatedProfileId, std::int64_t createdAt) const {
  return MurraKitMurraActivity(activityId, profileId, key, isRead, relatedPostId, relatedCommentId, relatedProfileId,
                               createdAt);
}
MurraLocalId MurraKitMurraActivity::activityId() const { return toApp(entity_.activityId); }
MurraLocalId MurraKitMurraActivity::profileId() const { return toApp(entity_.profileId); }
std::string MurraKitMurraActivity::key() const { return toApp(entity_.key); }
bool MurraKitMurraActivity::isRead() const { return toApp(entity_.isRead); }
// Whether an id is present may differ between the three related getters, so each needs its own
// check before use.
std::optional<MurraLocalId> MurraKitMurraActivity::relatedPostId() const { return toApp(entity_.relatedPostId); }
std::optional<MurraLocalId> MurraKitMurraActivity::relatedCommentId() const { return toApp(entity_.relatedCommentId); }
std::optional<MurraLocalId> MurraKitMurraActivity::relatedProfileId() const { return toApp(entity_.relatedProfileId); }
std::int64_t MurraKitMurraActivity::createdAt() const { return toApp(entity_.createdAt); }
bool MurraKitMurraActivity::isEqual(const MurraKitMurraActivity& other) const { return entity_ == other.entity_; }
// The last of the five hash methods and built like the others; a field added to the library's
// MurraActivity counts here only if its std::hash includes it.
std::size_t MurraKitMurraActivity::hash() const { return std::hash<murra::v2::models::MurraActivity>{}(entity_); }
std::string MurraKitMurraActivity::description() const { return toString(entity_); }

// ---- companions ----

using murra::v2::models::MurraComment;
using murra::v2::models::MurraPost;
using murra::v2::models::MurraProfile;
using murra::v2::models::MurraProject;

// The function-local static is created on the first call, and the language guarantees that this
// happens once even when threads race for it. It then lives until the program ends, so the
// reference can be kept.
MurraKitMurraPostCompanion& MurraKitMurraPostCompanion::shared() {
  static MurraKitMurraPostCompanion companion;
  return companion;
}
// Both parameters are MurraLocalId, so a swapped pair compiles and gives a post whose id is the
// author's.
MurraKitMurraPost MurraKitMurraPostCompanion::defaultPostId(const MurraLocalId& postId,
                                                            const MurraLocalId& authorProfileId) const {
  // Unwraps the two ids with localId() and lets the library choose all other values. The result
  // goes straight into the entity constructor, so no field passes through toLib.
  return MurraKitMurraPost(MurraPost::defaultPost(postId.localId(), authorProfileId.localId()));
}
// The explicit std::string gives the caller an own copy of the library's constant, so the text has
// one definition and app code need not spell it out.
std::string MurraKitMurraPostCompanion::STATUS_PUBLISHED() const { return std::string(MurraPost::STATUS_PUBLISHED); }
std::string MurraKitMurraPostCompanion::STATUS_REMOVED_BY_ADMIN() const {
  return std::string(MurraPost::STATUS_REMOVED_BY_ADMIN);
}
std::string MurraKitMurraPostCompanion::STATUS_REMOVED_BY_AUTHOR() const {
  return std::string(MurraPost::STATUS_REMOVED_BY_AUTHOR);
}

// Separate from the post companion although the status names match: the values come from
// MurraComment, and nothing here requires the texts to be equal.
MurraKitMurraCommentCompanion& MurraKitMurraCommentCompanion::shared() {
  static MurraKitMurraCommentCompanion companion;
  return companion;
}
// Takes the comment and its author but not the post it belongs to. A caller that needs a
// particular postId or parent has to set it afterwards through doCopyCommentId.
MurraKitMurraComment MurraKitMurraCommentCompanion::defaultCommentId(const MurraLocalId& commentId,
                                                                     const MurraLocalId& authorProfileId) const {
  return MurraKitMurraComment(MurraComment::defaultComment(commentId.localId(), authorProfileId.localId()));
}
// Compare the result with status() of a comment; both are plain strings, so a status from another
// class would compile as well.
std::string MurraKitMurraCommentCompanion::STATUS_PUBLISHED() const {
  return std::string(MurraComment::STATUS_PUBLISHED);
}
std::string MurraKitMurraCommentCompanion::STATUS_REMOVED_BY_ADMIN() const {
  return std::string(MurraComment::STATUS_REMOVED_BY_ADMIN);
}
std::string MurraKitMurraCommentCompanion::STATUS_REMOVED_BY_AUTHOR() const {
  return std::string(MurraComment::STATUS_REMOVED_BY_AUTHOR);
}

// The same lazily created single object as for the other companions, independent of them, so the
// order in which companions are first used does not matter.
MurraKitMurraProfileCompanion& MurraKitMurraProfileCompanion::shared() {
  static MurraKitMurraProfileCompanion companion;
  return companion;
}
// One id is enough, as a profile has no author. Passing MY_PROFILE_LOCAL_ID() gives a default
// entity under the id that the library reserves by that name.
MurraKitMurraProfile MurraKitMurraProfileCompanion::defaultId(const MurraLocalId& profileId) const {
  return MurraKitMurraProfile(MurraProfile::defaultProfile(profileId.localId()));
}
// In the library this is a function and not a constant like the statuses, hence the call. Its
// result is wrapped in a new MurraLocalId on each use.
MurraLocalId MurraKitMurraProfileCompanion::MY_PROFILE_LOCAL_ID() const {
  return MurraLocalId(MurraProfile::MY_PROFILE_LOCAL_ID());
}

// Offers status names only. There is no default factory here, so a project is built from a full
// set of values or from a library entity.
MurraKitMurraProjectCompanion& MurraKitMurraProjectCompanion::shared() {
  static MurraKitMurraProjectCompanion companion;
  return companion;
}
// Projects have their own set of states, archived, pending and ready; the published and removed
// states of posts and comments are not offered for them.
std::string MurraKitMurraProjectCompanion::STATUS_ARCHIVED() const {
  return std::string(MurraProject::STATUS_ARCHIVED);
}
std::string MurraKitMurraProjectCompanion::STATUS_PENDING() const { return std::string(MurraProject::STATUS_PENDING); }
std::string MurraKitMurraProjectCompanion::STATUS_READY() const { return std::string(MurraProject::STATUS_READY); }
