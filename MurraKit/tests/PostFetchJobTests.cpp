// Fetching post collections page by page: cursors (stored only with their page, per profile and
// per date filter, per bookmark filters), exhaustion, failures that change nothing, custom-list
// offsets and the single-post fetch.
#include "PostTestSupport.h"

#include <v2/post/PostFetchJobFactories.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using PostCollection = models::MurraEntityCollection::Post;
using L = post::PostListIdentifier;
using models::AuthorFilter;
using models::DateFilter;
using models::LocalId;
using models::RemoteId;

// Runs the post fetch jobs against a scripted HTTP client and reads the outcome back from the post
// store, the recorded requests and the returned status. Runs within a test build on each other:
// the cursor or offset kept after one run decides what the next one asks for, so their order can't
// be changed freely. In the paged factories the boolean argument asks for the next page when true
// and for a first page when false.
class PostFetchJobTest : public PostWorldTest {
 protected:
  /// Answers pages by cursor: no cursor gives [a, b] then "c1"; "c1" gives [c] then "".
  void scriptTwoPages() {
    // The answer depends on the URL alone and not on a call count, so a first page can be fetched
    // again later and gives a and b once more.
    http->answer = [](const RecordingHttpClient::Request& r) {
      if (r.url.find("page_cursor=c1") != std::string::npos) return okText(pageJson({postJson("c")}, ""));
      return okText(pageJson({postJson("a"), postJson("b")}, "c1"));
    };
  }
  // Translates the list's local ids to remote ids, the ones the scripted pages name. The result of
  // readPost is used unchecked, so each listed id needs a stored post.
  std::vector<std::string> remoteIds(const L& list) {
    std::vector<std::string> out;
    for (const auto& id : posts->readPostsIds(list)) out.push_back(posts->readPost(id)->remotePostId.value);
    return out;
  }
};

