// The action families: type strings, bodies (member order included), the persistable and
// property-mutating markers with their entity ids and keys, value equality, text forms, and the
// decoders of the stored project and status actions.
#include "LocalIdSupport.h"

#include <v2/action/MaintenanceActions.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/Feedback.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/profile/ProfileAction.h>
#include <v2/project/ProjectAction.h>

#include <Platform/Core/Json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace murra::v2::action {
namespace {

using models::LocalId;
using models::RemoteId;
using C = models::MurraEntityCollection;

// One row of the expectation table: an action as callers build it, next to what its serialized
// type, body and markers must be. The tests loop over these rows, so a new action is covered by
// adding a row.
struct FamilyCase {
  ActionPtr action;
  std::string type;
  std::string body;  // compact JSON, in member order
  // Independent of the two fields below: archiving a post is persistable without mutating a
  // property. In the table the reverse does not occur, as the rows with a property key are
  // persistable too.
  bool persistable;
  std::string entityId;  // empty when not property-mutating
  // Decides whether the action must be property-mutating: when this is empty, asPropertyMutating()
  // has to return null. Like and Unlike of post "p" share both the entity id and
  // "is_liked_property", so the pair identifies the property and not the direction of the change.
  std::string propertyKey;
};

// Builds new actions at each call, so the generated ids differ between calls and cannot appear in
// the table. For collection fetches the expected type is a fixed prefix plus the collection key:
// "comment_action_get_collection_" and "comment_for_post_p" for the comments of post "p". Optional
// members that are unset are expected as null and not left out, as with "nb_comments":null.
std::vector<FamilyCase> allFamilyCases() {
  // Listed with "thumbnail" first on purpose of order: the expected body of ProjectAction::Create
  // has "image" first, so the entries must come out sorted by key and not in insertion order.
  const ProjectAction::RemoteFileEntryIds files{{"thumbnail", L("f1")}, {"image", L("f2")}};
  return {
      // posts
      {std::make_shared<PostAction::Archive>(L("p")), "post_action_archive", R"({"post_id":"p"})", true, "", ""},
      {std::make_shared<PostAction::Like>(L("p")), "post_action_like", R"({"post_id":"p"})", true, "p",
       "is_liked_property"},
      {std::make_shared<PostAction::Unlike>(L("p")), "post_action_unlike", R"({"post_id":"p"})", true, "p",
       "is_liked_property"},
      {std::make_shared<PostAction::Bookmark>(L("p")), "post_action_bookmark", R"({"post_id":"p"})", true, "p",
       "is_bookmarked_property"},
      {std::make_shared<PostAction::UnBookmark>(L("p")), "post_action_unbookmark", R"({"post_id":"p"})", true, "p",
       "is_bookmarked_property"},
      {std::make_shared<PostAction::UpdateStatus>(L("p"), "private"), "post_action_update_status",
       R"({"post_id":"p","status":"private"})", true, "p", "status_property"},
      {std::make_shared<PostAction::ReportPost>(L("p"), "spam", "why"), "post_action_report",
       R"({"post_id":"p","reason_type":"spam","details":"why"})", false, "", ""},
      {std::make_shared<PostAction::GetPostForRemoteId>(RemoteId{"r"}), "post_action_get_post_for_remote_id",
       R"({"remote_post_id":"r","nb_comments":null})", false, "", ""},
      {std::make_shared<PostAction::GetPostForLocalId>(L("p"), 3), "post_action_get_post_for_local_id",
       R"({"local_post_id":"p","nb_comments":3})", false, "", ""},
      {std::make_shared<PostAction::GetCollection>(C::Post::Recent{}, 20, false),
       "post_action_get_collection_post_recent",
       R"({"collection_key":"post_recent","size":20,"append":false,"nb_comments":null})", false, "", ""},
      // comments
      {std::make_shared<CommentAction::GetCollection>(C::Comment::ForPost{L("p")}, 10, true),
       "comment_action_get_collection_comment_for_post_p",
       R"({"collection_key":"comment_for_post_p","size":10,"append":true})", false, "", ""},
      {std::make_shared<CommentAction::Create>(L("c"), L("p"), "hi", std::vector<LocalId>{}, std::nullopt),
       "comment_action_create",
       R"({"generated_comment_id":"c","post_id":"p","text":"hi","parent_comment_id":null,"tagged_profile_ids":[]})",
       true, "", ""},
      {std::make_shared<CommentAction::Update>(L("c"), "new", std::vector<LocalId>{L("u1"), L("u2")}),
       "comment_action_update", R"({"comment_id":"c","text":"new","tagged_profile_ids":["u1","u2"]})", true, "c",
       "comment_text_and_tagged_profile_property"},
      {std::make_shared<CommentAction::Delete>(L("c"), L("p")), "comment_action_delete",
       R"({"comment_id":"c","post_id":"p"})", false, "", ""},
      {std::make_shared<CommentAction::Like>(L("c")), "comment_action_like", R"({"comment_id":"c"})", true, "c",
       "is_comment_liked_property"},
      {std::make_shared<CommentAction::Unlike>(L("c")), "comment_action_unlike", R"({"comment_id":"c"})", true, "c",
       "is_comment_liked_property"},
      {std::make_shared<CommentAction::Report>(L("c"), "abuse", "d"), "comment_action_report",
       R"({"comment_id":"c","reason_type":"abuse","details":"d"})", false, "", ""},
      // profiles
      {std::make_shared<ProfileAction::DeleteMyProfile>(), "profile_action_delete_my_profile", "{}", false, "", ""},
      {std::make_shared<ProfileAction::UpdateMyProfile>("u", "U", std::nullopt, "b", "fr"),
       "profile_action_update_my_profile",
       R"({"username":"u","display_name":"U","picture_remote_file_entry_id":null,"biography":"b","preferred_language":"fr"})",
       false, "", ""},
      {std::make_shared<ProfileAction::Report>(L("u"), "r", "d"), "profile_action_report",
       R"({"profile_id":"u","reason_type":"r","details":"d"})", false, "", ""},
      {std::make_shared<ProfileAction::Follow>(L("u")), "profile_action_follow", R"({"profile_id":"u"})", false, "",
       ""},
      {std::make_shared<ProfileAction::Unfollow>(L("u")), "profile_action_unfollow", R"({"profile_id":"u"})", false, "",
       ""},
      {std::make_shared<ProfileAction::GetProfileForLocalId>(L("u")), "profile_action_get_profile_for_local_id",
       R"({"local_profile_id":"u"})", false, "", ""},
      {std::make_shared<ProfileAction::GetProfileForRemoteId>(RemoteId{"r"}),
       "profile_action_get_profile_for_local_id_for_remote_id", R"({"remote_profile_id":"r"})", false, "", ""},
      {std::make_shared<ProfileAction::GetCollection>(C::Profile::Top{}, 5, false),
       "profile_action_get_collection_profile_top", R"({"collection_key":"profile_top","size":5,"append":false})",
       false, "", ""},
      // projects
      {std::make_shared<ProjectAction::Archive>(L("j")), "project_action_archive", R"({"project_id":"j"})", true, "",
       ""},
      {std::make_shared<ProjectAction::Create>("{\"a\":1}", "drawing", L("j"), files), "project_action_create",
       R"({"data":"{\"a\":1}","type":"drawing","project_id":"j","remote_file_entry_ids":{"image":"f2","thumbnail":"f1"}})",
       true, "", ""},
      {std::make_shared<ProjectAction::CreateFromPost>(L("p"), L("j"), ProjectAction::RemoteFileEntryIds{}),
       "project_action_create_from_post", R"({"post_id":"p","generated_project_id":"j","remote_file_entry_ids":{}})",
       false, "", ""},
      {std::make_shared<ProjectAction::CreateFromMlResult>(RemoteId{"m"}, "{}", "ai", L("j")),
       "project_action_create_from_ml_result",
       R"({"ml_result_id":"m","data":"{}","type":"ai","generated_project_id":"j"})", false, "", ""},
      {std::make_shared<ProjectAction::Update>(L("j"), "{}", ProjectAction::RemoteFileEntryIds{}),
       "project_action_update", R"({"project_id":"j","data":"{}","remote_file_entry_ids":{}})", true, "j",
       "data_property"},
      {std::make_shared<ProjectAction::Publish>(L("j"), L("p")), "project_action_publish",
       R"({"project_id":"j","generated_post_id":"p"})", true, "", ""},
      {std::make_shared<ProjectAction::GetCollection>(C::Project::MyProjects{}, 30, true),
       "project_action_get_collection_project_my_projects",
       R"({"collection_key":"project_my_projects","size":30,"append":true})", false, "", ""},
      {std::make_shared<ProjectAction::GetProject>(L("j")), "project_action_get_project", R"({"project_id":"j"})",
       false, "", ""},
      // activities, feedback, maintenance
      {std::make_shared<ActivitiesAction::GetCollection>(C::Activity::MyActivities{}, 15, false),
       "activity_action_get_collection_activity_my_activities",
       R"({"collection_key":"activity_my_activities","size":15,"append":false})", false, "", ""},
      {std::make_shared<ActivitiesAction::MarkAsRead>(L("a")), "activity_action_mark_as_read", R"({"activity_id":"a"})",
       true, "", ""},
      {std::make_shared<Feedback>("post_viewed", R"({"post_id":"p"})", "1.2", 9007199254740993LL), "feedback_action",
       R"({"event_type":"post_viewed","value":"{\"post_id\":\"p\"}","app_version":"1.2","local_ts_millis":9007199254740993})",
       false, "", ""},
      {std::make_shared<CollectGarbageRemoteFiles>(), "remote_files_action_collect_garbage", "{}", false, "", ""},
      {std::make_shared<SendDiskUsageReport>(), "send_disk_usage_report_action", "{}", false, "", ""},
  };
}

