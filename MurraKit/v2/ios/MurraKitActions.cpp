/*
 * Wraps each library action in an exported class the app can build, read and compare. On the way
 * in, a constructor converts the app's values with `toLib` and creates the library action, which
 * the base class then holds; on the way out, a getter casts that action back to its concrete type
 * and converts the field with `toApp`. `MurraKitAction::from` goes the other way and finds the
 * exported class for a library action through a compile-time table. Id, equality, hash and
 * serialized form are all taken from the wrapped action.
 */
#include <v2/ios/MurraKitActions.h>

#include <v2/action/Action.h>
#include <v2/action/ActionTypes.h>
#include <v2/action/PersistableAction.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/Feedback.h>
#include <v2/comment/CommentAction.h>
#include <v2/ios/MurraKitModelSupport.h>
#include <v2/post/PostAction.h>
#include <v2/profile/ProfileAction.h>
#include <v2/project/ProjectAction.h>

#include <nlohmann/json.hpp>

#include <type_traits>
#include <utility>

namespace action = murra::v2::action;
using murra::v2::ios::toApp;
using murra::v2::ios::toLib;

namespace {

// The cast is not checked at run time. It holds because a wrapper gets its action either from its
// own constructor, which creates exactly this `Lib`, or from `MurraKitAction::from`, which has
// matched the type with `dynamic_cast`. A getter that names another class's `Lib` can still
// compile and would then read the wrong object layout. The reference is good only while the
// wrapper or another owner keeps the action.
template <typename Lib>
const Lib& lib(const MurraKitAction& action) {
  return static_cast<const Lib&>(*action.action());
}

// A library action with no exported class of its own (the executor's test action).
class OtherAction final : public MurraKitAction {
 public:
  // Takes any action, so it offers just what the base class can answer: id, serialized form,
  // equality, hash and text.
  explicit OtherAction(std::shared_ptr<const action::Action> action) : MurraKitAction(std::move(action)) {}
};

}  // namespace

namespace murra::v2::ios::murrakit_actions {

// The exported class of each library action, one row each. `MurraKitAction::from` walks the
// library's list of its actions (v2/action/ActionTypes.h) through this table, so an action listed
// there without a row here leaves `ExportedClass` undefined and does not compile; a row whose
// class carries other markers than the library's action does not compile either.
template <class Lib>
struct ExportedClass;

// `Lib` is written without its `action::` prefix, which the macro adds. Each marker assertion
// compares two booleans, so it fails in both directions: if `Like` lost `PropertyMutatingAction`
// in the library while its exported class kept the counterpart, the test would be false == true.
// The `is_final` assertion is what lets `from` take the first matching type.
#define MURRAKIT_EXPORTED_ACTION(Lib, Exported)                                     \
  template <>                                                                       \
  struct ExportedClass<action::Lib> {                                               \
    using Type = Exported;                                                          \
    static_assert(std::is_final_v<action::Lib>);                                    \
    static_assert(std::is_base_of_v<action::PersistableAction, action::Lib> ==      \
                  std::is_base_of_v<MurraKitPersistableAction, Exported>);          \
    static_assert(std::is_base_of_v<action::PropertyMutatingAction, action::Lib> == \
                  std::is_base_of_v<MurraKitPropertyMutatingAction, Exported>);     \
    static_assert(std::is_base_of_v<action::ProfileAction, action::Lib> ==          \
                  std::is_base_of_v<MurraKitActionProfileAction, Exported>);        \
  };

// Row order has no effect. To export a new action, add its row here and list it in the library's
// `AppActionTypes`: a row whose action is not listed compiles, but `from` does not look at it and
// returns the `OtherAction` fallback. A row also needs an exported class with a constructor that
// takes the shared library action and that `from` can reach.
MURRAKIT_EXPORTED_ACTION(PostAction::Archive, MurraKitActionPostActionArchive)
MURRAKIT_EXPORTED_ACTION(PostAction::Like, MurraKitActionPostActionLike)
MURRAKIT_EXPORTED_ACTION(PostAction::Unlike, MurraKitActionPostActionUnlike)
MURRAKIT_EXPORTED_ACTION(PostAction::Bookmark, MurraKitActionPostActionBookmark)
MURRAKIT_EXPORTED_ACTION(PostAction::UnBookmark, MurraKitActionPostActionUnBookmark)
MURRAKIT_EXPORTED_ACTION(PostAction::UpdateStatus, MurraKitActionPostActionUpdateStatus)
MURRAKIT_EXPORTED_ACTION(PostAction::ReportPost, MurraKitActionPostActionReportPost)
MURRAKIT_EXPORTED_ACTION(PostAction::GetPostForRemoteId, MurraKitActionPostActionGetPostForRemoteId)
MURRAKIT_EXPORTED_ACTION(PostAction::GetPostForLocalId, MurraKitActionPostActionGetPostForLocalId)
MURRAKIT_EXPORTED_ACTION(PostAction::GetCollection, MurraKitActionPostActionGetCollection)
MURRAKIT_EXPORTED_ACTION(CommentAction::GetCollection, MurraKitActionCommentActionGetCollection)
MURRAKIT_EXPORTED_ACTION(CommentAction::Create, MurraKitActionCommentActionCreate)
MURRAKIT_EXPORTED_ACTION(CommentAction::Update, MurraKitActionCommentActionUpdate)
MURRAKIT_EXPORTED_ACTION(CommentAction::Delete, MurraKitActionCommentActionDelete)
MURRAKIT_EXPORTED_ACTION(CommentAction::Like, MurraKitActionCommentActionLike)
MURRAKIT_EXPORTED_ACTION(CommentAction::Unlike, MurraKitActionCommentActionUnlike)
MURRAKIT_EXPORTED_ACTION(CommentAction::Report, MurraKitActionCommentActionReport)
MURRAKIT_EXPORTED_ACTION(ProfileAction::DeleteMyProfile, MurraKitActionProfileActionDeleteMyProfile)
MURRAKIT_EXPORTED_ACTION(ProfileAction::UpdateMyProfile, MurraKitActionProfileActionUpdateMyProfile)
MURRAKIT_EXPORTED_ACTION(ProfileAction::Report, MurraKitActionProfileActionReport)
MURRAKIT_EXPORTED_ACTION(ProfileAction::Follow, MurraKitActionProfileActionFollow)
MURRAKIT_EXPORTED_ACTION(ProfileAction::Unfollow, MurraKitActionProfileActionUnfollow)
MURRAKIT_EXPORTED_ACTION(ProfileAction::GetProfileForLocalId, MurraKitActionProfileActionGetProfileForLocalId)
MURRAKIT_EXPORTED_ACTION(ProfileAction::GetProfileForRemoteId, MurraKitActionProfileActionGetProfileForRemoteId)
MURRAKIT_EXPORTED_ACTION(ProfileAction::GetCollection, MurraKitActionProfileActionGetCollection)
MURRAKIT_EXPORTED_ACTION(ProjectAction::Archive, MurraKitActionProjectActionArchive)
MURRAKIT_EXPORTED_ACTION(ProjectAction::Create, MurraKitActionProjectActionCreate)
MURRAKIT_EXPORTED_ACTION(ProjectAction::CreateFromPost, MurraKitActionProjectActionCreateFromPost)
MURRAKIT_EXPORTED_ACTION(ProjectAction::CreateFromMlResult, MurraKitActionProjectActionCreateFromMlResult)
MURRAKIT_EXPORTED_ACTION(ProjectAction::Update, MurraKitActionProjectActionUpdate)
MURRAKIT_EXPORTED_ACTION(ProjectAction::Publish, MurraKitActionProjectActionPublish)
MURRAKIT_EXPORTED_ACTION(ProjectAction::GetCollection, MurraKitActionProjectActionGetCollection)
MURRAKIT_EXPORTED_ACTION(ProjectAction::GetProject, MurraKitActionProjectActionGetProject)
MURRAKIT_EXPORTED_ACTION(ActivitiesAction::GetCollection, MurraKitActionActivitiesActionGetCollection)
MURRAKIT_EXPORTED_ACTION(ActivitiesAction::MarkAsRead, MurraKitActionActivitiesActionMarkAsRead)
MURRAKIT_EXPORTED_ACTION(Feedback, MurraKitActionFeedback)
MURRAKIT_EXPORTED_ACTION(CollectGarbageRemoteFiles, MurraKitActionCollectGarbageRemoteFiles)
MURRAKIT_EXPORTED_ACTION(SendDiskUsageReport, MurraKitActionSendDiskUsageReport)

#undef MURRAKIT_EXPORTED_ACTION

}  // namespace murra::v2::ios::murrakit_actions

