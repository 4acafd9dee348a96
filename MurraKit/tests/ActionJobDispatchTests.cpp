// Which job each action gets: the request it sends (or the failure it ends with), for every post
// action and collection kind, the maintenance and test actions, the domains not wired yet, and
// actions from outside the family.
#include "PostTestSupport.h"

#include <v2/post/PostAction.h>

#include <v2/action/ActionJobFactoryImpl.h>
#include <v2/action/ActionTest.h>
#include <v2/action/MaintenanceActions.h>
#include <v2/project/ProjectAction.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace PA = action::PostAction;
using PostCollection = models::MurraEntityCollection::Post;
using models::LocalId;
using models::RemoteId;

// Each test gets its own job factory, wired to the collaborators the base fixture supplies. The
// member initialiser reads them, which works because a base class is fully constructed before the
// members of a derived one.
class ActionJobDispatchTest : public PostWorldTest {
 protected:
  std::shared_ptr<action::ActionJobFactory> dispatch = action::ActionJobFactoryModule::createActionJobFactory({
      .database = database,
      .postApi = api,
      .postRepository = posts,
      .profileRepository = profiles,
      .remotePostWriter = writer,
      .indexRepository = indexes,
      .uuidManager = uuids,
  });
};

// A table of actions run one after another against the same stores and the same HTTP recorder, so
// each row sees whatever the earlier rows left behind. Archive, whose request deletes r-p, stands
// last, after the rows that address that post.
TEST_F(ActionJobDispatchTest, PostActionsReachTheirEndpoints) {
  // The two records tie local ids to remote ones: the cases pass "p" and "u", and their URLs must
  // show "r-p" and "ru".
  posts->writePost(rawPost("p", "r-p"));
  profiles->updateProfile(profile::ProfileRepository::RawProfile::makeDefault(LocalId{"u"}, RemoteId{"ru"}));
  // The reply must have the shape its endpoint's job can read, or the row ends as a failure.
  // Fetching by ids gets an array holding the post, two endpoints get a bare empty array, and
  // everything else gets an empty page.
  http->answer = [](const RecordingHttpClient::Request& r) {
    if (r.method == "POST" && r.url == "http://social.test/posts") return okText("[" + postJson("r-p").dump() + "]");
    // Two kinds share this word. "/posts/might-like?size=3" ends in its query and gets a page,
    // while "/posts/r-p/might-like" ends in the 11 characters compared here and gets the bare
    // array. The length check comes first because the unsigned subtraction would wrap on a shorter
    // URL.
    const bool endsWithMightLike = r.url.size() > 11 && r.url.compare(r.url.size() - 11, 11, "/might-like") == 0;
    if (r.url.find("post-play") != std::string::npos || endsWithMightLike) return okText("[]");
    return okText(pageJson({}, ""));
  };
  // The request is written as the method, one space and the full URL, the same form the loop below
  // builds from the recorder.
  struct Case {
    action::ActionPtr action;
    std::string request;
  };
  // The size of 3 shows up in the query of the paged kinds. CustomList already holds its remote
  // ids, so it goes to the fetch by ids instead, and MightLike and PostPlay send no size at all.
  const Case cases[] = {
      {std::make_shared<PA::Like>(LocalId{"p"}), "POST http://social.test/posts/r-p/likes"},
      {std::make_shared<PA::Unlike>(LocalId{"p"}), "DELETE http://social.test/posts/r-p/likes"},
      {std::make_shared<PA::Bookmark>(LocalId{"p"}), "POST http://social.test/bookmarks/posts/r-p"},
      {std::make_shared<PA::UnBookmark>(LocalId{"p"}), "DELETE http://social.test/bookmarks/posts/r-p"},
      {std::make_shared<PA::UpdateStatus>(LocalId{"p"}, "private"), "PUT http://social.test/posts/r-p/status"},
      {std::make_shared<PA::GetPostForRemoteId>(RemoteId{"r-p"}), "POST http://social.test/posts"},
      {std::make_shared<PA::GetPostForLocalId>(LocalId{"p"}, 2), "POST http://social.test/posts"},
      {std::make_shared<PA::GetCollection>(PostCollection::MyPosts{}, 3, false),
       "GET http://social.test/profiles/me/posts?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::ForYou{}, 3, false),
       "GET http://reco.test/posts/for-you?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::DailyPosts{}, 3, false),
       "GET http://reco.test/posts/daily?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::Recent{}, 3, false),
       "GET http://reco.test/posts/recent?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::UserMightLike{}, 3, false),
       "GET http://reco.test/posts/might-like?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::FromMyFollows{}, 3, false),
       "GET http://reco.test/posts/following?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::MostLiked{models::DateFilter::LastDays(3)}, 3, false),
       "GET http://reco.test/posts/most-liked?size=3&last_days=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::ForProfile{LocalId{"u"}}, 3, false),
       "GET http://social.test/profiles/ru/posts?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::Bookmarked{std::string("book"), std::nullopt}, 3, false),
       "GET http://social.test/bookmarks/posts?size=3&post_type=book"},
      {std::make_shared<PA::GetCollection>(PostCollection::Category{RemoteId{"c"}}, 3, false),
       "GET http://reco.test/categories/c/browse?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::Query{models::SearchQuery{"x"}}, 3, false),
       "GET http://reco.test/posts/search?q=x&size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::SimilarPosts{LocalId{"p"}}, 3, false),
       "GET http://reco.test/posts/r-p/similar?size=3"},
      {std::make_shared<PA::GetCollection>(PostCollection::CustomList{LocalId{"l"}, {RemoteId{"r-p"}}}, 3, false),
       "POST http://social.test/posts"},
      {std::make_shared<PA::GetCollection>(PostCollection::MightLike{LocalId{"p"}}, 3, true),
       "GET http://reco.test/posts/r-p/might-like"},
      {std::make_shared<PA::GetCollection>(PostCollection::PostPlay{LocalId{"p"}}, 3, true),
       "GET http://reco.test/posts/r-p/post-play"},
      {std::make_shared<PA::Archive>(LocalId{"p"}), "DELETE http://social.test/posts/r-p"},
  };
  for (const auto& c : cases) {
    // Creating the job only returns something to call; the request goes out while run drives it to
    // its final status.
    const auto status = run(dispatch->createActionJob(c.action));
    // The status is checked besides the URL, since a job can send the right request and still fail
    // on the answer.
    EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(status))
        << c.action->toString() << ": " << action::toString(status);
    // Fatal on purpose: back() on an empty list is undefined behaviour.
    ASSERT_FALSE(http->requests.empty());
    // Only the newest request counts, so a job may send others before it.
    EXPECT_EQ(http->requests.back().method + " " + http->requests.back().url, c.request) << c.action->toString();
  }
}