// Checks the table row by row against the live actions. Most checks are EXPECT, so one run can
// report several mismatches of the same action.
TEST(ActionFamilies, TypeBodyMarkersEntityAndKey) {
  for (const auto& c : allFamilyCases()) {
    // Adds the action's text to failures inside this iteration; without it a failed comparison
    // would not tell which row it came from.
    SCOPED_TRACE(c.action->toString());
    EXPECT_EQ(c.action->getSerializedType(), c.type);
    // Compares the dumped text and not a parsed tree, so member order and number spelling count.
    // The feedback row uses 9007199254740993, which is 2^53 + 1: passed through a double it would
    // come out as 9007199254740992 and fail here.
    EXPECT_EQ(c.action->toSerializedJson().dump(), c.body);
    EXPECT_EQ(c.action->isPersistable(), c.persistable);
    const auto* mutating = c.action->asPropertyMutating();
    // Both sides are booleans: a pointer is required exactly when the row names a property key. As
    // an ASSERT it leaves the test at the first mismatch, so the rows after it are not checked.
    ASSERT_EQ(mutating != nullptr, !c.propertyKey.empty());
    // Still needed after the assertion, which also passes when the pointer is null and the row has
    // no key.
    if (mutating) {
      EXPECT_EQ(mutating->getEntityId(), c.entityId);
      EXPECT_EQ(mutating->getPropertyKey(), c.propertyKey);
    }
    // A fresh upper-case UUID of its own, never part of the body.
    EXPECT_EQ(c.action->id().value.size(), 36u);
    // The 36 characters are 32 hexadecimal digits and 4 hyphens; a single lower-case a to f is
    // enough to fail.
    EXPECT_EQ(c.action->id().value.find_first_of("abcdef"), std::string::npos);
  }
}