// The action must not be null: the methods below dereference it without a test. `from` keeps to
// this by returning early for null, and the exported constructors pass a freshly made object.
MurraKitAction::MurraKitAction(std::shared_ptr<const action::Action> action) : action_(std::move(action)) {}
MurraKitAction::~MurraKitAction() = default;
// The wrapper keeps no id of its own; a new exported value is built from the library action's on
// each call.
MurraLocalId MurraKitAction::id() const { return MurraLocalId(action_->id()); }
std::string MurraKitAction::getSerializedType() const { return action_->getSerializedType(); }
// `dump()` without an indent gives compact JSON. It throws if a string in the action is not valid
// UTF-8, as the JSON library's default error handling is strict.
std::string MurraKitAction::toSerializedJson() const { return action_->toSerializedJson().dump(); }
// Compares the library actions and not the wrappers, so two wrappers that `from` makes around one
// action are not told apart by their own addresses.
bool MurraKitAction::isEqual(const MurraKitAction& other) const { return *action_ == *other.action_; }
// Taken from the same object as `isEqual`, which keeps the two consistent as long as the library's
// own pair is.
std::size_t MurraKitAction::hash() const { return action_->hash(); }
std::string MurraKitAction::description() const { return action_->toString(); }

// The result of `asPropertyMutating` is dereferenced without a test, so the held action has to be
// a property-mutating one. The subclasses' constructors create such actions, and the marker
// assertions in the table refuse a row that would let `from` wrap another kind in this class.
std::string MurraKitPropertyMutatingAction::getEntityId() const {
  return action()->asPropertyMutating()->getEntityId();
}
std::string MurraKitPropertyMutatingAction::getPropertyKey() const {
  return action()->asPropertyMutating()->getPropertyKey();
}

// Gives access to one shared instance, built on the first call and kept until the program ends;
// C++ makes that first construction thread-safe. The comment, project and activities classes work
// the same way, while `MurraKitActionProfileAction` serves as a base class that profile wrappers
// derive from.
const MurraKitActionPostAction& MurraKitActionPostAction::shared() {
  static const MurraKitActionPostAction instance;
  return instance;
}

const MurraKitActionCommentAction& MurraKitActionCommentAction::shared() {
  static const MurraKitActionCommentAction instance;
  return instance;
}

const MurraKitActionProjectAction& MurraKitActionProjectAction::shared() {
  static const MurraKitActionProjectAction instance;
  return instance;
}

const MurraKitActionActivitiesAction& MurraKitActionActivitiesAction::shared() {
  static const MurraKitActionActivitiesAction instance;
  return instance;
}

// The pattern of the classes below: the constructor converts its arguments and hands the finished
// library action to the base class, and the getters read from that action instead of from a second
// copy. The base chosen here must carry the same markers as the library class, persistable in this
// case; otherwise the table above does not compile.
MurraKitActionPostActionArchive::MurraKitActionPostActionArchive(const MurraLocalId& postId)
    : MurraKitPersistableAction(std::make_shared<const action::PostAction::Archive>(toLib(postId))) {}
