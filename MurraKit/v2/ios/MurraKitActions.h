/*
 * Gives the app typed classes for building actions and for reading back the ones the library hands
 * out. An action built through a public constructor and one wrapped by from() end in the same
 * shape: one pointer in the base class, since no subclass declares a data member of its own. The
 * getters therefore have only that shared library action to draw on. The base that a concrete
 * class picks tells how the action is treated: stored until it succeeds, also replaced by a newer
 * one, or neither. Once built, an object can be read in any order.
 */
#pragma once
// The exported actions: the action protocol and its two markers, the family namespaces, and one
// class per concrete action. Each exported action holds the library's action (an immutable
// shared value) and forwards its id, type string, body, equality, hash and text form to it, so
// the executor runs exactly the action the app built. Every initialiser without an id gives the
// action a fresh id, as the library does.
//
// `action()` hands the library's action over; `MurraKitAction::from` wraps one the library hands
// out (a pending action, say) as its exported class, through one table of library action and
// exported class (MurraKitActions.cpp) that covers the library's whole list of actions.
//
// Values: immutable, safe to share between threads.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitEntityCollections.h>
#include <v2/ios/MurraKitModelValues.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::action {
// A forward declaration is enough, because this header only passes and stores shared pointers to
// the action. Calling a member of it needs the library's own header, which stays out of the app's
// view.
class Action;
}  // namespace murra::v2::action

// The common base of the concrete actions. It has no pure virtual method and can be copied, so
// copying a concrete action into a plain MurraKitAction compiles: the copy keeps the library
// action, but the concrete type and its getters are gone. Pass actions by reference or by pointer
// to keep them.
class MURRAKIT_EXPORT MurraKitAction {
 public:
  // Virtual, so that an action can be deleted through a base pointer and a dynamic_cast can find
  // the concrete class behind what from() returns.
  virtual ~MurraKitAction();

  // Identifies the action itself, not the post, comment, profile or project it acts on; those ids
  // have getters of their own in the concrete classes.
  MurraLocalId id() const;
  std::string getSerializedType() const;
  /// The body as JSON text, members in the order the action writes them.
  std::string toSerializedJson() const;

  /// Same kind of action, same id, same fields.
  bool isEqual(const MurraKitAction& other) const;
  // Must agree with isEqual: equal actions need equal hashes, or hashed containers lose them. As
  // the id takes part in equality, two likes built separately for the same post have different
  // ids, are unequal, and both stay in a set.
  std::size_t hash() const;
  std::string description() const;
  // Takes the base type on both sides, so actions of different concrete classes can be compared;
  // they come out unequal because their kinds differ.
  bool operator==(const MurraKitAction& other) const { return isEqual(other); }

  /// The library's action.
  const std::shared_ptr<const murra::v2::action::Action>& action() const { return action_; }
  /// The library's action as its exported class; null for none.
  static std::shared_ptr<const MurraKitAction> from(std::shared_ptr<const murra::v2::action::Action> action);

 protected:
  // Protected, so that outside code gets an action only through a concrete constructor, through
  // from() or by copying an existing one.
  explicit MurraKitAction(std::shared_ptr<const murra::v2::action::Action> action);

 private:
  // The only state of an exported action. Copies of the wrapper share this one object, which is
  // sound because it is const and nothing here changes it. It lives until the last wrapper or
  // other holder lets go.
  std::shared_ptr<const murra::v2::action::Action> action_;
};

/// Stored before it runs and run again after a restart until it succeeds.
class MURRAKIT_EXPORT MurraKitPersistableAction : public MurraKitAction {
 protected:
  using MurraKitAction::MurraKitAction;
};

/// Sets one property of one entity; a newer one replaces the older stored one.
class MURRAKIT_EXPORT MurraKitPropertyMutatingAction : public MurraKitPersistableAction {
 public:
  // With getPropertyKey() this names what the action sets. Both come back as plain strings,
  // whereas the concrete classes return the same kind of target as a MurraLocalId.
  std::string getEntityId() const;
  // Replacement concerns one property of one entity, so neither value is enough alone: actions on
  // two posts must not displace each other, nor must actions on two different properties of one
  // post.
  std::string getPropertyKey() const;

