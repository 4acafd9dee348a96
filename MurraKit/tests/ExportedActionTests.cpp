// The exported action model: every exported action builds the library action it names (type
// string and body as the library writes them, markers included) and comes back from the library
// as its own exported class; statuses, ids, filters, collections, entities and JSON paths
// forward equality, hash and text form to the library's values.
#include <v2/action/ActionTest.h>
#include <v2/action/ActionTypes.h>
#include <v2/ios/MurraKitActionExecutor.h>
#include <v2/action/PropertyMutatingAction.h>
#include <v2/ios/MurraKitActionStatus.h>
#include <v2/ios/MurraKitActions.h>
#include <v2/ios/MurraKitEntities.h>
#include <v2/ios/MurraKitEntityCollections.h>
#include <v2/ios/MurraKitModelJsonPath.h>
#include <v2/ios/MurraKitModelValues.h>
#include <v2/post/PostAction.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ExecutorTestSupport.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Ptr = std::shared_ptr<const MurraKitAction>;
using Posts = MurraKitMurraEntityCollectionPost;

// Returns the base pointer type, so cases of different classes fit in one table. Arguments are
// forwarded through a template, which cannot deduce a bare braced list; that is why rows using it
// spell out std::vector{...} or pass a named map, while direct constructor calls further down can
// use plain braces.
template <typename A, typename... Args>
Ptr make(Args&&... args) {
  return std::make_shared<A>(std::forward<Args>(args)...);
}

// Stands in as a post id in most rows, and as a profile id in the follower collection and the
// entity tests. Its text is part of the expected strings, as in "comment_for_post_p", so changing
// it means changing those literals too.
const MurraLocalId p("p");

// One row of the table: an exported action next to hand-written expectations for it. The
// expectations don't come from the library, so they can disagree with it.
struct ExportedCase {
  Ptr action;
  std::string type;
  // Compared as text, not as parsed JSON, so key order, spacing and explicit nulls all count.
  std::string body;
  // Checked twice: against the library's isPersistable() and against whether the exported class
  // derives from MurraKitPersistableAction. The two must agree.
  bool persistable;
  std::string entityId;  // empty when not property-mutating
};