MurraLocalId MurraKitActionPostActionArchive::postId() const {
  return toApp(lib<action::PostAction::Archive>(*this).postId());
}

// As a property-mutating action it also answers `getEntityId` and `getPropertyKey`, both taken
// from the library's `Like` rather than worked out here.
MurraKitActionPostActionLike::MurraKitActionPostActionLike(const MurraLocalId& postId)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::PostAction::Like>(toLib(postId))) {}
MurraLocalId MurraKitActionPostActionLike::postId() const {
  return toApp(lib<action::PostAction::Like>(*this).postId());
}

// Undoing a like is an action type of its own, not a `Like` with a flag, so `from` and the app can
// tell the two apart by class.
MurraKitActionPostActionUnlike::MurraKitActionPostActionUnlike(const MurraLocalId& postId)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::PostAction::Unlike>(toLib(postId))) {}
MurraLocalId MurraKitActionPostActionUnlike::postId() const {
  return toApp(lib<action::PostAction::Unlike>(*this).postId());
}

MurraKitActionPostActionBookmark::MurraKitActionPostActionBookmark(const MurraLocalId& postId)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::PostAction::Bookmark>(toLib(postId))) {}
MurraLocalId MurraKitActionPostActionBookmark::postId() const {
  return toApp(lib<action::PostAction::Bookmark>(*this).postId());
}

MurraKitActionPostActionUnBookmark::MurraKitActionPostActionUnBookmark(const MurraLocalId& postId)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::PostAction::UnBookmark>(toLib(postId))) {}
MurraLocalId MurraKitActionPostActionUnBookmark::postId() const {
  return toApp(lib<action::PostAction::UnBookmark>(*this).postId());
}

// The status is free text at this level: this constructor compares it with no list of allowed
// values, and the compiler cannot catch a misspelt one.
MurraKitActionPostActionUpdateStatus::MurraKitActionPostActionUpdateStatus(const MurraLocalId& postId,
                                                                           const std::string& status)
    : MurraKitPropertyMutatingAction(
          std::make_shared<const action::PostAction::UpdateStatus>(toLib(postId), toLib(status))) {}
MurraLocalId MurraKitActionPostActionUpdateStatus::postId() const {
  return toApp(lib<action::PostAction::UpdateStatus>(*this).postId());
}
std::string MurraKitActionPostActionUpdateStatus::status() const {
  return toApp(lib<action::PostAction::UpdateStatus>(*this).status());
}

// The plain base class means that the library's `ReportPost` is neither persistable nor
// property-mutating, which the table asserts. `reasonType` and `details` are both strings, so a
// call with the two swapped compiles; keep their order the same here and in the library call.
MurraKitActionPostActionReportPost::MurraKitActionPostActionReportPost(const MurraLocalId& postId,
                                                                       const std::string& reasonType,
                                                                       const std::string& details)
    : MurraKitAction(
          std::make_shared<const action::PostAction::ReportPost>(toLib(postId), toLib(reasonType), toLib(details))) {}
MurraLocalId MurraKitActionPostActionReportPost::postId() const {
  return toApp(lib<action::PostAction::ReportPost>(*this).postId());
}
std::string MurraKitActionPostActionReportPost::reasonType() const {
  return toApp(lib<action::PostAction::ReportPost>(*this).reasonType());
}
std::string MurraKitActionPostActionReportPost::details() const {
  return toApp(lib<action::PostAction::ReportPost>(*this).details());
}

// Leaves the comment count out of the call, so what the action then holds is the library's
// default.
MurraKitActionPostActionGetPostForRemoteId::MurraKitActionPostActionGetPostForRemoteId(
    const MurraKitMurraRemoteId& remotePostId)
    : MurraKitAction(std::make_shared<const action::PostAction::GetPostForRemoteId>(toLib(remotePostId))) {}
// A given count is passed on even when it is 0: that is a real argument, whereas the shorter
// constructor passes none.
MurraKitActionPostActionGetPostForRemoteId::MurraKitActionPostActionGetPostForRemoteId(
    const MurraKitMurraRemoteId& remotePostId, std::int32_t nbComments)
    : MurraKitAction(
          std::make_shared<const action::PostAction::GetPostForRemoteId>(toLib(remotePostId), toLib(nbComments))) {}
MurraKitMurraRemoteId MurraKitActionPostActionGetPostForRemoteId::remotePostId() const {
  return toApp(lib<action::PostAction::GetPostForRemoteId>(*this).remotePostId());
}
// Optional because the count can be left out at construction; a caller must test it before reading
// the number.
std::optional<std::int32_t> MurraKitActionPostActionGetPostForRemoteId::nbComments() const {
  return toApp(lib<action::PostAction::GetPostForRemoteId>(*this).nbComments());
}

MurraKitActionPostActionGetPostForLocalId::MurraKitActionPostActionGetPostForLocalId(const MurraLocalId& localPostId)
    : MurraKitAction(std::make_shared<const action::PostAction::GetPostForLocalId>(toLib(localPostId))) {}
MurraKitActionPostActionGetPostForLocalId::MurraKitActionPostActionGetPostForLocalId(const MurraLocalId& localPostId,
                                                                                     std::int32_t nbComments)
    : MurraKitAction(
          std::make_shared<const action::PostAction::GetPostForLocalId>(toLib(localPostId), toLib(nbComments))) {}
MurraLocalId MurraKitActionPostActionGetPostForLocalId::localPostId() const {
  return toApp(lib<action::PostAction::GetPostForLocalId>(*this).localPostId());
}
std::optional<std::int32_t> MurraKitActionPostActionGetPostForLocalId::nbComments() const {
  return toApp(lib<action::PostAction::GetPostForLocalId>(*this).nbComments());
}

