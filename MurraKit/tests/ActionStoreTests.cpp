// The action store over the database: every persistable class reads back equal, rows keep their
// first place, bad rows fail the strict read with a clear error and are set aside (left stored)
// by the lenient one.
#include "LocalIdSupport.h"

#include <core/MurraLog.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/activity/ActivitiesAction.h>
#include <v2/comment/CommentAction.h>
#include <v2/post/PostAction.h>
#include <v2/project/ProjectAction.h>

#include <database/ActionQueries.h>
#include <database/MurraDatabase.h>

#include <core/DevTool.h>

#include <Platform/Core/Log.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace murra::v2::action {
namespace {

using models::LocalId;

// A fresh database in a temporary directory for each test. The members depend on each other in
// this order: the database opens a file under the directory and the store works on that database,
// so destruction in reverse lets go of the file before the directory.
class ActionStore : public ::testing::Test {
 protected:
  platform::test::TempDir dir;
  std::shared_ptr<database::MurraDatabase> db = std::make_shared<database::MurraDatabase>(dir / "databases" /
                                                                                          "murra_database.db");
  ActionRepositoryImplDatabase store{std::make_shared<core::RepositoryDevToolImpl>(), db};

  // Reads the ids from the table without decoding the rows, so rows that cannot be decoded are
  // listed as well, in the order the query returns them.
  std::vector<std::string> storedIds() {
    std::vector<std::string> ids;
    for (const auto& row : db->actionQueries().selectAll().executeAsList()) ids.push_back(row.action_id);
    return ids;
  }
};

// A class that gets stored needs an entry here to have its round trip checked. Comment creation
// appears twice, to cover a parent and tagged profiles as well as neither.
std::vector<PersistableActionPtr> everyPersistableClass() {
  // JSON text with an escaped quote, newline and backslash inside. It is stored as a string within
  // the action's own JSON body, so it is escaped a second time, and both layers must come back
  // unchanged.
  const std::string data = "{\"title\":\"a \\\"b\\\"\\n\\\\c\"}";
  return {
      std::make_shared<PostAction::Archive>(L("p")),
      std::make_shared<PostAction::Like>(L("p")),
      std::make_shared<PostAction::Unlike>(L("p")),
      std::make_shared<PostAction::Bookmark>(L("p")),
      std::make_shared<PostAction::UnBookmark>(L("p")),
      std::make_shared<PostAction::UpdateStatus>(L("p"), "private"),
      std::make_shared<CommentAction::Create>(L("c"), L("p"), "hello", std::vector<LocalId>{L("u")}, L("parent")),
      std::make_shared<CommentAction::Create>(L("c2"), L("p"), "", std::vector<LocalId>{}, std::nullopt),
      std::make_shared<CommentAction::Update>(L("c"), "edited", std::vector<LocalId>{L("u1"), L("u2")}),
      std::make_shared<CommentAction::Like>(L("c")),
      std::make_shared<CommentAction::Unlike>(L("c")),
      std::make_shared<ProjectAction::Archive>(L("j")),
      std::make_shared<ProjectAction::Create>(data, "drawing", L("j"),
                                              ProjectAction::RemoteFileEntryIds{{"image", L("f")}}),
      std::make_shared<ProjectAction::Update>(L("j"), data, ProjectAction::RemoteFileEntryIds{}),
      std::make_shared<ProjectAction::Publish>(L("j"), L("p2")),
      std::make_shared<ActivitiesAction::MarkAsRead>(L("a")),
  };
}

TEST_F(ActionStore, EveryPersistableClassReadsBackEqualInOrder) {
  const auto actions = everyPersistableClass();
  for (const auto& a : actions) store.writeAction(*a);
  const auto read = store.readActions();
  // Fatal, because the loop below indexes both lists with one counter.
  ASSERT_EQ(read.size(), actions.size());
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // Compares the actions, not the pointers. This only holds if the id, which the body does not
    // contain, is restored from the row.
    EXPECT_EQ(*read[i], *actions[i]) << actions[i]->toString() << " vs " << read[i]->toString();
  }
  // With no bad row present, the lenient read must lose nothing.
  EXPECT_EQ(store.readDecodableActions().size(), actions.size());
}