 protected:
  using MurraKitPersistableAction::MurraKitPersistableAction;
};

/// The base of the profile actions (the profile collection fetch is not one).
class MURRAKIT_EXPORT MurraKitActionProfileAction : public MurraKitAction {
 protected:
  using MurraKitAction::MurraKitAction;
};

/// Groups the post actions; its one instance carries nothing.
class MURRAKIT_EXPORT MurraKitActionPostAction {
 public:
  // Groups by name only: the post actions derive from MurraKitAction and its markers, not from
  // this class, so it cannot be used to test whether an action belongs to the family. The comment,
  // project and activities groups work the same way.
  static const MurraKitActionPostAction& shared();
  // A second name for shared(); both return the same instance.
  static const MurraKitActionPostAction& postAction() { return shared(); }

 private:
  MurraKitActionPostAction() = default;
};

/// Groups the comment actions; its one instance carries nothing.
class MURRAKIT_EXPORT MurraKitActionCommentAction {
 public:
  static const MurraKitActionCommentAction& shared();
  static const MurraKitActionCommentAction& commentAction() { return shared(); }

 private:
  MurraKitActionCommentAction() = default;
};

/// Groups the project actions; its one instance carries nothing.
class MURRAKIT_EXPORT MurraKitActionProjectAction {
 public:
  static const MurraKitActionProjectAction& shared();
  static const MurraKitActionProjectAction& projectAction() { return shared(); }

 private:
  MurraKitActionProjectAction() = default;
};

/// Groups the activities actions; its one instance carries nothing.
class MURRAKIT_EXPORT MurraKitActionActivitiesAction {
 public:
  static const MurraKitActionActivitiesAction& shared();
  static const MurraKitActionActivitiesAction& activitiesAction() { return shared(); }

 private:
  MurraKitActionActivitiesAction() = default;
};

// Persistable but not property-mutating, so it has no entity id or property key and the
// replacement rule does not cover it.
class MURRAKIT_EXPORT MurraKitActionPostActionArchive final : public MurraKitPersistableAction {
 public:
  // Explicit, as are the other constructors that take a single id, so that a bare id never turns
  // silently into an action. The same id could mean archive, like or unlike, and the caller has to
  // name which.
  explicit MurraKitActionPostActionArchive(const MurraLocalId& postId);

  MurraLocalId postId() const;

 private:
  // Lets MurraKitAction::from reach the private constructor below. The friendship covers members
  // of MurraKitAction only: std::make_shared or a free helper function still has no access, so the
  // object has to be created inside a member. The other concrete classes repeat the pattern.
  friend class MurraKitAction;
  // Wraps an existing library action and so keeps its id, where the public constructor creates a
  // new one. The parameter type admits any library action, so the caller must pass one of the kind
  // this class stands for; the getters depend on it.
  explicit MurraKitActionPostActionArchive(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPersistableAction(std::move(action)) {}
};

// Carries no flag for the new state: liking and unliking are two classes, and the class itself is
// the value being set.
class MURRAKIT_EXPORT MurraKitActionPostActionLike final : public MurraKitPropertyMutatingAction {
 public:
  explicit MurraKitActionPostActionLike(const MurraLocalId& postId);