// `size` and `append` convert into each other silently. A call meant as (collection, 20, true) but
// written (collection, true, 20) compiles and gives size 1 with append true.
MurraKitActionPostActionGetCollection::MurraKitActionPostActionGetCollection(
    const MurraKitMurraEntityCollectionPost& postCollection, std::int32_t size, bool append)
    : MurraKitAction(std::make_shared<const action::PostAction::GetCollection>(toLib(postCollection), toLib(size),
                                                                               toLib(append))) {}
MurraKitActionPostActionGetCollection::MurraKitActionPostActionGetCollection(
    const MurraKitMurraEntityCollectionPost& postCollection, std::int32_t size, bool append, std::int32_t nbComments)
    : MurraKitAction(std::make_shared<const action::PostAction::GetCollection>(toLib(postCollection), toLib(size),
                                                                               toLib(append), toLib(nbComments))) {}
// The collection comes back behind a shared pointer to const, unlike the ids and numbers, which
// are returned by value; the app cannot change it through that pointer.
std::shared_ptr<const MurraKitMurraEntityCollectionPost> MurraKitActionPostActionGetCollection::postCollection() const {
  return toApp(lib<action::PostAction::GetCollection>(*this).postCollection());
}
std::int32_t MurraKitActionPostActionGetCollection::size() const {
  return toApp(lib<action::PostAction::GetCollection>(*this).size());
}
bool MurraKitActionPostActionGetCollection::append() const {
  return toApp(lib<action::PostAction::GetCollection>(*this).append());
}
std::optional<std::int32_t> MurraKitActionPostActionGetCollection::nbComments() const {
  return toApp(lib<action::PostAction::GetCollection>(*this).nbComments());
}

// No id is given here, so it is left to the library action's own constructor; `id()` reads it back
// afterwards.
MurraKitActionCommentActionGetCollection::MurraKitActionCommentActionGetCollection(
    const MurraKitMurraEntityCollectionComment& commentCollection, std::int32_t size, bool append)
    : MurraKitAction(std::make_shared<const action::CommentAction::GetCollection>(toLib(commentCollection), toLib(size),
                                                                                  toLib(append))) {}
// Takes the id from the caller, so that a request can be built under an id that is already known.
// The id comes first in the library's constructor too.
MurraKitActionCommentActionGetCollection::MurraKitActionCommentActionGetCollection(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionComment& commentCollection, std::int32_t size,
    bool append)
    : MurraKitAction(std::make_shared<const action::CommentAction::GetCollection>(toLib(id), toLib(commentCollection),
                                                                                  toLib(size), toLib(append))) {}
// Despite being a member it reads nothing from the current object: every value of the result comes
// from the arguments. Calling it on an action of size 50 with size 20 gives size 20, so a caller
// who wants to change only the id has to pass the present collection, size and append flag again.
MurraKitActionCommentActionGetCollection MurraKitActionCommentActionGetCollection::doCopyId(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionComment& commentCollection, std::int32_t size,
    bool append) const {
  return MurraKitActionCommentActionGetCollection(id, commentCollection, size, append);
}
std::shared_ptr<const MurraKitMurraEntityCollectionComment>
MurraKitActionCommentActionGetCollection::commentCollection() const {
  return toApp(lib<action::CommentAction::GetCollection>(*this).commentCollection());
}
std::int32_t MurraKitActionCommentActionGetCollection::size() const {
  return toApp(lib<action::CommentAction::GetCollection>(*this).size());
}
bool MurraKitActionCommentActionGetCollection::append() const {
  return toApp(lib<action::CommentAction::GetCollection>(*this).append());
}

// `generatedCommentId` comes from the caller and not from this constructor, so the app knows the
// comment's id before the action has run. It stands next to `postId` and has the same type, so the
// compiler does not catch an exchange of the two. The tag list may be empty, and a comment without
// a parent is given an empty optional.
MurraKitActionCommentActionCreate::MurraKitActionCommentActionCreate(const MurraLocalId& generatedCommentId,
                                                                     const MurraLocalId& postId,
                                                                     const std::string& text,
                                                                     const std::vector<MurraLocalId>& taggedProfileIds,
                                                                     const std::optional<MurraLocalId>& parentCommentId)
    : MurraKitPersistableAction(std::make_shared<const action::CommentAction::Create>(
          toLib(generatedCommentId), toLib(postId), toLib(text), toLib(taggedProfileIds), toLib(parentCommentId))) {}
MurraLocalId MurraKitActionCommentActionCreate::generatedCommentId() const {
  return toApp(lib<action::CommentAction::Create>(*this).generatedCommentId());
}
MurraLocalId MurraKitActionCommentActionCreate::postId() const {
  return toApp(lib<action::CommentAction::Create>(*this).postId());
}
std::string MurraKitActionCommentActionCreate::text() const {
  return toApp(lib<action::CommentAction::Create>(*this).text());
}
// Returned by value; changing the vector leaves the action as it was.
std::vector<MurraLocalId> MurraKitActionCommentActionCreate::taggedProfileIds() const {
  return toApp(lib<action::CommentAction::Create>(*this).taggedProfileIds());
}
std::optional<MurraLocalId> MurraKitActionCommentActionCreate::parentCommentId() const {
  return toApp(lib<action::CommentAction::Create>(*this).parentCommentId());
}

// Carries the text together with the tagged profiles but neither post nor parent, so this action
// has no means of moving a comment elsewhere.
MurraKitActionCommentActionUpdate::MurraKitActionCommentActionUpdate(const MurraLocalId& commentId,
                                                                     const std::string& text,
                                                                     const std::vector<MurraLocalId>& taggedProfileIds)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::CommentAction::Update>(
          toLib(commentId), toLib(text), toLib(taggedProfileIds))) {}