// Counts the rows flagged persistable. It reads the flags of the table, which the test above ties
// to isPersistable(), so the two tests work together.
TEST(ActionFamilies, PersistableSetIsExactlyTheFifteenStoredTypes) {
  std::vector<std::string> persistable;
  for (const auto& c : allFamilyCases()) {
    if (c.persistable) persistable.push_back(c.type);
  }
  // Made up of 6 post, 4 comment and 4 project actions and 1 activity action. Making another
  // listed action persistable, or adding such a row, means changing this number as well.
  EXPECT_EQ(persistable.size(), 15u);
}

// Pins down that equality takes in the class, the id and the fields, and that equal actions hash
// alike. Rebuilding with the constructor that takes an id first is what makes two separately built
// actions equal.
TEST(ActionFamilies, EqualityCoversIdAndFields) {
  // Built separately: never equal. Rebuilt around the same id and fields: equal, same hash.
  const PostAction::Like like(L("p"));
  // The right-hand action generates its own id, so the same post id is not enough for equality.
  EXPECT_NE(like, PostAction::Like(L("p")));
  EXPECT_EQ(like, PostAction::Like(like.id(), L("p")));
  EXPECT_EQ(like.hash(), PostAction::Like(like.id(), L("p")).hash());
  // Same id and fields but another class: different actions.
  EXPECT_FALSE(like.equals(PostAction::Unlike(like.id(), L("p"))));
  // The opposite case: the id is shared and the post id alone makes the difference.
  EXPECT_NE(like, PostAction::Like(like.id(), L("q")));

  const ProjectAction::Update update(L("j"), "{}", {{"k", L("f")}});
  EXPECT_EQ(update, ProjectAction::Update(update.id(), L("j"), "{}", {{"k", L("f")}}));
  // Only the file id under the key "k" changes, from "f" to "g", which shows that the values of
  // the map are compared and not just its keys.
  EXPECT_NE(update, ProjectAction::Update(update.id(), L("j"), "{}", {{"k", L("g")}}));

  const CommentAction::GetCollection fetch(C::Comment::Replies{L("c")}, 10, false);
  // Copying with the same four values must give an equal action, which requires that copy() keeps
  // the id it is handed instead of generating one.
  EXPECT_EQ(fetch.copy(fetch.id(), fetch.commentCollection(), 10, false), fetch);
  // A size of 11 instead of 10 is enough to make the copy a different action.
  EXPECT_NE(fetch.copy(fetch.id(), fetch.commentCollection(), 11, false), fetch);
  EXPECT_EQ(fetch.hash(), fetch.copy(fetch.id(), fetch.commentCollection(), 10, false).hash());

  // Its body is empty, so the id is what tells two reports apart: two default-built ones differ,
  // and one rebuilt around the same id is equal.
  const SendDiskUsageReport report;
  EXPECT_NE(report, SendDiskUsageReport());
  EXPECT_EQ(report, SendDiskUsageReport(report.id()));
}