  MurraLocalId postId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionLike(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

// The counterpart of the like action, with the same shape. The two differ in type, so they are
// never equal, even for the same post.
class MURRAKIT_EXPORT MurraKitActionPostActionUnlike final : public MurraKitPropertyMutatingAction {
 public:
  explicit MurraKitActionPostActionUnlike(const MurraLocalId& postId);

  MurraLocalId postId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionUnlike(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

// As with likes, setting and clearing the bookmark are separate classes that each carry the post
// id alone.
class MURRAKIT_EXPORT MurraKitActionPostActionBookmark final : public MurraKitPropertyMutatingAction {
 public:
  explicit MurraKitActionPostActionBookmark(const MurraLocalId& postId);

  MurraLocalId postId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionBookmark(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionPostActionUnBookmark final : public MurraKitPropertyMutatingAction {
 public:
  explicit MurraKitActionPostActionUnBookmark(const MurraLocalId& postId);

  MurraLocalId postId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionUnBookmark(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

// Here the new value travels in the action, as a status string, rather than being implied by the
// class.
class MURRAKIT_EXPORT MurraKitActionPostActionUpdateStatus final : public MurraKitPropertyMutatingAction {
 public:
  // The status is free text as far as this interface goes; no enumeration limits it here.
  MurraKitActionPostActionUpdateStatus(const MurraLocalId& postId, const std::string& status);

  MurraLocalId postId() const;
  std::string status() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionUpdateStatus(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

// Has neither marker, so the promise of being stored and run again after a restart does not extend
// to a report.
class MURRAKIT_EXPORT MurraKitActionPostActionReportPost final : public MurraKitAction {
 public:
  // The reason type and the details are neighbouring strings, so swapping them compiles. The order
  // is reason type first, then details, in all three report actions.
  MurraKitActionPostActionReportPost(const MurraLocalId& postId, const std::string& reasonType,
                                     const std::string& details);

  MurraLocalId postId() const;
  std::string reasonType() const;
  std::string details() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionReportPost(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Finds the post by its remote id; the class after it does the same by local id. The two id types
// are separate, which keeps a caller from mixing the lookups.
class MURRAKIT_EXPORT MurraKitActionPostActionGetPostForRemoteId final : public MurraKitAction {
 public:
  explicit MurraKitActionPostActionGetPostForRemoteId(const MurraKitMurraRemoteId& remotePostId);
  // The overload to use when a number of comments is wanted; the one above has no way to state it.
  MurraKitActionPostActionGetPostForRemoteId(const MurraKitMurraRemoteId& remotePostId, std::int32_t nbComments);

  MurraKitMurraRemoteId remotePostId() const;
  // Optional, so that a count of 0 can be told from no count at all. Check it for a value before
  // reading it.
  std::optional<std::int32_t> nbComments() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionGetPostForRemoteId(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionPostActionGetPostForLocalId final : public MurraKitAction {
 public:
  explicit MurraKitActionPostActionGetPostForLocalId(const MurraLocalId& localPostId);
  // Same pair of overloads as for the remote id: leave the count out, or give it as the second
  // argument.
  MurraKitActionPostActionGetPostForLocalId(const MurraLocalId& localPostId, std::int32_t nbComments);

  MurraLocalId localPostId() const;
  std::optional<std::int32_t> nbComments() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionGetPostForLocalId(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Among the collection fetches, this one alone takes a comment count, and it alone has no
// constructor with an id and no doCopyId.
class MURRAKIT_EXPORT MurraKitActionPostActionGetCollection final : public MurraKitAction {
 public:
  MurraKitActionPostActionGetCollection(const MurraKitMurraEntityCollectionPost& postCollection, std::int32_t size,
                                        bool append);
  // The comment count goes fourth, after append. An int converts to bool, so a call with
  // (collection, 20, 3) compiles but picks the three-argument overload: size 20, append true, and
  // no comment count.
  MurraKitActionPostActionGetCollection(const MurraKitMurraEntityCollectionPost& postCollection, std::int32_t size,
                                        bool append, std::int32_t nbComments);

  // Returned through a shared pointer, so the collection can be kept after this action is gone; it
  // is const and cannot be edited through it.
  std::shared_ptr<const MurraKitMurraEntityCollectionPost> postCollection() const;
  std::int32_t size() const;
  bool append() const;
  std::optional<std::int32_t> nbComments() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionPostActionGetCollection(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// A plain action without a storage marker, like the other collection fetches.
class MURRAKIT_EXPORT MurraKitActionCommentActionGetCollection final : public MurraKitAction {
 public:
  MurraKitActionCommentActionGetCollection(const MurraKitMurraEntityCollectionComment& commentCollection,
                                           std::int32_t size, bool append);
  // Uses the given id in place of a fresh one. Only this way can two separately built fetches be
  // equal, since equality includes the id.
  MurraKitActionCommentActionGetCollection(const MurraLocalId& id,
                                           const MurraKitMurraEntityCollectionComment& commentCollection,
                                           std::int32_t size, bool append);
  // Returns a new action and leaves this one as it is. Each field is a parameter, so the unchanged
  // ones must be passed again: to go from size 20 to 40, call doCopyId(id(), *commentCollection(),
  // 40, append()).
  MurraKitActionCommentActionGetCollection doCopyId(const MurraLocalId& id,
                                                    const MurraKitMurraEntityCollectionComment& commentCollection,
                                                    std::int32_t size, bool append) const;

  std::shared_ptr<const MurraKitMurraEntityCollectionComment> commentCollection() const;
  std::int32_t size() const;
  bool append() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionGetCollection(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Persistable, so it may run again after a restart. The comment's id is part of the action and
// therefore stays the same from one run to the next.
class MURRAKIT_EXPORT MurraKitActionCommentActionCreate final : public MurraKitPersistableAction {
 public:
  // The caller supplies the new comment's id, so it is known before the action runs. It is
  // separate from the action's own id(). The first two arguments share a type, so a swap compiles:
  // the new comment comes first, then the post.
  MurraKitActionCommentActionCreate(const MurraLocalId& generatedCommentId, const MurraLocalId& postId,
                                    const std::string& text, const std::vector<MurraLocalId>& taggedProfileIds,
                                    const std::optional<MurraLocalId>& parentCommentId);

  MurraLocalId generatedCommentId() const;
  MurraLocalId postId() const;
  std::string text() const;
  std::vector<MurraLocalId> taggedProfileIds() const;
  // Empty when no parent comment was given, so test it before use.
  std::optional<MurraLocalId> parentCommentId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionCreate(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPersistableAction(std::move(action)) {}
};

// Text and tagged profiles form one update. Since a newer update replaces the stored older one,
// each must carry the complete text and the complete list, not just the change since the last.
class MURRAKIT_EXPORT MurraKitActionCommentActionUpdate final : public MurraKitPropertyMutatingAction {
 public:
  MurraKitActionCommentActionUpdate(const MurraLocalId& commentId, const std::string& text,
                                    const std::vector<MurraLocalId>& taggedProfileIds);

  MurraLocalId commentId() const;
  std::string text() const;
  std::vector<MurraLocalId> taggedProfileIds() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionUpdate(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

// Unlike creating or updating a comment, deleting one has no storage marker.
class MURRAKIT_EXPORT MurraKitActionCommentActionDelete final : public MurraKitAction {
 public:
  // Needs the post as well as the comment. Both have the same type, so the order matters: comment
  // first, then post.
  MurraKitActionCommentActionDelete(const MurraLocalId& commentId, const MurraLocalId& postId);

  MurraLocalId commentId() const;
  MurraLocalId postId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionDelete(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Same scheme as the post like, with a comment id as the target.
class MURRAKIT_EXPORT MurraKitActionCommentActionLike final : public MurraKitPropertyMutatingAction {
 public:
  explicit MurraKitActionCommentActionLike(const MurraLocalId& commentId);

  MurraLocalId commentId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionLike(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionCommentActionUnlike final : public MurraKitPropertyMutatingAction {
 public:
  explicit MurraKitActionCommentActionUnlike(const MurraLocalId& commentId);

  MurraLocalId commentId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionUnlike(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

// Same fields as the post report, with the comment in place of the post.
class MURRAKIT_EXPORT MurraKitActionCommentActionReport final : public MurraKitAction {
 public:
  MurraKitActionCommentActionReport(const MurraLocalId& commentId, const std::string& reasonType,
                                    const std::string& details);

  MurraLocalId commentId() const;
  std::string reasonType() const;
  std::string details() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCommentActionReport(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Takes no arguments and carries no field beyond what the base offers, so two instances differ in
// their id alone.
class MURRAKIT_EXPORT MurraKitActionProfileActionDeleteMyProfile final : public MurraKitActionProfileAction {
 public:
  MurraKitActionProfileActionDeleteMyProfile();

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionDeleteMyProfile(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

// Belongs to the profile family, which derives directly from MurraKitAction: it is neither stored
// nor replaced under the marker rules, although it changes data.
class MURRAKIT_EXPORT MurraKitActionProfileActionUpdateMyProfile final : public MurraKitActionProfileAction {
 public:
  // Only the picture can be absent; the four texts are required. They share one type, so any order
  // compiles, and the picture id sits between the display name and the bio.
  MurraKitActionProfileActionUpdateMyProfile(const std::string& username, const std::string& displayName,
                                             const std::optional<MurraLocalId>& jpgPictureRemoteFileEntryId,
                                             const std::string& bio, const std::string& preferredLanguage);

  std::string username() const;
  std::string displayName() const;
  std::optional<MurraLocalId> jpgPictureRemoteFileEntryId() const;
  std::string bio() const;
  std::string preferredLanguage() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionUpdateMyProfile(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

// Derives from the profile base, so code that tests for that base sees it, while the post and
// comment reports derive from MurraKitAction directly.
class MURRAKIT_EXPORT MurraKitActionProfileActionReport final : public MurraKitActionProfileAction {
 public:
  MurraKitActionProfileActionReport(const MurraLocalId& profileId, const std::string& reasonType,
                                    const std::string& details);

  MurraLocalId profileId() const;
  std::string reasonType() const;
  std::string details() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionReport(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

// Unlike a like, following is not a property mutation: there is no getEntityId() here, and the
// target is available through profileId().
class MURRAKIT_EXPORT MurraKitActionProfileActionFollow final : public MurraKitActionProfileAction {
 public:
  explicit MurraKitActionProfileActionFollow(const MurraLocalId& profileId);

  MurraLocalId profileId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionFollow(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionProfileActionUnfollow final : public MurraKitActionProfileAction {
 public:
  explicit MurraKitActionProfileActionUnfollow(const MurraLocalId& profileId);

  MurraLocalId profileId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionUnfollow(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

// Loads by the local id; use the next class when just the remote id is known. Neither takes a
// comment count, unlike the matching post lookups.
class MURRAKIT_EXPORT MurraKitActionProfileActionGetProfileForLocalId final : public MurraKitActionProfileAction {
 public:
  explicit MurraKitActionProfileActionGetProfileForLocalId(const MurraLocalId& localProfileId);

  MurraLocalId localProfileId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionGetProfileForLocalId(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionProfileActionGetProfileForRemoteId final : public MurraKitActionProfileAction {
 public:
  explicit MurraKitActionProfileActionGetProfileForRemoteId(const MurraKitMurraRemoteId& remoteProfileId);

  MurraKitMurraRemoteId remoteProfileId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionGetProfileForRemoteId(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitActionProfileAction(std::move(action)) {}
};

// Derives from MurraKitAction itself, so a dynamic_cast to MurraKitActionProfileAction misses it.
// Code that handles the whole profile family has to test for this class separately.
class MURRAKIT_EXPORT MurraKitActionProfileActionGetCollection final : public MurraKitAction {
 public:
  MurraKitActionProfileActionGetCollection(const MurraKitMurraEntityCollectionProfile& profileCollection,
                                           std::int32_t size, bool append);
  MurraKitActionProfileActionGetCollection(const MurraLocalId& id,
                                           const MurraKitMurraEntityCollectionProfile& profileCollection,
                                           std::int32_t size, bool append);
  // Works as in the comment fetch: a new action from a full set of values, with this one
  // untouched. Pass id() to keep the identity, or another id to change it.
  MurraKitActionProfileActionGetCollection doCopyId(const MurraLocalId& id,
                                                    const MurraKitMurraEntityCollectionProfile& profileCollection,
                                                    std::int32_t size, bool append) const;

  std::shared_ptr<const MurraKitMurraEntityCollectionProfile> profileCollection() const;
  std::int32_t size() const;
  bool append() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProfileActionGetCollection(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionProjectActionArchive final : public MurraKitPersistableAction {
 public:
  explicit MurraKitActionProjectActionArchive(const MurraLocalId& projectId);

  MurraLocalId projectId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionArchive(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPersistableAction(std::move(action)) {}
};

// Persistable, while the two classes that create a project from a post or from an ML result are
// not.
class MURRAKIT_EXPORT MurraKitActionProjectActionCreate final : public MurraKitPersistableAction {
 public:
  // The new project's id is chosen by the caller, as with a new comment. Data comes before type;
  // both are strings, so a swap compiles.
  MurraKitActionProjectActionCreate(const std::string& data, const std::string& type,
                                    const MurraLocalId& generatedProjectId,
                                    const std::map<std::string, MurraLocalId>& remoteFileEntryIds);

  std::string data() const;
  std::string type() const;
  MurraLocalId generatedProjectId() const;
  // A map, so each name has at most one file entry id, and iteration follows the sorted names, not
  // the order of insertion.
  std::map<std::string, MurraLocalId> remoteFileEntryIds() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionCreate(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPersistableAction(std::move(action)) {}
};

// Takes no data or type string, only the source post, the new project's id and the file entries.
class MURRAKIT_EXPORT MurraKitActionProjectActionCreateFromPost final : public MurraKitAction {
 public:
  MurraKitActionProjectActionCreateFromPost(const MurraLocalId& postId, const MurraLocalId& generatedProjectId,
                                            const std::map<std::string, MurraLocalId>& remoteFileEntryIds);

  MurraLocalId postId() const;
  MurraLocalId generatedProjectId() const;
  std::map<std::string, MurraLocalId> remoteFileEntryIds() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionCreateFromPost(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// The source is a remote id, unlike the local post id above, and no file entries can be given.
class MURRAKIT_EXPORT MurraKitActionProjectActionCreateFromMlResult final : public MurraKitAction {
 public:
  MurraKitActionProjectActionCreateFromMlResult(const MurraKitMurraRemoteId& mlResultId, const std::string& data,
                                                const std::string& type, const MurraLocalId& generatedProjectId);

  MurraKitMurraRemoteId mlResultId() const;
  std::string data() const;
  std::string type() const;
  MurraLocalId generatedProjectId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionCreateFromMlResult(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Data and file entries travel together, and a newer update replaces the stored older one, so pass
// both in full each time. There is no type argument, so this action cannot express a change of the
// project's type.
class MURRAKIT_EXPORT MurraKitActionProjectActionUpdate final : public MurraKitPropertyMutatingAction {
 public:
  MurraKitActionProjectActionUpdate(const MurraLocalId& projectId, const std::string& data,
                                    const std::map<std::string, MurraLocalId>& remoteFileEntryIds);

  MurraLocalId projectId() const;
  std::string data() const;
  std::map<std::string, MurraLocalId> remoteFileEntryIds() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionUpdate(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPropertyMutatingAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionProjectActionPublish final : public MurraKitPersistableAction {
 public:
  // The project comes first and the id for the new post second. That is the reverse of the comment
  // creation, where the generated id leads, and both ids have the same type.
  MurraKitActionProjectActionPublish(const MurraLocalId& projectId, const MurraLocalId& generatedPostId);

  MurraLocalId projectId() const;
  MurraLocalId generatedPostId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionPublish(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPersistableAction(std::move(action)) {}
};

// Same three fields as the comment and profile fetches, with the same choice of fresh or given id.
class MURRAKIT_EXPORT MurraKitActionProjectActionGetCollection final : public MurraKitAction {
 public:
  MurraKitActionProjectActionGetCollection(const MurraKitMurraEntityCollectionProject& projectCollection,
                                           std::int32_t size, bool append);
  MurraKitActionProjectActionGetCollection(const MurraLocalId& id,
                                           const MurraKitMurraEntityCollectionProject& projectCollection,
                                           std::int32_t size, bool append);
  MurraKitActionProjectActionGetCollection doCopyId(const MurraLocalId& id,
                                                    const MurraKitMurraEntityCollectionProject& projectCollection,
                                                    std::int32_t size, bool append) const;

  std::shared_ptr<const MurraKitMurraEntityCollectionProject> projectCollection() const;
  std::int32_t size() const;
  bool append() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionGetCollection(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Looks up by local id only; there is no remote-id counterpart for projects here.
class MURRAKIT_EXPORT MurraKitActionProjectActionGetProject final : public MurraKitAction {
 public:
  explicit MurraKitActionProjectActionGetProject(const MurraLocalId& projectId);

  MurraLocalId projectId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionProjectActionGetProject(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// The activities version of the collection fetch; its collection type keeps it from being built
// with another family's collection.
class MURRAKIT_EXPORT MurraKitActionActivitiesActionGetCollection final : public MurraKitAction {
 public:
  MurraKitActionActivitiesActionGetCollection(const MurraKitMurraEntityCollectionActivity& activityCollection,
                                              std::int32_t size, bool append);
  MurraKitActionActivitiesActionGetCollection(const MurraLocalId& id,
                                              const MurraKitMurraEntityCollectionActivity& activityCollection,
                                              std::int32_t size, bool append);
  MurraKitActionActivitiesActionGetCollection doCopyId(const MurraLocalId& id,
                                                       const MurraKitMurraEntityCollectionActivity& activityCollection,
                                                       std::int32_t size, bool append) const;

  std::shared_ptr<const MurraKitMurraEntityCollectionActivity> activityCollection() const;
  std::int32_t size() const;
  bool append() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionActivitiesActionGetCollection(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Stored until it succeeds, but not a property mutation, so marking one activity is never
// described as replacing another mark.
class MURRAKIT_EXPORT MurraKitActionActivitiesActionMarkAsRead final : public MurraKitPersistableAction {
 public:
  explicit MurraKitActionActivitiesActionMarkAsRead(const MurraLocalId& activityId);

  MurraLocalId activityId() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionActivitiesActionMarkAsRead(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitPersistableAction(std::move(action)) {}
};

class MURRAKIT_EXPORT MurraKitActionFeedback final : public MurraKitAction {
 public:
  // Three neighbouring strings: event type, value, then app version; a wrong order compiles. The
  // caller supplies the time, so it can be the moment of the event, not of sending.
  MurraKitActionFeedback(const std::string& eventType, const std::string& value, const std::string& appVersion,
                         std::int64_t localTsMillis);

  std::string eventType() const;
  std::string value() const;
  std::string appVersion() const;
  // 64 bits wide because a signed 32-bit count of milliseconds ends at 2147483647, which is less
  // than 25 days.
  std::int64_t localTsMillis() const;

 private:
  friend class MurraKitAction;
  explicit MurraKitActionFeedback(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Belongs to no family group and has no argument: its type string alone tells the executor what to
// do.
class MURRAKIT_EXPORT MurraKitActionCollectGarbageRemoteFiles final : public MurraKitAction {
 public:
  MurraKitActionCollectGarbageRemoteFiles();

 private:
  friend class MurraKitAction;
  explicit MurraKitActionCollectGarbageRemoteFiles(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};

// Also without fields or a storage marker; building another one gives a new action with its own
// id.
class MURRAKIT_EXPORT MurraKitActionSendDiskUsageReport final : public MurraKitAction {
 public:
  MurraKitActionSendDiskUsageReport();

 private:
  friend class MurraKitAction;
  explicit MurraKitActionSendDiskUsageReport(std::shared_ptr<const murra::v2::action::Action> action)
      : MurraKitAction(std::move(action)) {}
};