// Builds new actions on each call. Actions constructed without an id get a fresh one, so a case
// from one call never equals its counterpart from another; compare only within one returned
// vector. An action type added to the library's AppActionTypes needs a row here, or
// NoActionOfTheLibraryFallsToTheCatchAll fails.
std::vector<ExportedCase> allExportedCases() {
  // A single entry, appearing in the bodies as {"image":"f"}: the key is kept and the id is
  // written as its bare value.
  const std::map<std::string, MurraLocalId> files{{"image", MurraLocalId("f")}};
  // Goes in as the action's own id, to exercise the constructor that accepts one. The expected
  // body of that row doesn't mention it: the id travels beside the body, not inside it.
  const MurraLocalId given("given");
  // Row order doesn't matter. In collection rows the type string ends with the collection's key,
  // so "post_action_get_collection_" plus "post_recent" gives the full type. An optional left out
  // is still written: nb_comments is null for the remote id row and 3 for the local id row. Each
  // row with an entity id is also persistable, but not the other way round: archiving a post is
  // persistable and has an empty entity id.
  return {
      {make<MurraKitActionPostActionArchive>(p), "post_action_archive", R"({"post_id":"p"})", true, ""},
      {make<MurraKitActionPostActionLike>(p), "post_action_like", R"({"post_id":"p"})", true, "p"},
      {make<MurraKitActionPostActionUnlike>(p), "post_action_unlike", R"({"post_id":"p"})", true, "p"},
      {make<MurraKitActionPostActionBookmark>(p), "post_action_bookmark", R"({"post_id":"p"})", true, "p"},
      {make<MurraKitActionPostActionUnBookmark>(p), "post_action_unbookmark", R"({"post_id":"p"})", true, "p"},
      {make<MurraKitActionPostActionUpdateStatus>(p, "private"), "post_action_update_status",
       R"({"post_id":"p","status":"private"})", true, "p"},
      {make<MurraKitActionPostActionReportPost>(p, "spam", "why"), "post_action_report",
       R"({"post_id":"p","reason_type":"spam","details":"why"})", false, ""},
      {make<MurraKitActionPostActionGetPostForRemoteId>(MurraKitMurraRemoteId("r")),
       "post_action_get_post_for_remote_id", R"({"remote_post_id":"r","nb_comments":null})", false, ""},
      {make<MurraKitActionPostActionGetPostForLocalId>(p, 3), "post_action_get_post_for_local_id",
       R"({"local_post_id":"p","nb_comments":3})", false, ""},
      {make<MurraKitActionPostActionGetCollection>(MurraKitMurraEntityCollectionPostRecent::shared(), 20, false),
       "post_action_get_collection_post_recent",
       R"({"collection_key":"post_recent","size":20,"append":false,"nb_comments":null})", false, ""},
      {make<MurraKitActionCommentActionGetCollection>(given, MurraKitMurraEntityCollectionCommentForPost(p), 10, true),
       "comment_action_get_collection_comment_for_post_p",
       R"({"collection_key":"comment_for_post_p","size":10,"append":true})", false, ""},
      {make<MurraKitActionCommentActionCreate>(MurraLocalId("c"), p, "hi", std::vector{MurraLocalId("t")},
                                               std::nullopt),
       "comment_action_create",
       R"({"generated_comment_id":"c","post_id":"p","text":"hi","parent_comment_id":null,"tagged_profile_ids":["t"]})",
       true, ""},
      {make<MurraKitActionCommentActionUpdate>(MurraLocalId("c"), "new", std::vector<MurraLocalId>{}),
       "comment_action_update", R"({"comment_id":"c","text":"new","tagged_profile_ids":[]})", true, "c"},
      {make<MurraKitActionCommentActionDelete>(MurraLocalId("c"), p), "comment_action_delete",
       R"({"comment_id":"c","post_id":"p"})", false, ""},
      {make<MurraKitActionCommentActionLike>(MurraLocalId("c")), "comment_action_like", R"({"comment_id":"c"})", true,
       "c"},
      {make<MurraKitActionCommentActionUnlike>(MurraLocalId("c")), "comment_action_unlike", R"({"comment_id":"c"})",
       true, "c"},
      {make<MurraKitActionCommentActionReport>(MurraLocalId("c"), "spam", "why"), "comment_action_report",
       R"({"comment_id":"c","reason_type":"spam","details":"why"})", false, ""},
      {make<MurraKitActionProfileActionDeleteMyProfile>(), "profile_action_delete_my_profile", "{}", false, ""},
      {make<MurraKitActionProfileActionUpdateMyProfile>("ann", "Ann", std::nullopt, "bio", "fr"),
       "profile_action_update_my_profile",
       R"({"username":"ann","display_name":"Ann","picture_remote_file_entry_id":null,"biography":"bio","preferred_language":"fr"})",
       false, ""},
      {make<MurraKitActionProfileActionReport>(MurraLocalId("u"), "spam", "why"), "profile_action_report",
       R"({"profile_id":"u","reason_type":"spam","details":"why"})", false, ""},
      {make<MurraKitActionProfileActionFollow>(MurraLocalId("u")), "profile_action_follow", R"({"profile_id":"u"})",
       false, ""},
      {make<MurraKitActionProfileActionUnfollow>(MurraLocalId("u")), "profile_action_unfollow", R"({"profile_id":"u"})",
       false, ""},
      {make<MurraKitActionProfileActionGetProfileForLocalId>(MurraLocalId("u")),
       "profile_action_get_profile_for_local_id", R"({"local_profile_id":"u"})", false, ""},
      {make<MurraKitActionProfileActionGetProfileForRemoteId>(MurraKitMurraRemoteId("r")),
       "profile_action_get_profile_for_local_id_for_remote_id", R"({"remote_profile_id":"r"})", false, ""},
      {make<MurraKitActionProfileActionGetCollection>(MurraKitMurraEntityCollectionProfileTop::shared(), 5, false),
       "profile_action_get_collection_profile_top", R"({"collection_key":"profile_top","size":5,"append":false})",
       false, ""},
      {make<MurraKitActionProjectActionArchive>(MurraLocalId("j")), "project_action_archive", R"({"project_id":"j"})",
       true, ""},
      {make<MurraKitActionProjectActionCreate>("{}", "drawing", MurraLocalId("j"), files), "project_action_create",
       R"({"data":"{}","type":"drawing","project_id":"j","remote_file_entry_ids":{"image":"f"}})", true, ""},
      {make<MurraKitActionProjectActionCreateFromPost>(p, MurraLocalId("j"), files), "project_action_create_from_post",
       R"({"post_id":"p","generated_project_id":"j","remote_file_entry_ids":{"image":"f"}})", false, ""},
      {make<MurraKitActionProjectActionCreateFromMlResult>(MurraKitMurraRemoteId("m"), "{}", "drawing",
                                                           MurraLocalId("j")),
       "project_action_create_from_ml_result",
       R"({"ml_result_id":"m","data":"{}","type":"drawing","generated_project_id":"j"})", false, ""},
      {make<MurraKitActionProjectActionUpdate>(MurraLocalId("j"), "{\"a\":1}", files), "project_action_update",
       R"({"project_id":"j","data":"{\"a\":1}","remote_file_entry_ids":{"image":"f"}})", true, "j"},
      {make<MurraKitActionProjectActionPublish>(MurraLocalId("j"), p), "project_action_publish",
       R"({"project_id":"j","generated_post_id":"p"})", true, ""},
      {make<MurraKitActionProjectActionGetCollection>(MurraKitMurraEntityCollectionProjectMyProjects::shared(), 30,
                                                      true),
       "project_action_get_collection_project_my_projects",
       R"({"collection_key":"project_my_projects","size":30,"append":true})", false, ""},
      {make<MurraKitActionProjectActionGetProject>(MurraLocalId("j")), "project_action_get_project",
       R"({"project_id":"j"})", false, ""},
      {make<MurraKitActionActivitiesActionGetCollection>(MurraKitMurraEntityCollectionActivityMyActivities::shared(),
                                                         15, false),
       "activity_action_get_collection_activity_my_activities",
       R"({"collection_key":"activity_my_activities","size":15,"append":false})", false, ""},
      {make<MurraKitActionActivitiesActionMarkAsRead>(MurraLocalId("a")), "activity_action_mark_as_read",
       R"({"activity_id":"a"})", true, ""},
      {make<MurraKitActionFeedback>("rate", "5", "1.0", 42), "feedback_action",
       R"({"event_type":"rate","value":"5","app_version":"1.0","local_ts_millis":42})", false, ""},
      {make<MurraKitActionCollectGarbageRemoteFiles>(), "remote_files_action_collect_garbage", "{}", false, ""},
      {make<MurraKitActionSendDiskUsageReport>(), "send_disk_usage_report_action", "{}", false, ""},
  };
}