TEST_F(PostFetchJobTest, PagesFollowTheCursorUntilExhausted) {
  post::GetRecentPostsActionJobFactory factory(api, writer);
  scriptTwoPages();

  EXPECT_EQ(run(factory.invoke(2, true, std::nullopt)), action::ActionStatus(action::ActionStatusSucceeded{}));
  EXPECT_TRUE(http->requests.empty()) << "no first page yet: nothing to append to";

  run(factory.invoke(2, false, std::nullopt));
  run(factory.invoke(2, true, std::nullopt));
  EXPECT_EQ(remoteIds(L::RecentPosts{}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(lastUrl(), "http://reco.test/posts/recent?size=2&page_cursor=c1");

  // The fourth run ends without a request, because the page holding c brought an empty cursor:
  // still 2 requests, from the second and third runs.
  run(factory.invoke(2, true, std::nullopt));
  EXPECT_EQ(http->requests.size(), 2u) << "an empty cursor means the end";

  run(factory.invoke(2, false, std::nullopt));
  EXPECT_EQ(lastUrl(), "http://reco.test/posts/recent?size=2") << "a first page never sends a cursor";
  EXPECT_EQ(remoteIds(L::RecentPosts{}), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PostFetchJobTest, FailedPagesChangeNeitherListNorCursor) {
  post::GetForYouPostsActionJobFactory factory(api, writer);
  scriptTwoPages();
  run(factory.invoke(2, false, std::nullopt));

  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  };
  // The failures strike at different depths: the service refuses, the answer is accepted but holds
  // no page, and a good page can't be stored. The last two carry the cursor zz, so one kept too
  // early would show up in the final URL of this test.
  const Case cases[] = {
      {"error answer",
       [&] {
         http->answer = [](const auto&) {
           return errorAnswer(network::Status::INTERNAL_SERVER_ERROR, "server", "boom");
         };
       },
       "Network exception. code 500 | kind server | message boom"},
      {"no page", [&] { http->answer = [](const auto&) { return okText(R"({"next_page_cursor":"zz","total":0})"); }; },
       "Success response but null data."},
      {"store fails",
       [&] {
         http->answer = [](const auto&) { return okText(pageJson({postJson("x", "new-author")}, "zz")); };
         profiles->failWrites = true;
       },
       "profile store failed"},
  };
  for (const auto& c : cases) {
    c.arrange();
    EXPECT_EQ(errorTextOf(run(factory.invoke(2, false, std::nullopt))), c.message) << c.name;
    EXPECT_EQ(remoteIds(L::ForYouPosts{}), (std::vector<std::string>{"a", "b"})) << c.name;
    // The fake store would otherwise go on failing when the second page is fetched after the loop.
    profiles->failWrites = false;
  }
  scriptTwoPages();
  run(factory.invoke(2, true, std::nullopt));
  EXPECT_EQ(lastUrl(), "http://reco.test/posts/for-you?size=2&page_cursor=c1") << "the old cursor still holds";
}

TEST_F(PostFetchJobTest, ProfilePostsAndMostLikedKeepOneCursorPerKey) {
  profiles->updateProfile(profile::ProfileRepository::RawProfile::makeDefault(LocalId{"A"}, RemoteId{"ra"}));
  profiles->updateProfile(profile::ProfileRepository::RawProfile::makeDefault(LocalId{"B"}, RemoteId{"rb"}));
  http->answer = [](const RecordingHttpClient::Request& r) {
    // Profile B and the date-filtered list get cursor-b, profile A and the all-time list cursor-a,
    // so a mixed-up key shows in the URL of the next page.
    const bool b = r.url.find("/rb/") != std::string::npos || r.url.find("last_days") != std::string::npos;
    return okText(pageJson({}, b ? "cursor-b" : "cursor-a"));
  };
  post::GetPostsForProfileActionJobFactory profilesFactory(api, profiles, writer);
  run(profilesFactory.invoke(LocalId{"A"}, 5, false, std::nullopt));
  run(profilesFactory.invoke(LocalId{"B"}, 5, false, std::nullopt));
  // A's next page is asked for after B has stored its own cursor. A cursor shared by the two would
  // send cursor-b here.
  run(profilesFactory.invoke(LocalId{"A"}, 5, true, std::nullopt));
  EXPECT_EQ(lastUrl(), "http://social.test/profiles/ra/posts?size=5&page_cursor=cursor-a");
  EXPECT_EQ(errorTextOf(run(profilesFactory.invoke(LocalId{"nobody"}, 5, false, std::nullopt))),
            "No profile found for profile id LocalId(value=nobody)");

  post::GetMostLikedPostsActionJobFactory mostLiked(api, writer);
  run(mostLiked.invoke(PostCollection::MostLiked{DateFilter::AllTime{}}, 5, false, std::nullopt));
  run(mostLiked.invoke(PostCollection::MostLiked{DateFilter::LastDays(7)}, 5, false, std::nullopt));
  run(mostLiked.invoke(PostCollection::MostLiked{DateFilter::AllTime{}}, 5, true, std::nullopt));
  EXPECT_EQ(lastUrl(), "http://reco.test/posts/most-liked?size=5&page_cursor=cursor-a");
}

TEST_F(PostFetchJobTest, BookmarkAuthorsAndKeys) {
  profiles->updateProfile(profile::ProfileRepository::RawProfile::makeDefault(LocalId{"other"}, RemoteId{"r-other"}));
  http->answer = [](const RecordingHttpClient::Request& r) {
    // The cursor carries the length of the URL that fetched it: 41 characters with size=3 alone
    // give k41, 56 with post_author=me give k56. The next-page URL thus tells which first page its
    // cursor came from.
    return okText(pageJson({}, "k" + std::to_string(r.url.size())));
  };
  post::GetBookmarkedPostsActionJobFactory factory(api, profiles, writer);
  struct Case {
    std::optional<AuthorFilter> author;
    std::string query;
  };
  // An author is sent as me, not_me or a remote id. The local id my_profile_id becomes me, while
  // other has to be looked up in the profile store to give r-other.
  const Case cases[] = {
      {std::nullopt, "size=3"},
      {AuthorFilter::Me{}, "size=3&post_author=me"},
      {AuthorFilter::NotMe{}, "size=3&post_author=not_me"},
      {AuthorFilter::Profile{LocalId{"my_profile_id"}}, "size=3&post_author=me"},
      {AuthorFilter::Profile{LocalId{"other"}}, "size=3&post_author=r-other"},
  };
  for (const auto& c : cases) {
    run(factory.invoke(std::nullopt, c.author, 3, false, std::nullopt));
    EXPECT_EQ(lastUrl(), "http://social.test/bookmarks/posts?" + c.query);
  }
  const auto firstMeCursor = "k" + std::to_string(
                                       std::string("http://social.test/bookmarks/posts?size=3&post_author=me").size());
  run(factory.invoke(std::nullopt, AuthorFilter::Me{}, 3, true, std::nullopt));
  EXPECT_EQ(lastUrl(), "http://social.test/bookmarks/posts?size=3&page_cursor=" + firstMeCursor + "&post_author=me")
      << "my own profile shares the key of Me";
  EXPECT_EQ(
      errorTextOf(run(factory.invoke(std::nullopt, AuthorFilter::Profile{LocalId{"gone"}}, 3, false, std::nullopt))),
      "No profile found for author id gone");
}

TEST_F(PostFetchJobTest, CustomListAdvancesByPostsReceived) {
  const PostCollection::CustomList list{
      LocalId{"list"}, {RemoteId{"p0"}, RemoteId{"p1"}, RemoteId{"p2"}, RemoteId{"p3"}, RemoteId{"p4"}}};
  std::vector<std::string> asked;
  // Plays a service that returns the posts it knows and drops the rest silently, so an answer can
  // be shorter than the ids asked for.
  http->answer = [&](const RecordingHttpClient::Request& r) {
    asked.push_back(*r.body);
    const auto ids = nlohmann::json::parse(*r.body)["ids"];
    std::vector<nlohmann::ordered_json> found;
    for (const auto& id : ids) {
      if (id != "p3") found.push_back(postJson(id.get<std::string>()));  // p3 is gone on the service
    }
    return okText(nlohmann::ordered_json(found).dump());
  };
  post::GetPostsForCustomListActionJobFactory factory(api, writer);
  // The offset moves by posts received, not ids asked: 0 asks p0 and p1 and gets 2, 2 asks p2 and
  // p3 and gets 1, 3 asks p3 and p4 and gets 1, 4 asks p4 and gets 1. At 5 the list is used up and
  // the fifth run sends nothing.
  run(factory.invoke(list, 2, false, std::nullopt));
  run(factory.invoke(list, 2, true, std::nullopt));
  run(factory.invoke(list, 2, true, std::nullopt));
  run(factory.invoke(list, 2, true, std::nullopt));
  run(factory.invoke(list, 2, true, std::nullopt));
  EXPECT_EQ(asked, (std::vector<std::string>{R"({"ids":["p0","p1"]})", R"({"ids":["p2","p3"]})",
                                             R"({"ids":["p3","p4"]})", R"({"ids":["p4"]})"}));
  // p4 arrived twice, in the third and fourth answers, but appending skips a post the list already
  // holds.
  EXPECT_EQ(remoteIds(L::CustomList{LocalId{"list"}}), (std::vector<std::string>{"p0", "p1", "p2", "p4"}));
}

TEST_F(PostFetchJobTest, ListsOfOnePostAndSinglePosts) {
  post::GetMightLikePostActionJobFactory mightLike(api, posts, writer);
  EXPECT_EQ(errorTextOf(run(mightLike.invoke(LocalId{"x"}, std::nullopt))),
            "Post not found for local id LocalId(value=x)");
  // The post is looked up before the service is called, so an unknown local id costs no request.
  EXPECT_TRUE(http->requests.empty());

  posts->writePost(rawPost("seed", "r-seed"));
  http->answer = [](const auto&) { return okText("[" + postJson("m1").dump() + "]"); };
  run(mightLike.invoke(LocalId{"seed"}, std::nullopt));
  http->answer = [](const auto&) { return okText("[" + postJson("m2").dump() + "]"); };
  run(mightLike.invoke(LocalId{"seed"}, std::nullopt));
  EXPECT_EQ(remoteIds(L::MightLike{LocalId{"seed"}}), (std::vector<std::string>{"m2"}))
      << "each fetch replaces the list";

  post::GetPostActionJobFactory one(api, posts, writer);
  http->answer = [](const auto&) { return okText("[]"); };
  // An empty array is a successful answer from the service, yet the job reports it as a 404 of its
  // own, since it leaves no post to store.
  EXPECT_EQ(errorTextOf(run(one.invoke(RemoteId{"r-x"}, std::nullopt))),
            "Network exception. code 404 | kind internal | message No post returned for given remote id.");
  EXPECT_EQ(errorTextOf(run(one.invokeForLocalId(LocalId{"nope"}, std::nullopt))),
            "No post known for local id LocalId(value=nope)");
}

}  // namespace
}  // namespace murra::v2::test