MurraLocalId MurraKitActionCommentActionUpdate::commentId() const {
  return toApp(lib<action::CommentAction::Update>(*this).commentId());
}
std::string MurraKitActionCommentActionUpdate::text() const {
  return toApp(lib<action::CommentAction::Update>(*this).text());
}
std::vector<MurraLocalId> MurraKitActionCommentActionUpdate::taggedProfileIds() const {
  return toApp(lib<action::CommentAction::Update>(*this).taggedProfileIds());
}

// Needs the post as well as the comment, which the other actions on an existing comment do not.
// Both ids have the same type, comment first.
MurraKitActionCommentActionDelete::MurraKitActionCommentActionDelete(const MurraLocalId& commentId,
                                                                     const MurraLocalId& postId)
    : MurraKitAction(std::make_shared<const action::CommentAction::Delete>(toLib(commentId), toLib(postId))) {}
MurraLocalId MurraKitActionCommentActionDelete::commentId() const {
  return toApp(lib<action::CommentAction::Delete>(*this).commentId());
}
MurraLocalId MurraKitActionCommentActionDelete::postId() const {
  return toApp(lib<action::CommentAction::Delete>(*this).postId());
}

// Wraps `CommentAction::Like`, not the post's type of the same short name. Both are
// property-mutating, so the marker assertions would not notice if the constructor here created the
// wrong one.
MurraKitActionCommentActionLike::MurraKitActionCommentActionLike(const MurraLocalId& commentId)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::CommentAction::Like>(toLib(commentId))) {}
MurraLocalId MurraKitActionCommentActionLike::commentId() const {
  return toApp(lib<action::CommentAction::Like>(*this).commentId());
}

MurraKitActionCommentActionUnlike::MurraKitActionCommentActionUnlike(const MurraLocalId& commentId)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::CommentAction::Unlike>(toLib(commentId))) {}
MurraLocalId MurraKitActionCommentActionUnlike::commentId() const {
  return toApp(lib<action::CommentAction::Unlike>(*this).commentId());
}

MurraKitActionCommentActionReport::MurraKitActionCommentActionReport(const MurraLocalId& commentId,
                                                                     const std::string& reasonType,
                                                                     const std::string& details)
    : MurraKitAction(
          std::make_shared<const action::CommentAction::Report>(toLib(commentId), toLib(reasonType), toLib(details))) {}
MurraLocalId MurraKitActionCommentActionReport::commentId() const {
  return toApp(lib<action::CommentAction::Report>(*this).commentId());
}
std::string MurraKitActionCommentActionReport::reasonType() const {
  return toApp(lib<action::CommentAction::Report>(*this).reasonType());
}
std::string MurraKitActionCommentActionReport::details() const {
  return toApp(lib<action::CommentAction::Report>(*this).details());
}

// There is nothing to convert, so the library action is built directly; id and serialized form
// still come through the base class.
MurraKitActionProfileActionDeleteMyProfile::MurraKitActionProfileActionDeleteMyProfile()
    : MurraKitActionProfileAction(std::make_shared<const action::ProfileAction::DeleteMyProfile>()) {}

// Four of the five arguments are strings, so their order is the thing to check in a change here:
// username and display name, then, after the picture id, bio and preferred language. Only the
// picture can be left out; the strings have to be given on each update.
MurraKitActionProfileActionUpdateMyProfile::MurraKitActionProfileActionUpdateMyProfile(
    const std::string& username, const std::string& displayName,
    const std::optional<MurraLocalId>& jpgPictureRemoteFileEntryId, const std::string& bio,
    const std::string& preferredLanguage)
    : MurraKitActionProfileAction(std::make_shared<const action::ProfileAction::UpdateMyProfile>(
          toLib(username), toLib(displayName), toLib(jpgPictureRemoteFileEntryId), toLib(bio),
          toLib(preferredLanguage))) {}
std::string MurraKitActionProfileActionUpdateMyProfile::username() const {
  return toApp(lib<action::ProfileAction::UpdateMyProfile>(*this).username());
}
std::string MurraKitActionProfileActionUpdateMyProfile::displayName() const {
  return toApp(lib<action::ProfileAction::UpdateMyProfile>(*this).displayName());
}
// An empty optional means that no picture entry was given; what that does to the current picture
// is decided where the library action is run, not here.
std::optional<MurraLocalId> MurraKitActionProfileActionUpdateMyProfile::jpgPictureRemoteFileEntryId() const {
  return toApp(lib<action::ProfileAction::UpdateMyProfile>(*this).jpgPictureRemoteFileEntryId());
}
std::string MurraKitActionProfileActionUpdateMyProfile::bio() const {
  return toApp(lib<action::ProfileAction::UpdateMyProfile>(*this).bio());
}
std::string MurraKitActionProfileActionUpdateMyProfile::preferredLanguage() const {
  return toApp(lib<action::ProfileAction::UpdateMyProfile>(*this).preferredLanguage());
}

// Derives from the profile base class, unlike the post and comment reports, because the table
// requires the same `ProfileAction` marker on both sides.
MurraKitActionProfileActionReport::MurraKitActionProfileActionReport(const MurraLocalId& profileId,
                                                                     const std::string& reasonType,
                                                                     const std::string& details)
    : MurraKitActionProfileAction(
          std::make_shared<const action::ProfileAction::Report>(toLib(profileId), toLib(reasonType), toLib(details))) {}
MurraLocalId MurraKitActionProfileActionReport::profileId() const {
  return toApp(lib<action::ProfileAction::Report>(*this).profileId());
}
std::string MurraKitActionProfileActionReport::reasonType() const {
  return toApp(lib<action::ProfileAction::Report>(*this).reasonType());
}
std::string MurraKitActionProfileActionReport::details() const {
  return toApp(lib<action::ProfileAction::Report>(*this).details());
}