// Compares the exported action with the library action it holds, then converts that library action
// back. It would not notice both sides carrying the same wrong argument; the next test covers that
// with literals.
TEST(ExportedActions, EachBuildsTheLibraryActionItNamesAndComesBackAsItself) {
  for (const ExportedCase& c : allExportedCases()) {
    // The checks sit in a loop, so a failure's line number alone would not tell which action
    // broke.
    SCOPED_TRACE(c.action->description());
    // The exported answers are the library action's own.
    const auto& lib = *c.action->action();
    EXPECT_EQ(c.action->getSerializedType(), lib.getSerializedType());
    // The library returns a JSON value and the exported class returns text. dump() without an
    // indent writes one line with no spaces, the same form as the bodies in the table.
    EXPECT_EQ(c.action->toSerializedJson(), lib.toSerializedJson().dump());
    EXPECT_EQ(c.action->id().localId(), lib.id());
    EXPECT_EQ(lib.isPersistable(), c.persistable);
    // The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the class
    // relationship can be compared with the flag as a plain bool.
    EXPECT_EQ(dynamic_cast<const MurraKitPersistableAction*>(c.action.get()) != nullptr, c.persistable);
    const auto* mutating = dynamic_cast<const MurraKitPropertyMutatingAction*>(c.action.get());
    // An empty entityId doubles as "not property-mutating", so a mutating action over an empty id
    // cannot be expressed in this table.
    EXPECT_EQ(mutating != nullptr, !c.entityId.empty());
    // EXPECT_EQ records a failure and carries on, so without this guard a class that isn't
    // property-mutating would be dereferenced as null.
    if (mutating) {
      EXPECT_EQ(mutating->getEntityId(), c.entityId);
      EXPECT_EQ(mutating->getPropertyKey(), lib.asPropertyMutating()->getPropertyKey());
    }

    // Round trip: the library's action back as the same exported class, equal to the original.
    const Ptr back = MurraKitAction::from(c.action->action());
    // ASSERT rather than EXPECT because the next lines dereference back. A null ends the whole
    // test, leaving later cases unchecked.
    ASSERT_NE(back, nullptr);
    // The dereference matters: typeid of a polymorphic object gives its dynamic class, whereas
    // typeid of the two pointers would be the same type for any pair of actions.
    EXPECT_EQ(typeid(*back), typeid(*c.action));
    EXPECT_TRUE(back->isEqual(*c.action));
    // Equal actions must hash alike, or hashed containers would treat the round-tripped action as
    // a different one.
    EXPECT_EQ(back->hash(), c.action->hash());
  }
}