TEST_F(ActionStore, RowsKeepTheirFirstPlace) {
  EXPECT_TRUE(store.readActions().empty());
  const PostAction::Like a(L("a"));
  const PostAction::Like b(L("b"));
  const PostAction::Like c(L("c"));
  const PostAction::Like d(L("d"));
  for (const auto* x : {&a, &b, &c, &d}) store.writeAction(*x);
  store.deleteAction(b);
  store.deleteAction(b);  // not stored any more: nothing happens
  // Rewriting an id keeps its row where it was, with the latest body.
  const PostAction::UpdateStatus first(L("s"), L("p"), "private");
  store.writeAction(first);
  // The same id again with another status, so this replaces the body of the row written just
  // before.
  store.writeAction(PostAction::UpdateStatus(L("s"), L("p"), "published"));
  store.writeAction(a);
  // Written a, b, c, d, then b deleted and s added. Writing s and a again moves neither, which
  // leaves a, c, d, s.
  EXPECT_EQ(storedIds(), (std::vector<std::string>{a.id().value, c.id().value, d.id().value, "s"}));
  const auto read = store.readActions();
  // The cast relies on the order checked above: the last row is s, written as an UpdateStatus.
  EXPECT_EQ(static_cast<const PostAction::UpdateStatus&>(*read.back()).status(), "published");

  store.clear();
  // Clearing an empty store must be harmless too.
  store.clear();
  EXPECT_TRUE(store.readActions().empty());
}

TEST_F(ActionStore, BadRowsFailTheStrictReadAndAreSetAsideByTheLenientOne) {
  struct Bad {
    std::string type;
    std::string body;
    std::string message;  // a part of the error's text
  };
  // The faults go from the outside in: an unknown type, text that is not JSON, JSON that is not an
  // object, a misspelt member, a missing member that may be null but must be present, a member of
  // the wrong kind, and a missing map.
  const Bad bads[] = {
      {"post_action_report", R"({"post_id":"p","reason_type":"r","details":"d"})",
       "Cannot decode action type post_action_report"},
      {"post_action_like", "not json", "Cannot decode the body of stored action bad"},
      {"post_action_like", R"(["p"])", "expected a JSON object"},
      {"post_action_like", R"({"postId":"p"})", "Missing member 'post_id'"},
      {"comment_action_create", R"({"generated_comment_id":"c","post_id":"p","text":"t","tagged_profile_ids":[]})",
       "parent_comment_id"},
      {"comment_action_update", R"({"comment_id":"c","text":"t","tagged_profile_ids":"u"})", "tagged_profile_ids"},
      {"project_action_update", R"({"project_id":"j","data":"{}"})", "remote_file_entry_ids"},
  };
  std::vector<platform::LogRecord> lines;
  // The sink refers to the local list of lines, so it has to be removed before that list is
  // destroyed.
  platform::setLogSink([&lines](const platform::LogRecord& r) {
    if (r.category == "Actions") lines.push_back(r);
  });
  // Declared after the lines and so destroyed before them, also when an assertion leaves the test
  // early. The console destination is only taken down if this test was the one that installed it.
  struct RestoreSink {
    bool installedHere = core::installConsoleLogDestination();
    ~RestoreSink() {
      platform::setLogSink({});
      if (installedHere) core::uninstallConsoleLogDestinationForTesting();
    }
  } restore;
  int n = 0;
  for (const auto& bad : bads) {
    // Each case has its own id, bad0 to bad6, since a warning is expected once per row. The
    // expected text "stored action bad" matches as the start of the numbered id.
    const std::string badId = "bad" + std::to_string(n++);
    SCOPED_TRACE(bad.type + " " + bad.body);
    lines.clear();
    store.clear();
    const PostAction::Like good(L("p"));
    store.writeAction(good);
    // Goes past the store to the query, because writeAction can only produce rows from real
    // actions.
    db->actionQueries().upsertAction(bad.type, bad.body, badId);
    try {
      (void)store.readActions();
      // Reached only if the strict read returned. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << "read";
    } catch (const ActionDecodingError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
    }
    // One bad row must not cost the good one written before it.
    const auto decodable = store.readDecodableActions();
    ASSERT_EQ(decodable.size(), 1u);
    EXPECT_EQ(*decodable.front(), good);
    (void)store.readDecodableActions();
    // Left in place, and reported once.
    EXPECT_EQ(storedIds(), (std::vector<std::string>{good.id().value, badId}));
    // One strict and two lenient reads have happened by now, and together they may leave a single
    // line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Warning);
    EXPECT_NE(lines[0].message.find("id=" + badId), std::string::npos);
  }
}

// The missing parent is written as an explicit null. The key has to be there, because the strict
// read rejects a body without it.
TEST_F(ActionStore, CommentWithoutParentStoresNullAndReadsBackWithout) {
  const CommentAction::Create create(L("c"), L("p"), "t", {}, std::nullopt);
  store.writeAction(create);
  const auto row = db->actionQueries().selectAll().executeAsList().at(0);
  EXPECT_EQ(row.action_type, "comment_action_create");
  EXPECT_EQ(
      row.action_json_body,
      R"({"generated_comment_id":"c","post_id":"p","text":"t","parent_comment_id":null,"tagged_profile_ids":[]})");
  const auto actions = store.readActions();
  // The cast is valid because the type of the only row was checked above.
  const auto& read = static_cast<const CommentAction::Create&>(*actions.at(0));
  EXPECT_FALSE(read.parentCommentId().has_value());
}

}  // namespace
}  // namespace murra::v2::action
