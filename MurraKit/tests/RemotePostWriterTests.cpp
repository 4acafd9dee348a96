// Posts received from the service entering the database: local ids, authors, file index rows,
// nested comments, and only the post rows with their list entries in one transaction.
#include "PostTestSupport.h"

#include <v2/post/NestedCommentWriter.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using L = post::PostListIdentifier;
using models::LocalId;
using models::RemoteId;

// Goes through service JSON and its parser instead of filling the struct. The defaults give posts
// the same author and type unless a test says otherwise.
post::RemotePost remote(const std::string& id, const std::string& author = "author-1", std::string type = "drawing") {
  return post::RemotePost::fromJson(postJson(id, author, std::move(type)));
}

class RemotePostWriterTest : public PostWorldTest {};

// The three entries share `author-1`, whose profile takes `uuid-1` before any post needs an id.
// `r-new` then takes `uuid-2`, and `r-known` keeps the id under which it was stored on the first
// line.
TEST_F(RemotePostWriterTest, PageGivesLocalIdsAuthorsAndIndexRows) {
  posts->writePost(rawPost("known", "r-known"));
  writer->write(L::ForYouPosts{}, {remote("r-new"), remote("r-known"), remote("r-new")}, false);

  EXPECT_EQ(ids(L::ForYouPosts{}), (std::vector<std::string>{"uuid-2", "known", "uuid-2"}))
      << "a repeat within the page reuses the id it was given; a stored post keeps its own";
  const auto stored = posts->readPost(LocalId{"uuid-2"});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->authorProfileId.value, "uuid-1");
  EXPECT_EQ(profiles->rows.at("uuid-1").remoteProfileId, RemoteId{"author-1"});
  EXPECT_EQ(profiles->batchWrites, 1) << "the page's authors in one batch";

  const auto index = indexes->readIndexFromRemoteId(RemoteId{"file-r-new"});
  ASSERT_TRUE(index);
  EXPECT_EQ(index->extension, "png");
  // Three entries name two distinct files, one for `r-new` and one for `r-known`, hence two rows.
  EXPECT_EQ(indexes->readAll().size(), 2u) << "one row per file, none twice";
}

// The two posts stay out of the index for different reasons: `r-book` has a type with no
// configured file, while `r-plain` has the default type but a null at the file's place in its
// data.
TEST_F(RemotePostWriterTest, FilesOnlyForConfiguredTypesAndPresentPaths) {
  auto noImage = postJson("r-plain");
  noImage["data"] = nlohmann::ordered_json::parse(R"({"image":{"file_id":null}})");
  writer->write(L::RecentPosts{}, {remote("r-book", "author-1", "book"), post::RemotePost::fromJson(noImage)}, false);
  EXPECT_TRUE(indexes->readAll().empty());
}

TEST_F(RemotePostWriterTest, SinglePostAppendAndPrependKeepStoredIds) {
  // The author draws `uuid-1` first, so the post gets `uuid-2`.
  const auto record = writer->write(remote("r-1"));
  EXPECT_EQ(record.postId.value, "uuid-2");
  EXPECT_TRUE(ids(L::RecentPosts{}).empty()) << "in no list";

  // `r-1` is already stored as `uuid-2`, so the proposed id is ignored. `r-2` is unknown, so its
  // proposal is taken, which gives the list `uuid-2`, `proposed-2`.
  writer->prepend(L::MyPosts{}, remote("r-1"), LocalId{"proposed"});
  writer->append(L::MyPosts{}, remote("r-2"), LocalId{"proposed-2"});
  EXPECT_EQ(ids(L::MyPosts{}), (std::vector<std::string>{"uuid-2", "proposed-2"}));
}

TEST_F(RemotePostWriterTest, TheCurrentUserIsStoredAsMyProfile) {
  auto mine = postJson("r-mine");
  // The flag marks the author as the current user, which selects the fixed local id instead of a
  // fresh one.
  mine["author"] = authorJson("me-remote", true);
  const auto record = writer->write(post::RemotePost::fromJson(mine));
  EXPECT_EQ(record.authorProfileId.value, "my_profile_id");
}

// Lets the first post's comments through and throws on the second's, so the failure falls in the
// middle of a page. The count goes up before the check and reads 2 after the throw.
class ThrowingCommentWriter final : public post::NestedCommentWriter {
 public:
  int calls = 0;
  void writeNestedComments(const LocalId&, const nlohmann::ordered_json&) override {
    if (++calls == 2) throw std::runtime_error("comment store failed");
  }
};

TEST_F(RemotePostWriterTest, APageFailingMidwayKeepsWhatWasWrittenBeforeItsFailingStep) {
  // Seeds the list so that the test can tell an untouched list from one that was cleared before
  // the failure.
  posts->writePosts(L::ForYouPosts{}, {rawPost("old")}, false);
  auto comments = std::make_shared<ThrowingCommentWriter>();
  // Shares the fixture's stores, so whatever the failing writer managed to write can be read back
  // through them.
  auto failing = makePostWriter(database, posts, profiles, indexes, uuids, comments);
  // Adds one top-level comment to the default post, written by the post's own author, so the page
  // brings in no further profile.
  auto withComments = [](const std::string& id) {
    auto json = postJson(id);
    nlohmann::ordered_json comment{{"author", json["author"]},
                                   {"content", "hi"},
                                   {"parent_post_comment_id", nullptr},
                                   {"created_at", 1},
                                   {"post_comment_id", "c-" + id},
                                   {"post_id", id},
                                   {"profile_id", "au"},
                                   {"status", "published"},
                                   {"tagged_profiles", nullptr},
                                   {"tagged_profiles_ids", nullptr},
                                   {"updated_at", 2}};
    json["comments"] = nlohmann::ordered_json::array({comment});
    return post::RemotePost::fromJson(json);
  };
  const std::vector<post::RemotePost> page{withComments("r-a"), withComments("r-b")};
  // The second post's nested comments fail: the authors and file index rows written before stay
  // written, and only the post rows with their list entries, the last step, are not.
  EXPECT_THROW(failing->write(L::ForYouPosts{}, page, false), std::runtime_error);
  EXPECT_EQ(ids(L::ForYouPosts{}), (std::vector<std::string>{"old"}));
  // The comments of `r-a` went through, but its row is missing too: post rows are written for the
  // page as a whole, after the comments of every post.
  EXPECT_FALSE(posts->readPostFromRemoteId(RemoteId{"r-a"}));
  EXPECT_EQ(profiles->batchWrites, 1) << "the authors were stored";
  EXPECT_TRUE(indexes->readIndexFromRemoteId(RemoteId{"file-r-a"}));
  EXPECT_TRUE(indexes->readIndexFromRemoteId(RemoteId{"file-r-b"}));
  EXPECT_EQ(comments->calls, 2);
}

}  // namespace
}  // namespace murra::v2::test