// Type strings and bodies pinned as the service and the store read them: a swapped argument in
// an exported initialiser shows here even though the library's own tests pass.
TEST(ExportedActions, TypeStringsAndBodiesAreThoseTheServiceReads) {
  // Neighbouring arguments of the same kind have different values so that a swap shows: "ann" and
  // "Ann" for the two names, "spam" and "why" for reason and details. Keep that when adding rows.
  for (const ExportedCase& c : allExportedCases()) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.action->getSerializedType(), c.type);
    EXPECT_EQ(c.action->toSerializedJson(), c.body);
  }
}

// One library action class: some case builds it, and it comes back as the exported class that
// built it, never as the catch-all class kept for actions with no exported class of their own.
template <class Lib>
void expectExportedAsItsOwnClass(const std::vector<ExportedCase>& cases, const std::type_info& catchAll) {
  // The same lines run for each library type, so the trace is what tells which type failed. The
  // name's spelling depends on the compiler.
  SCOPED_TRACE(typeid(Lib).name());
  // Counts the matching rows. Without it a library type with no row would skip the loop body every
  // time and pass unnoticed.
  int built = 0;
  for (const ExportedCase& c : cases) {
    // An exact match on the dynamic class: a row whose library action merely derives from Lib is
    // skipped.
    if (typeid(*c.action->action()) != typeid(Lib)) continue;
    ++built;
    const Ptr back = MurraKitAction::from(c.action->action());
    // Returns from this helper only, so the caller goes on to the next library type. ASSERT macros
    // need a function returning void, which is why the helper returns nothing.
    ASSERT_NE(back, nullptr);
    // Needed beside the next check: if a row were itself built as the catch-all class, the round
    // trip would match its own class and only this line would fail.
    EXPECT_NE(typeid(*back), catchAll);
    EXPECT_EQ(typeid(*back), typeid(*c.action));
  }
  EXPECT_GT(built, 0) << "no case builds this library action, so nothing shows how it is exported";
}

TEST(ExportedActions, NoActionOfTheLibraryFallsToTheCatchAll) {
  // The test action Wait has no exported class, so converting it yields the catch-all. Its class
  // is learned from this result instead of being named here.
  const Ptr unexported = MurraKitAction::from(std::make_shared<murra::v2::action::ActionTest::Wait>(10, true));
  // The type_info lives until the program ends, so this reference doesn't depend on the object it
  // was read from.
  const std::type_info& catchAll = typeid(*unexported);
  const std::vector<ExportedCase> cases = allExportedCases();
  // The argument is only there so that the compiler can deduce Lib... from its type; its value is
  // unused. The comma fold then runs the check once per library type, in list order, so a type
  // added to the list is covered without touching this test.
  [&]<class... Lib>(murra::v2::action::ActionTypeList<Lib...>) {
    (expectExportedAsItsOwnClass<Lib>(cases, catchAll), ...);
  }(murra::v2::action::AppActionTypes{});
}

// Both likes have the same class and the same post, so only their ids can set them apart. The last
// check turns this round: an Unlike is given a's id and post, leaving the class as the only
// difference.
TEST(ExportedActions, ActionsBuiltSeparatelyAreDifferentActions) {
  const MurraKitActionPostActionLike a(p);
  const MurraKitActionPostActionLike b(p);
  EXPECT_FALSE(a.isEqual(b));
  EXPECT_NE(a.id(), b.id());
  // A fresh id is an upper-case UUID.
  EXPECT_EQ(a.id().value_().size(), 36u);
  // find_first_of looks for any one of these characters, not for the substring, so npos means no
  // lower-case hex letter occurs. The 36 characters checked above are 32 hex digits and 4 dashes.
  EXPECT_EQ(a.id().value_().find_first_of("abcdef"), std::string::npos);
  // Different classes over the same fields and id are never equal.
  EXPECT_FALSE(MurraKitAction::from(a.action())
                   ->isEqual(*MurraKitAction::from(
                       std::make_shared<murra::v2::action::PostAction::Unlike>(a.id().localId(), p.localId()))));
}

TEST(ExportedActions, GetCollectionKeepsAGivenIdAndCopies) {
  const MurraLocalId id("fixed");
  const MurraKitActionProfileActionGetCollection fetch(id, MurraKitMurraEntityCollectionProfileFollowers(p), 10, true);
  EXPECT_EQ(fetch.id(), id);
  // Passing the same id is what makes the copy equal, since equality includes the id. The copy
  // after it keeps the id but changes the collection and must differ, so the id alone is not
  // enough either.
  const auto copy = fetch.doCopyId(id, MurraKitMurraEntityCollectionProfileFollowers(p), 10, true);
  EXPECT_TRUE(copy.isEqual(fetch));
  EXPECT_FALSE(fetch.doCopyId(id, MurraKitMurraEntityCollectionProfileTop::shared(), 10, true).isEqual(fetch));

  // The collection getter gives the exported kind back.
  const auto collection = fetch.profileCollection();
  // Has to come before the static_cast below, which does no checking and would be undefined on
  // another collection class.
  ASSERT_NE(dynamic_cast<const MurraKitMurraEntityCollectionProfileFollowers*>(collection.get()), nullptr);
  EXPECT_EQ(static_cast<const MurraKitMurraEntityCollectionProfileFollowers&>(*collection).profileId(), p);
  EXPECT_EQ(fetch.size(), 10);
  EXPECT_TRUE(fetch.append());
}