MurraKitActionProfileActionFollow::MurraKitActionProfileActionFollow(const MurraLocalId& profileId)
    : MurraKitActionProfileAction(std::make_shared<const action::ProfileAction::Follow>(toLib(profileId))) {}
MurraLocalId MurraKitActionProfileActionFollow::profileId() const {
  return toApp(lib<action::ProfileAction::Follow>(*this).profileId());
}

// Mirrors `Follow` with a separate library type, so code that reverses a follow has to create a
// new action and cannot flip a field.
MurraKitActionProfileActionUnfollow::MurraKitActionProfileActionUnfollow(const MurraLocalId& profileId)
    : MurraKitActionProfileAction(std::make_shared<const action::ProfileAction::Unfollow>(toLib(profileId))) {}
MurraLocalId MurraKitActionProfileActionUnfollow::profileId() const {
  return toApp(lib<action::ProfileAction::Unfollow>(*this).profileId());
}

MurraKitActionProfileActionGetProfileForLocalId::MurraKitActionProfileActionGetProfileForLocalId(
    const MurraLocalId& localProfileId)
    : MurraKitActionProfileAction(
          std::make_shared<const action::ProfileAction::GetProfileForLocalId>(toLib(localProfileId))) {}
MurraLocalId MurraKitActionProfileActionGetProfileForLocalId::localProfileId() const {
  return toApp(lib<action::ProfileAction::GetProfileForLocalId>(*this).localProfileId());
}

// Holds the profile's id as a `MurraKitMurraRemoteId`, where the lookup above takes a
// `MurraLocalId`; the getter converts back to that same remote type.
MurraKitActionProfileActionGetProfileForRemoteId::MurraKitActionProfileActionGetProfileForRemoteId(
    const MurraKitMurraRemoteId& remoteProfileId)
    : MurraKitActionProfileAction(
          std::make_shared<const action::ProfileAction::GetProfileForRemoteId>(toLib(remoteProfileId))) {}
MurraKitMurraRemoteId MurraKitActionProfileActionGetProfileForRemoteId::remoteProfileId() const {
  return toApp(lib<action::ProfileAction::GetProfileForRemoteId>(*this).remoteProfileId());
}

// Passes its action to `MurraKitAction` and not to the profile base class, although it belongs to
// the profile actions by name. The table's assertion therefore needs the library's
// `ProfileAction::GetCollection` not to derive from `ProfileAction`; it is only nested in it.
// Changing one base without the other stops the build.
MurraKitActionProfileActionGetCollection::MurraKitActionProfileActionGetCollection(
    const MurraKitMurraEntityCollectionProfile& profileCollection, std::int32_t size, bool append)
    : MurraKitAction(std::make_shared<const action::ProfileAction::GetCollection>(toLib(profileCollection), toLib(size),
                                                                                  toLib(append))) {}
MurraKitActionProfileActionGetCollection::MurraKitActionProfileActionGetCollection(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionProfile& profileCollection, std::int32_t size,
    bool append)
    : MurraKitAction(std::make_shared<const action::ProfileAction::GetCollection>(toLib(id), toLib(profileCollection),
                                                                                  toLib(size), toLib(append))) {}
MurraKitActionProfileActionGetCollection MurraKitActionProfileActionGetCollection::doCopyId(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionProfile& profileCollection, std::int32_t size,
    bool append) const {
  return MurraKitActionProfileActionGetCollection(id, profileCollection, size, append);
}
std::shared_ptr<const MurraKitMurraEntityCollectionProfile>
MurraKitActionProfileActionGetCollection::profileCollection() const {
  return toApp(lib<action::ProfileAction::GetCollection>(*this).profileCollection());
}
std::int32_t MurraKitActionProfileActionGetCollection::size() const {
  return toApp(lib<action::ProfileAction::GetCollection>(*this).size());
}
bool MurraKitActionProfileActionGetCollection::append() const {
  return toApp(lib<action::ProfileAction::GetCollection>(*this).append());
}

MurraKitActionProjectActionArchive::MurraKitActionProjectActionArchive(const MurraLocalId& projectId)
    : MurraKitPersistableAction(std::make_shared<const action::ProjectAction::Archive>(toLib(projectId))) {}
MurraLocalId MurraKitActionProjectActionArchive::projectId() const {
  return toApp(lib<action::ProjectAction::Archive>(*this).projectId());
}

// `data` comes before `type`, and both are strings, so an exchange compiles. `generatedProjectId`
// is supplied by the caller, which can therefore refer to the project before the action has run.
// The map links a name to each remote file entry; being a `std::map`, it holds a name at most
// once, and it may be empty.
MurraKitActionProjectActionCreate::MurraKitActionProjectActionCreate(
    const std::string& data, const std::string& type, const MurraLocalId& generatedProjectId,
    const std::map<std::string, MurraLocalId>& remoteFileEntryIds)
    : MurraKitPersistableAction(std::make_shared<const action::ProjectAction::Create>(
          toLib(data), toLib(type), toLib(generatedProjectId), toLib(remoteFileEntryIds))) {}
std::string MurraKitActionProjectActionCreate::data() const {
  return toApp(lib<action::ProjectAction::Create>(*this).data());
}
std::string MurraKitActionProjectActionCreate::type() const {
  return toApp(lib<action::ProjectAction::Create>(*this).type());
}
MurraLocalId MurraKitActionProjectActionCreate::generatedProjectId() const {
  return toApp(lib<action::ProjectAction::Create>(*this).generatedProjectId());
}
std::map<std::string, MurraLocalId> MurraKitActionProjectActionCreate::remoteFileEntryIds() const {
  return toApp(lib<action::ProjectAction::Create>(*this).remoteFileEntryIds());
}