// Although GetCollection is nested in ProfileAction by name, it must not derive from it. Code that
// picks out profile actions with a dynamic_cast therefore does not receive collection fetches.
TEST(ActionFamilies, ProfileFetchOfACollectionIsNotAProfileAction) {
  const ActionPtr collection = std::make_shared<ProfileAction::GetCollection>(C::Profile::Top{}, 1, false);
  const ActionPtr follow = std::make_shared<ProfileAction::Follow>(L("u"));
  // std::make_shared does not return null, so a null result here comes from the type and not from
  // an empty pointer.
  EXPECT_EQ(dynamic_cast<const ProfileAction*>(collection.get()), nullptr);
  // The counterpart that must succeed; it shows that the cast does recognize a real profile
  // action.
  EXPECT_NE(dynamic_cast<const ProfileAction*>(follow.get()), nullptr);
}

// Passes the id explicitly, because a generated one would change the expected text at each run.
// The printed name is that of the nested class alone, without the family it belongs to.
TEST(ActionFamilies, TextFormsNameEveryFieldInOrder) {
  // An absent optional is printed as null, and the labels are the camel-case names, not the
  // snake-case members of the body.
  const PostAction::GetPostForLocalId get(L("id"), L("p"), std::nullopt);
  EXPECT_EQ(get.toString(), "GetPostForLocalId(id=LocalId(value=id), localPostId=LocalId(value=p), nbComments=null)");
  // The text puts taggedProfileIds before parentCommentId, while the JSON body of the same action
  // has parent_comment_id first; the two orders are fixed separately.
  const CommentAction::Create create(L("id"), L("c"), L("p"), "t", {L("u")}, L("parent"));
  EXPECT_EQ(create.toString(),
            "Create(id=LocalId(value=id), generatedCommentId=LocalId(value=c), postId=LocalId(value=p), text=t, "
            "taggedProfileIds=[LocalId(value=u)], parentCommentId=LocalId(value=parent))");
  EXPECT_EQ(ProfileAction::DeleteMyProfile(L("id")).toString(), "DeleteMyProfile(id=LocalId(value=id))");
  // A map prints as {key=value}, and the data string appears without quotes.
  EXPECT_EQ(
      ProjectAction::Update(L("id"), L("j"), "d", {{"k", L("f")}}).toString(),
      "Update(id=LocalId(value=id), projectId=LocalId(value=j), data=d, remoteFileEntryIds={k=LocalId(value=f)})");
}