TEST(ExportedActions, GettersGiveTheFieldsBack) {
  // Two tagged profiles rather than one, so the getter check also covers their order.
  const MurraKitActionCommentActionCreate reply(MurraLocalId("c"), p, "hi", {MurraLocalId("t1"), MurraLocalId("t2")},
                                                MurraLocalId("parent"));
  EXPECT_EQ(reply.parentCommentId(), MurraLocalId("parent"));
  EXPECT_EQ(reply.taggedProfileIds(), (std::vector{MurraLocalId("t1"), MurraLocalId("t2")}));
  const MurraKitActionPostActionGetPostForRemoteId withoutCount(MurraKitMurraRemoteId("r"));
  EXPECT_EQ(withoutCount.nbComments(), std::nullopt);
  // An explicit 0 must come back as 0 and not as "no count", so the presence of the value has to
  // be tested, not its truth.
  EXPECT_EQ(MurraKitActionPostActionGetPostForRemoteId(MurraKitMurraRemoteId("r"), 0).nbComments(), 0);
  const MurraKitActionProjectActionUpdate update(MurraLocalId("j"), "{}", {{"image", MurraLocalId("f")}});
  // at() throws on a missing key, which the test framework reports as a failure; operator[] would
  // not work on a const map.
  EXPECT_EQ(update.remoteFileEntryIds().at("image"), MurraLocalId("f"));
}

TEST(ExportedActions, ALibraryActionWithoutExportedClassStillCrosses) {
  auto wait = std::make_shared<murra::v2::action::ActionTest::Wait>(10, true);
  const Ptr exported = MurraKitAction::from(wait);
  ASSERT_NE(exported, nullptr);
  // Compares pointers: the exported wrapper holds the very object it was given, not a copy.
  EXPECT_EQ(exported->action(), wait);
  EXPECT_EQ(dynamic_cast<const MurraKitPersistableAction*>(exported.get()), nullptr);
  // Null in gives null out, so callers can convert an optional action without testing it first.
  EXPECT_EQ(MurraKitAction::from(nullptr), nullptr);
}

// Compares addresses, not values: both accessors have to return the one shared object.
TEST(ExportedActions, NamespaceObjectsAreSingletons) {
  EXPECT_EQ(&MurraKitActionPostAction::shared(), &MurraKitActionPostAction::postAction());
  EXPECT_EQ(&MurraKitActionCommentAction::shared(), &MurraKitActionCommentAction::commentAction());
  EXPECT_EQ(&MurraKitActionProjectAction::shared(), &MurraKitActionProjectAction::projectAction());
  EXPECT_EQ(&MurraKitActionActivitiesAction::shared(), &MurraKitActionActivitiesAction::activitiesAction());
}

// ---- the executor ---------------------------------------------------------------------------