// Not persistable, in contrast to `Create`: the base is plain `MurraKitAction`, and the table
// refuses that unless the library's class lacks the marker too. The source post comes first and
// the new project second; both have the same id type.
MurraKitActionProjectActionCreateFromPost::MurraKitActionProjectActionCreateFromPost(
    const MurraLocalId& postId, const MurraLocalId& generatedProjectId,
    const std::map<std::string, MurraLocalId>& remoteFileEntryIds)
    : MurraKitAction(std::make_shared<const action::ProjectAction::CreateFromPost>(
          toLib(postId), toLib(generatedProjectId), toLib(remoteFileEntryIds))) {}
MurraLocalId MurraKitActionProjectActionCreateFromPost::postId() const {
  return toApp(lib<action::ProjectAction::CreateFromPost>(*this).postId());
}
MurraLocalId MurraKitActionProjectActionCreateFromPost::generatedProjectId() const {
  return toApp(lib<action::ProjectAction::CreateFromPost>(*this).generatedProjectId());
}
std::map<std::string, MurraLocalId> MurraKitActionProjectActionCreateFromPost::remoteFileEntryIds() const {
  return toApp(lib<action::ProjectAction::CreateFromPost>(*this).remoteFileEntryIds());
}

// Starts from a result known by its remote id. The new project's id comes last here, while
// `CreateFromPost` has it second, and there is no map of file entries to pass.
MurraKitActionProjectActionCreateFromMlResult::MurraKitActionProjectActionCreateFromMlResult(
    const MurraKitMurraRemoteId& mlResultId, const std::string& data, const std::string& type,
    const MurraLocalId& generatedProjectId)
    : MurraKitAction(std::make_shared<const action::ProjectAction::CreateFromMlResult>(
          toLib(mlResultId), toLib(data), toLib(type), toLib(generatedProjectId))) {}
MurraKitMurraRemoteId MurraKitActionProjectActionCreateFromMlResult::mlResultId() const {
  return toApp(lib<action::ProjectAction::CreateFromMlResult>(*this).mlResultId());
}
std::string MurraKitActionProjectActionCreateFromMlResult::data() const {
  return toApp(lib<action::ProjectAction::CreateFromMlResult>(*this).data());
}
std::string MurraKitActionProjectActionCreateFromMlResult::type() const {
  return toApp(lib<action::ProjectAction::CreateFromMlResult>(*this).type());
}
MurraLocalId MurraKitActionProjectActionCreateFromMlResult::generatedProjectId() const {
  return toApp(lib<action::ProjectAction::CreateFromMlResult>(*this).generatedProjectId());
}

// Takes no `type`, so this action carries no replacement for the one given at creation. The
// project's id comes first, ahead of the data, whereas `Create` starts with the data.
MurraKitActionProjectActionUpdate::MurraKitActionProjectActionUpdate(
    const MurraLocalId& projectId, const std::string& data,
    const std::map<std::string, MurraLocalId>& remoteFileEntryIds)
    : MurraKitPropertyMutatingAction(std::make_shared<const action::ProjectAction::Update>(
          toLib(projectId), toLib(data), toLib(remoteFileEntryIds))) {}
MurraLocalId MurraKitActionProjectActionUpdate::projectId() const {
  return toApp(lib<action::ProjectAction::Update>(*this).projectId());
}
std::string MurraKitActionProjectActionUpdate::data() const {
  return toApp(lib<action::ProjectAction::Update>(*this).data());
}
// The map that was passed for this update, not a view of the project's current files.
std::map<std::string, MurraLocalId> MurraKitActionProjectActionUpdate::remoteFileEntryIds() const {
  return toApp(lib<action::ProjectAction::Update>(*this).remoteFileEntryIds());
}

// Links two ids of the same type: the existing project first, then the id supplied for the post to
// come. Exchanging them would compile.
MurraKitActionProjectActionPublish::MurraKitActionProjectActionPublish(const MurraLocalId& projectId,
                                                                       const MurraLocalId& generatedPostId)
    : MurraKitPersistableAction(
          std::make_shared<const action::ProjectAction::Publish>(toLib(projectId), toLib(generatedPostId))) {}
MurraLocalId MurraKitActionProjectActionPublish::projectId() const {
  return toApp(lib<action::ProjectAction::Publish>(*this).projectId());
}
MurraLocalId MurraKitActionProjectActionPublish::generatedPostId() const {
  return toApp(lib<action::ProjectAction::Publish>(*this).generatedPostId());
}

MurraKitActionProjectActionGetCollection::MurraKitActionProjectActionGetCollection(
    const MurraKitMurraEntityCollectionProject& projectCollection, std::int32_t size, bool append)
    : MurraKitAction(std::make_shared<const action::ProjectAction::GetCollection>(toLib(projectCollection), toLib(size),
                                                                                  toLib(append))) {}
MurraKitActionProjectActionGetCollection::MurraKitActionProjectActionGetCollection(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionProject& projectCollection, std::int32_t size,
    bool append)
    : MurraKitAction(std::make_shared<const action::ProjectAction::GetCollection>(toLib(id), toLib(projectCollection),
                                                                                  toLib(size), toLib(append))) {}
// Gives a new wrapper around a new library action and leaves the current one untouched; as with
// comments, the arguments replace all the values and not just the id.
MurraKitActionProjectActionGetCollection MurraKitActionProjectActionGetCollection::doCopyId(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionProject& projectCollection, std::int32_t size,
    bool append) const {
  return MurraKitActionProjectActionGetCollection(id, projectCollection, size, append);
}
std::shared_ptr<const MurraKitMurraEntityCollectionProject>
MurraKitActionProjectActionGetCollection::projectCollection() const {
  return toApp(lib<action::ProjectAction::GetCollection>(*this).projectCollection());
}
std::int32_t MurraKitActionProjectActionGetCollection::size() const {
  return toApp(lib<action::ProjectAction::GetCollection>(*this).size());
}
bool MurraKitActionProjectActionGetCollection::append() const {
  return toApp(lib<action::ProjectAction::GetCollection>(*this).append());
}