// These actions end without any HTTP request, which the last check of the test confirms for all of
// them together.
TEST_F(ActionJobDispatchTest, OtherActions) {
  const auto waitOk = run(dispatch->createActionJob(std::make_shared<action::ActionTest::Wait>(0, true)));
  EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(waitOk));
  // The second argument picks how the wait ends. std::get throws if the status is not a failure,
  // so a wrong ending fails the test too, and the error is compared as a pointer, not by its text.
  const auto waitFail = run(dispatch->createActionJob(std::make_shared<action::ActionTest::Wait>(0, false)));
  EXPECT_EQ(std::get<action::ActionStatusFailed>(waitFail).error, action::ActionTest::Wait::sharedError());

  const auto gc = run(dispatch->createActionJob(std::make_shared<action::CollectGarbageRemoteFiles>()));
  EXPECT_TRUE(std::holds_alternative<action::ActionStatusSucceeded>(gc)) << action::toString(gc);

  const auto project = std::make_shared<action::ProjectAction::Archive>(LocalId{"pr"});
  // The factory still returns a job here, and the failure only appears as its status once it has
  // run. The text carries the serialized type, so it tells which action had no job.
  EXPECT_EQ(errorTextOf(run(dispatch->createActionJob(project))), "no job for " + project->getSerializedType())
      << "an unwired domain fails, never passes for done";

  // This job is never run. The conversion to bool only shows that the factory returned something
  // callable.
  const auto neverRun = dispatch->createActionJob(std::make_shared<PA::Like>(LocalId{"p"}));
  EXPECT_TRUE(static_cast<bool>(neverRun));
  EXPECT_TRUE(http->requests.empty()) << "building a job does nothing";
}

// A valid action in every respect except that the factory has no family for it.
class ForeignAction final : public action::ActionOf<ForeignAction> {
 public:
  std::string getSerializedType() const override { return "foreign"; }
  nlohmann::ordered_json toSerializedJson() const override { return nlohmann::ordered_json::object(); }
  std::string toString() const override { return "Foreign"; }
  auto fields() const { return std::tuple<>(); }
};

// The refusal is an exception thrown while the job is being created, unlike the project action
// above, which gets a job that fails when run.
TEST_F(ActionJobDispatchTest, ActionsFromOutsideTheFamilyAreRefused) {
  EXPECT_THROW(dispatch->createActionJob(std::make_shared<ForeignAction>()), std::invalid_argument);
}

}  // namespace
}  // namespace murra::v2::test