TEST(ExportedExecutor, RunsTheExportedActionAndReportsThroughTheExportedClasses) {
  murra::v2::action::test::ExecutorHarness h;
  // Comes before the wrapper is built because the wrapper takes the raw pointer that h.executor
  // holds at that moment. Its deleter does nothing, so destroying the wrapper leaves the harness's
  // executor alive.
  h.restart();
  // The harness owns the executor; the wrapper only borrows it here.
  MurraKitActionExecutor executor(std::shared_ptr<murra::v2::action::ActionExecutor>(h.executor.get(), [](auto*) {}));
  // Kept in a variable for the whole test because its id is the key to everything below: the
  // stored row, the status lookups and the job to finish.
  const MurraKitActionProjectActionUpdate update(MurraLocalId("j"), "{}", {});

  executor.executeAction(update);
  // The test drives the loop by hand, so the work started by executeAction has to be run here
  // before the stored rows are read.
  h.loop.runUntilIdle();
  // Stored under the exported action's own id, type and body, so a restart replays that very action.
  const auto rows = h.db->actionQueries().selectAll().executeAsList();
  // Stops the test if the count is wrong, since rows[0] would be out of range on an empty result.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].action_id, update.id().value_());
  EXPECT_EQ(rows[0].action_type, update.getSerializedType());
  EXPECT_EQ(rows[0].action_json_body, update.toSerializedJson());

  const auto pending = executor.observePendingActions().value();
  ASSERT_EQ(pending.size(), 1u);
  const Ptr back = MurraKitAction::from(pending[0]);
  ASSERT_NE(dynamic_cast<const MurraKitActionProjectActionUpdate*>(back.get()), nullptr);
  EXPECT_TRUE(back->isEqual(update));
  // The statuses without data are shared objects, so from() can be checked by address. The status
  // stays at executing because the job ends only when the test says so.
  EXPECT_EQ(MurraActionStatus::from(executor.observeStatusAction(update).value()).get(),
            &MurraActionStatusExecuting::shared());

  // Ends the job by hand, addressed by the action's id. The loop must run again before the outcome
  // becomes visible in the status and the pending list.
  h.jobs->finish(update.id().value_(), murra::v2::action::ActionStatusSucceeded{});
  h.loop.runUntilIdle();
  EXPECT_EQ(MurraActionStatus::from(executor.observeStatusAction(update).value()).get(),
            &MurraActionStatusSucceeded::shared());
  EXPECT_TRUE(executor.observePendingActions().value().empty());
  // Success also removes the stored row, so a later restart has nothing left to replay.
  EXPECT_TRUE(h.storedIds().empty());
}

// ---- statuses ------------------------------------------------------------------------------

TEST(ExportedStatuses, KindsCrossBothWaysAndFailuresCompareByError) {
  namespace a = murra::v2::action;
  // Two separate error objects with the same text. ActionError holds a shared pointer, and
  // failures are compared by which object it points to, so these two count as different.
  const a::ActionError boom = std::make_shared<a::MessageError>("boom");
  const a::ActionError other = std::make_shared<a::MessageError>("boom");

  EXPECT_EQ(MurraActionStatus::from(a::ActionStatusIdle{}).get(), &MurraActionStatusIdle::shared());
  EXPECT_EQ(MurraActionStatus::from(a::ActionStatusExecuting{}).get(), &MurraActionStatusExecuting::shared());
  EXPECT_EQ(MurraActionStatus::from(a::ActionStatusSucceeded{}).get(), &MurraActionStatusSucceeded::shared());
  const auto failed = MurraActionStatus::from(a::ActionStatusFailed{boom});
  ASSERT_NE(dynamic_cast<const MurraActionStatusFailed*>(failed.get()), nullptr);
  EXPECT_EQ(static_cast<const MurraActionStatusFailed&>(*failed).error(), boom);

  EXPECT_TRUE(failed->isEqual(MurraActionStatusFailed(boom)));
  EXPECT_FALSE(failed->isEqual(MurraActionStatusFailed(other)));  // same message, another error
  EXPECT_EQ(failed->hash(), MurraActionStatusFailed(boom).hash());
  // Replacing the error of an unequal failure with boom makes it equal, which shows that the error
  // is all that separates two failures.
  EXPECT_TRUE(MurraActionStatusFailed(other).doCopyError(boom).isEqual(*failed));
  EXPECT_FALSE(MurraActionStatusIdle::shared().isEqual(MurraActionStatusSucceeded::shared()));
  EXPECT_EQ(failed->description(), "Failed(error=boom)");
  EXPECT_EQ(MurraActionStatusExecuting::murraActionStatusExecuting().description(), "Executing");
}

// ---- ids, state, filters -------------------------------------------------------------------

TEST(ExportedModelValues, IdsForwardToTheLibrarysIds) {
  const MurraLocalId local("a");
  const murra::v2::models::LocalId& lib = local;  // the same value, no conversion step for the app
  EXPECT_EQ(lib.value, "a");
  EXPECT_EQ(local.description(), "LocalId(value=a)");
  EXPECT_EQ(local.doCopyValue("b"), MurraLocalId("b"));
  EXPECT_EQ(MurraLocalId::companion().INVALID().value_(), "invalid_local_id");
  EXPECT_EQ(MurraKitMurraRemoteId::companion().INVALID().value_(), "invalid_remote_id");
  // Binding the temporary to a const reference extends its life to the end of the scope, so the
  // read on the next line is valid.
  const MurraKitMurraEntityId& either = MurraKitMurraRemoteId("r");
  EXPECT_EQ(either.value_(), "r");
  EXPECT_EQ(MurraKitMurraRemoteId("r").hash(), MurraKitMurraRemoteId("r").hash());
}