// One local id and no variant for a remote id, unlike the lookups for posts and profiles.
MurraKitActionProjectActionGetProject::MurraKitActionProjectActionGetProject(const MurraLocalId& projectId)
    : MurraKitAction(std::make_shared<const action::ProjectAction::GetProject>(toLib(projectId))) {}
MurraLocalId MurraKitActionProjectActionGetProject::projectId() const {
  return toApp(lib<action::ProjectAction::GetProject>(*this).projectId());
}

// Wraps `ActivitiesAction::GetCollection`, the fifth library class of that short name used here;
// the outer class in the cast is what keeps them apart.
MurraKitActionActivitiesActionGetCollection::MurraKitActionActivitiesActionGetCollection(
    const MurraKitMurraEntityCollectionActivity& activityCollection, std::int32_t size, bool append)
    : MurraKitAction(std::make_shared<const action::ActivitiesAction::GetCollection>(toLib(activityCollection),
                                                                                     toLib(size), toLib(append))) {}
MurraKitActionActivitiesActionGetCollection::MurraKitActionActivitiesActionGetCollection(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionActivity& activityCollection, std::int32_t size,
    bool append)
    : MurraKitAction(std::make_shared<const action::ActivitiesAction::GetCollection>(
          toLib(id), toLib(activityCollection), toLib(size), toLib(append))) {}
MurraKitActionActivitiesActionGetCollection MurraKitActionActivitiesActionGetCollection::doCopyId(
    const MurraLocalId& id, const MurraKitMurraEntityCollectionActivity& activityCollection, std::int32_t size,
    bool append) const {
  return MurraKitActionActivitiesActionGetCollection(id, activityCollection, size, append);
}
std::shared_ptr<const MurraKitMurraEntityCollectionActivity>
MurraKitActionActivitiesActionGetCollection::activityCollection() const {
  return toApp(lib<action::ActivitiesAction::GetCollection>(*this).activityCollection());
}
std::int32_t MurraKitActionActivitiesActionGetCollection::size() const {
  return toApp(lib<action::ActivitiesAction::GetCollection>(*this).size());
}
bool MurraKitActionActivitiesActionGetCollection::append() const {
  return toApp(lib<action::ActivitiesAction::GetCollection>(*this).append());
}

// Marks one activity at a time; persistable, so the library class must carry that marker as well.
MurraKitActionActivitiesActionMarkAsRead::MurraKitActionActivitiesActionMarkAsRead(const MurraLocalId& activityId)
    : MurraKitPersistableAction(std::make_shared<const action::ActivitiesAction::MarkAsRead>(toLib(activityId))) {}
MurraLocalId MurraKitActionActivitiesActionMarkAsRead::activityId() const {
  return toApp(lib<action::ActivitiesAction::MarkAsRead>(*this).activityId());
}

// The first three arguments are strings, in the order event type, value, app version. The time
// needs a 64-bit integer, as a signed 32-bit count of milliseconds ends after about 24.9 days.
// When the feedback job runs, `FeedbackApiImpl::feedbackBody` writes the four values in this same
// order.
MurraKitActionFeedback::MurraKitActionFeedback(const std::string& eventType, const std::string& value,
                                               const std::string& appVersion, std::int64_t localTsMillis)
    : MurraKitAction(std::make_shared<const action::Feedback>(toLib(eventType), toLib(value), toLib(appVersion),
                                                              toLib(localTsMillis))) {}
std::string MurraKitActionFeedback::eventType() const { return toApp(lib<action::Feedback>(*this).eventType()); }
std::string MurraKitActionFeedback::value() const { return toApp(lib<action::Feedback>(*this).value()); }
std::string MurraKitActionFeedback::appVersion() const { return toApp(lib<action::Feedback>(*this).appVersion()); }
std::int64_t MurraKitActionFeedback::localTsMillis() const {
  return toApp(lib<action::Feedback>(*this).localTsMillis());
}

MurraKitActionCollectGarbageRemoteFiles::MurraKitActionCollectGarbageRemoteFiles()
    : MurraKitAction(std::make_shared<const action::CollectGarbageRemoteFiles>()) {}

// Built without arguments, like the garbage collection wrapper; the two differ in their library
// type, which is what `from` goes by.
MurraKitActionSendDiskUsageReport::MurraKitActionSendDiskUsageReport()
    : MurraKitAction(std::make_shared<const action::SendDiskUsageReport>()) {}

std::shared_ptr<const MurraKitAction> MurraKitAction::from(std::shared_ptr<const action::Action> action) {
  // A null action has no exported form. Returning here also keeps the code below from wrapping a
  // null pointer in `OtherAction`.
  if (!action) return nullptr;
  using murra::v2::ios::murrakit_actions::ExportedClass;
  // Each `dynamic_cast` gives null for a type that does not match, and `||` moves on to the next.
  // On a match the action is moved into its wrapper and the `true` after the comma ends the walk,
  // so no later cast sees the moved-from pointer. For a `CommentAction::Like`, the casts to other
  // types fail and the result is a `MurraKitActionCommentActionLike`.
  std::shared_ptr<const MurraKitAction> exported;
  // Every listed class is final, so at most one matches and the order does not matter.
  [&]<class... Lib>(action::ActionTypeList<Lib...>) {
    (void)((dynamic_cast<const Lib*>(action.get()) &&
            (exported.reset(new typename ExportedClass<Lib>::Type(std::move(action))), true)) ||
           ...);
  }(action::AppActionTypes{});
  // `action` still holds its object here when it is needed: it was moved from only if a wrapper
  // was made, and then the first branch is taken. The fallback keeps an unlisted action usable
  // through the base class instead of returning null.
  return exported ? exported : std::make_shared<OtherAction>(std::move(action));
}