// Encodes an action, parses the text again and decodes it; the result must equal the original, id
// included.
TEST(ActionFamilies, DecodersRebuildTheirOwnBodies) {
  // Holds escaped quotes, a backslash and a raw line break. JSON does not allow a raw line break
  // inside a string, so this text is not valid JSON itself and survives only if data is carried as
  // plain text, without being parsed.
  const std::string tricky = "{\"text\":\"a \\\"quoted\\\" \\\\ line\nbreak\"}";
  const ProjectAction::Create create(tricky, "drawing", L("j"), {{"image", L("f")}});
  // The empty map must come back as an empty map; it is written as {} and not left out.
  const ProjectAction::Update update(L("j"), tricky, {});
  const ProjectAction::Archive archive(L("j"));
  const ProjectAction::Publish publish(L("j"), L("p"));
  const PostAction::UpdateStatus status(L("p"), "published");
  // Through the stored text, as the store keeps them.
  auto reparsed = [](const Action& a) { return nlohmann::ordered_json::parse(a.toSerializedJson().dump()); };
  // The id is passed beside the body, since the body does not contain it; a decoder that made a
  // new id would fail the comparison.
  EXPECT_EQ(ProjectAction::Create::fromJson(create.id(), reparsed(create)), create);
  EXPECT_EQ(ProjectAction::Update::fromJson(update.id(), reparsed(update)), update);
  // Looks at the text directly, so a loss in escaping shows up as a readable difference between
  // two strings.
  EXPECT_EQ(ProjectAction::Update::fromJson(update.id(), reparsed(update)).data(), tricky);
  EXPECT_EQ(ProjectAction::Archive::fromJson(archive.id(), reparsed(archive)), archive);
  EXPECT_EQ(ProjectAction::Publish::fromJson(publish.id(), reparsed(publish)), publish);
  EXPECT_EQ(PostAction::UpdateStatus::fromJson(status.id(), reparsed(status)), status);

  // Extra members are ignored; primitives other than strings give their text; null gives "null".
  const auto lenient = nlohmann::ordered_json::parse(R"({"post_id":12,"status":null,"extra":[1]})");
  const auto decoded = PostAction::UpdateStatus::fromJson(L("x"), lenient);
  // The number 12 becomes the id text "12" instead of being refused.
  EXPECT_EQ(decoded.postId().value, "12");
  EXPECT_EQ(decoded.status(), "null");
}

// Requires that a broken body ends in a JsonError whose message names the member at fault, so that
// a stored action that cannot be decoded can be diagnosed.
TEST(ActionFamilies, DecodersRefuseMalformedBodiesWithTheMemberNamed) {
  struct Bad {
    std::string body;
    // Text that must occur somewhere in the error message; the rest of the wording is left open.
    std::string mentions;
  };
  // Covers a missing map, an array in place of the map, an object where a file id belongs, an
  // object as project id, a missing project id and a body that is not an object. The nested case
  // must give the path: entry "k" is reported as "remote_file_entry_ids.k".
  const Bad updates[] = {
      {R"({"project_id":"j","data":"{}"})", "remote_file_entry_ids"},
      {R"({"project_id":"j","data":"{}","remote_file_entry_ids":[]})", "remote_file_entry_ids"},
      {R"({"project_id":"j","data":"{}","remote_file_entry_ids":{"k":{"x":1}}})", "remote_file_entry_ids.k"},
      {R"({"project_id":{"v":1},"data":"{}","remote_file_entry_ids":{}})", "project_id"},
      {R"({"data":"{}","remote_file_entry_ids":{}})", "project_id"},
      {R"([1,2])", "project_id"},
  };
  for (const auto& bad : updates) {
    SCOPED_TRACE(bad.body);
    try {
      (void)ProjectAction::Update::fromJson(L("x"), nlohmann::ordered_json::parse(bad.body));
      // Reached only when the decoder returns normally. It records a failure without leaving the
      // loop, so the remaining bodies are still tried.
      ADD_FAILURE() << "decoded";
    } catch (const platform::json::JsonError& e) {
      // Streams the whole message, so a failure shows what the decoder said instead of the
      // expected name.
      EXPECT_NE(std::string(e.what()).find(bad.mentions), std::string::npos) << e.what();
    }
  }
  // A missing status is refused, whereas the null status in the test above decodes to the text
  // "null": being absent and being null are not the same.
  EXPECT_THROW((void)PostAction::UpdateStatus::fromJson(L("x"), nlohmann::ordered_json::parse(R"({"post_id":"p"})")),
               platform::json::JsonError);
  // The file map is required for Create too, even when there are no files; an empty {} would have
  // to be present.
  EXPECT_THROW((void)ProjectAction::Create::fromJson(
                   L("x"), nlohmann::ordered_json::parse(R"({"data":"{}","type":"t","project_id":"j"})")),
               platform::json::JsonError);
}

}  // namespace
}  // namespace murra::v2::action
