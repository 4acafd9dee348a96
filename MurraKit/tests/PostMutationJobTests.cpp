// Changing posts on the service: the stored post and counters change only once the service has
// accepted the change (a 409 counts for likes only), never below 0.
#include "PostTestSupport.h"

#include <v2/post/PostMutationJobFactories.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace PA = action::PostAction;
using L = post::PostListIdentifier;
using models::LocalId;
using models::RemoteId;

// Runs the like, bookmark, status and archive jobs against a scripted service, then compares the
// stored post and the profile counters. A test stores its starting rows, chooses the service's
// reply with answer(), runs a job and reads the store back. The post p belongs to the profile
// author, so a like touches two counters: the post's and the author's.
class PostMutationJobTest : public PostWorldTest {
 protected:
  post::LikePostActionJobFactory like{api, posts, profiles};
  post::UnLikePostActionJobFactory unlike{api, posts, profiles};
  post::BookmarkPostActionJobFactory bookmark{api, posts};
  post::UnBookmarkPostActionJobFactory unBookmark{api, posts};
  post::ArchivePostActionJobFactory archive{api, posts, profiles};
  post::UpdateStatusPostActionJobFactory status{api, posts};

  void storePost(bool liked, std::int32_t nbLikes) {
    auto p = rawPost("p", "r-p");
    p.isLiked = liked;
    p.nbLikes = nbLikes;
    posts->writePost(p);
  }
  void storeAuthor(std::int32_t nbLikes) {
    auto author = profile::ProfileRepository::RawProfile::makeDefault(LocalId{"author"}, RemoteId{"r-author"});
    author.nbLikes = nbLikes;
    profiles->updateProfile(author);
  }
  // nullopt makes the service accept with an empty body; a status makes it refuse.
  void answer(std::optional<network::Status> error) {
    http->answer = [error](const auto&) { return error ? errorAnswer(*error) : okText(""); };
  }
};

TEST_F(PostMutationJobTest, LikesAndUnlikes) {
  struct Case {
    std::string name;
    bool unlikeIt;
    bool storedLiked;
    std::int32_t postLikes;
    std::optional<network::Status> answer;
    bool expectLiked;
    std::int32_t expectPostLikes;
    std::int32_t expectAuthorLikes;  // the author starts at 10
  };
  // Counters follow a change of the stored flag, not the answer. With 3 likes, a 409 on a post not
  // yet liked gives 4 and lifts the author from 10 to 11; on a post already liked both stay. The
  // two counters move on their own: an unlike at 0 leaves the post at 0 while the author drops
  // from 10 to 9.
  const Case cases[] = {
      {"like", false, false, 3, std::nullopt, true, 4, 11},
      {"like answered 409, not liked yet", false, false, 3, network::Status::CONFLICT, true, 4, 11},
      {"like answered 409, liked already", false, true, 3, network::Status::CONFLICT, true, 3, 10},
      {"unlike", true, true, 3, std::nullopt, false, 2, 9},
      {"unlike at zero stays at zero", true, true, 0, std::nullopt, false, 0, 9},
      {"unlike answered 409, not liked", true, false, 3, network::Status::CONFLICT, false, 3, 10},
  };
  for (const auto& c : cases) {
    // Both rows are rewritten for each case, so no count carries over.
    storePost(c.storedLiked, c.postLikes);
    storeAuthor(10);
    answer(c.answer);
    const auto result = c.unlikeIt ? run(unlike.invoke(PA::Unlike(LocalId{"p"})))
                                   : run(like.invoke(PA::Like(LocalId{"p"})));
    EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(result)) << c.name;
    const auto stored = posts->readPost(LocalId{"p"});
    EXPECT_EQ(stored->isLiked, c.expectLiked) << c.name;
    EXPECT_EQ(stored->nbLikes, c.expectPostLikes) << c.name;
    EXPECT_EQ(profiles->rows.at("author").nbLikes, c.expectAuthorLikes) << c.name;
  }
}

TEST_F(PostMutationJobTest, FailuresChangeNothing) {
  EXPECT_EQ(errorTextOf(run(like.invoke(PA::Like(LocalId{"missing"})))),
            "No post known for local id LocalId(value=missing)");
  EXPECT_EQ(errorTextOf(run(archive.invoke(PA::Archive(LocalId{"missing"})))), "No post known for local post id.");
  // Both jobs look the post up first and stop there.
  EXPECT_TRUE(http->requests.empty());

  storePost(false, 3);
  answer(network::Status::CONFLICT);
  EXPECT_EQ(errorTextOf(run(bookmark.invoke(PA::Bookmark(LocalId{"p"})))),
            "Network exception. code 409 | kind k | message m")
      << "only likes take 409 for acceptance";
  answer(network::Status::FORBIDDEN);
  run(status.invoke(PA::UpdateStatus(LocalId{"p"}, "private")));
  run(like.invoke(PA::Like(LocalId{"p"})));
  // The post isn't stored again between the three refused jobs, so one read covers them.
  const auto stored = posts->readPost(LocalId{"p"});
  EXPECT_FALSE(stored->isBookmarked);
  EXPECT_EQ(stored->status, "published");
  EXPECT_FALSE(stored->isLiked);
}

TEST_F(PostMutationJobTest, BookmarksStatusAndArchive) {
  posts->writePosts(L::RecentPosts{}, {rawPost("p", "r-p"), rawPost("q", "r-q")}, false);
  answer(std::nullopt);
  run(bookmark.invoke(PA::Bookmark(LocalId{"p"})));
  // The job is given no list: setting the flag on the stored post is what puts p into the
  // bookmarked list.
  EXPECT_EQ(ids(L::BookmarkedPosts{}), (std::vector<std::string>{"p"}));
  EXPECT_EQ(lastUrl(), "http://social.test/bookmarks/posts/r-p");

  run(status.invoke(PA::UpdateStatus(LocalId{"p"}, "private")));
  EXPECT_EQ(posts->readPost(LocalId{"p"})->status, "private");

  auto mine = profile::ProfileRepository::RawProfile::makeDefault(LocalId{"my_profile_id"}, RemoteId{"me"});
  // Starts at 0 so that the archive below would bring it to -1 without a lower bound.
  mine.nbPosts = 0;
  profiles->updateProfile(mine);
  run(archive.invoke(PA::Archive(LocalId{"p"})));
  EXPECT_FALSE(posts->readPost(LocalId{"p"}));
  EXPECT_EQ(ids(L::RecentPosts{}), (std::vector<std::string>{"q"}));
  EXPECT_TRUE(ids(L::BookmarkedPosts{}).empty());
  EXPECT_EQ(profiles->rows.at("my_profile_id").nbPosts, 0) << "never below 0";

  // q was never bookmarked here; the request goes out all the same, whatever the stored flag says.
  run(unBookmark.invoke(PA::UnBookmark(LocalId{"q"})));
  EXPECT_EQ(http->requests.back().method, "DELETE");
}

}  // namespace
}  // namespace murra::v2::test