TEST(ExportedModelValues, StateAndStatus) {
  // Compares whole vectors, so the order of values() is pinned as well as its members.
  EXPECT_EQ(MurraKitStateStatus::values(), (std::vector{MurraKitStateStatus::synced(), MurraKitStateStatus::toSync(),
                                                        MurraKitStateStatus::syncing()}));
  EXPECT_EQ(MurraKitStateStatus::toSync().name(), "TO_SYNC");
  const MurraKitState<std::vector<MurraLocalId>> state({MurraLocalId("a")}, MurraKitStateStatus::syncing());
  EXPECT_EQ(state.description(), "State(data=[LocalId(value=a)], status=SYNCING)");
  // The data is the same and only the status differs, so equality has to look at both.
  EXPECT_FALSE(state.isEqual(state.doCopyData(state.data(), MurraKitStateStatus::synced())));
}

TEST(ExportedModelValues, FiltersAndSearch) {
  EXPECT_TRUE(MurraAuthorFilterMe::shared().isEqual(*MurraAuthorFilter::from(murra::v2::models::AuthorFilter::Me{})));
  EXPECT_FALSE(MurraAuthorFilterMe::me().isEqual(MurraAuthorFilterNotMe::notMe()));
  EXPECT_EQ(MurraAuthorFilterProfile(p).doCopyProfileId(MurraLocalId("q")).profileId(), MurraLocalId("q"));
  // The two numbers differ, so an initialiser that mixed up the day count and the start time would
  // return 7 here.
  EXPECT_EQ(MurraDateFilterLastDaysFrom(7, 1000).fromUnixTimestampSeconds(), 1000);
  EXPECT_TRUE(MurraDateFilterAllTime::allTime().isEqual(MurraDateFilterAllTime::shared()));
  // The library's checks reach the app unchanged.
  EXPECT_THROW(MurraDateFilterLastDays(0), std::invalid_argument);
  const MurraKitMurraSearchQuery query("cat");
  EXPECT_EQ(query.dataTypeFilter(), std::nullopt);
  EXPECT_TRUE(query.doCopyInput("cat", "drawing").isEqual(MurraKitMurraSearchQuery("cat", "drawing")));
}

// ---- collections ---------------------------------------------------------------------------

TEST(ExportedCollections, KindsCrossBothWays) {
  // Pairs of the same class, with and without parameters, show that optional parameters survive
  // the crossing. Later checks read this list by index (0, 2 and 3), so add new entries at the
  // end.
  const std::vector<std::shared_ptr<const Posts>> posts = {
      std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(),
      std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(MurraDateFilterLastDays(3)),
      std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>(),
      std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>("drawing", &MurraAuthorFilterNotMe::shared()),
      std::make_shared<MurraKitMurraEntityCollectionPostQuery>(MurraKitMurraSearchQuery("cat")),
      std::make_shared<MurraKitMurraEntityCollectionPostCustomList>(
          MurraLocalId("l"), std::vector{MurraKitMurraRemoteId("r1"), MurraKitMurraRemoteId("r2")}),
  };
  for (const auto& c : posts) {
    SCOPED_TRACE(c->description());
    const auto back = Posts::from(c->group());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(typeid(*back), typeid(*c));
    EXPECT_TRUE(back->isEqual(*c));
    EXPECT_EQ(back->hash(), c->hash());
  }
  // Parameters read back as exported values.
  const auto& bookmarked = static_cast<const MurraKitMurraEntityCollectionPostBookmarked&>(*posts[3]);
  EXPECT_EQ(bookmarked.dataTypeFilter(), "drawing");
  ASSERT_NE(bookmarked.authorFilter(), nullptr);
  EXPECT_TRUE(bookmarked.authorFilter()->isEqual(MurraAuthorFilterNotMe::shared()));
  // An author filter left out reads back as null, while a date filter left out reads back as the
  // all-time filter, as the next check shows. Callers need a null test for the first.
  EXPECT_EQ(static_cast<const MurraKitMurraEntityCollectionPostBookmarked&>(*posts[2]).authorFilter(), nullptr);
  EXPECT_TRUE(static_cast<const MurraKitMurraEntityCollectionPostMostLiked&>(*posts[0]).dateFilter()->isEqual(
      MurraDateFilterAllTime::shared()));

  EXPECT_EQ(MurraKitMurraEntityCollectionCommentForPost(p).description(), "ForPost(postId=LocalId(value=p))");
  EXPECT_EQ(&MurraKitMurraEntityCollectionPostForYou::forYou(), &MurraKitMurraEntityCollectionPostForYou::shared());
  // Both hold the same post id, so only the class can make them unequal.
  EXPECT_FALSE(MurraKitMurraEntityCollectionPostMightLike(p).isEqual(MurraKitMurraEntityCollectionPostPostPlay(p)));
  EXPECT_EQ(MurraKitMurraEntityCollectionProfileQuery("ann").doCopyQuery("bob").query(), "bob");
}

// ---- entities ------------------------------------------------------------------------------

TEST(ExportedEntities, ForwardToTheLibrarysEntities) {
  const MurraKitMurraProject project(MurraLocalId("j"), MurraKitMurraRemoteId("r"), "drawing", "{}",
                                     {{"image", MurraLocalId("f")}}, 1, 2, "ready", std::nullopt);
  // The expected text is the library's own for the same entity, so this test need not change when
  // the library's format does.
  EXPECT_EQ(project.description(), murra::v2::models::toString(project.entity()));
  EXPECT_EQ(project.remoteFileEntryIds().at("image"), MurraLocalId("f"));
  // All arguments repeat the original's except the file map, which is empty, so equality must
  // include the map.
  EXPECT_FALSE(project.isEqual(project.doCopyProjectId(MurraLocalId("j"), MurraKitMurraRemoteId("r"), "drawing", "{}",
                                                       {}, 1, 2, "ready", std::nullopt)));
  EXPECT_EQ(MurraKitMurraProject::companion().STATUS_ARCHIVED(), "removed");

  const auto post = MurraKitMurraPost::companion().defaultPostId(p, MurraLocalId("me"));
  EXPECT_EQ(post.postId(), p);
  EXPECT_EQ(post.authorProfileId(), MurraLocalId("me"));
  EXPECT_EQ(MurraKitMurraPostCompanion::shared().STATUS_REMOVED_BY_AUTHOR(), "removed_by_user");
  EXPECT_EQ(MurraKitMurraProfile::companion().MY_PROFILE_LOCAL_ID().value_(), "my_profile_id");
  EXPECT_EQ(MurraKitMurraProfileCompanion::shared().defaultId(p).profileId(), p);
  // The first argument is the comment's id and the second its author; different values make a swap
  // visible.
  EXPECT_EQ(MurraKitMurraComment::companion().defaultCommentId(MurraLocalId("c"), p).authorProfileId(), p);

  // Only one of the three optional ids is set, between two empty ones, so an initialiser that
  // shifted them would be caught by the getter below.
  const MurraKitMurraActivity activity(MurraLocalId("a"), p, "like", false, std::nullopt, MurraLocalId("c"),
                                       std::nullopt, 5);
  EXPECT_EQ(activity.relatedCommentId(), MurraLocalId("c"));
  EXPECT_EQ(activity.hash(), MurraKitMurraActivity(activity.entity()).hash());
}

// ---- JSON paths ----------------------------------------------------------------------------

TEST(ExportedJsonPath, BuildsReadsAndWritesThroughTheLibrary) {
  // The block gets the root builder and returns the finished chain. The path below is built from
  // nested nodes instead, and the two must be equal and hash alike.
  const MurraKitJsonPathRoot built = MurraKitJsonPath::jsonPath().pathBlock(
      [](MurraKitJsonPathRootBuilder& b) { return b.objKey("files").valueKey("image"); });
  const MurraKitJsonPathRoot stepped(MurraKitJsonPathObject("files", MurraKitJsonPathValue("image")));
  EXPECT_TRUE(built.isEqual(stepped));
  EXPECT_EQ(built.hash(), stepped.hash());
  EXPECT_EQ(built.description(), "$.files.image");
  EXPECT_EQ(built.next()->description(), "Object(key=files, next=Value(key=image))");

  EXPECT_EQ(built.getValueJsonObject(R"({"files":{"image":"r1"}})"), "r1");
  // A key missing at the end of the path is a normal "no value" and not an error; only unparsable
  // text throws in the reading checks here.
  EXPECT_EQ(built.getValueJsonObject(R"({"files":{}})"), std::nullopt);
  // Only the value at the path changes, from r1 to r2. The neighbours a and b keep their values
  // and the key order stays as it was, because the result is compared as text.
  EXPECT_EQ(built.addValueValue("r2", R"({"a":1,"files":{"image":"r1","b":2}})"),
            R"({"a":1,"files":{"image":"r2","b":2}})");
  // Text that is no JSON document is refused with a clear error, not a crash.
  EXPECT_THROW(built.getValueJsonObject("{not json"), std::invalid_argument);
  // This document parses, but "files" is the number 5, so the path cannot go through it. That
  // raises the library's own path error, a different type from the one expected for malformed
  // text.
  EXPECT_THROW(built.addValueValue("x", R"({"files":5})"), murra::v2::json_path::JsonPathError);
}

}  // namespace
