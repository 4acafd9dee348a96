// Reports of posts, comments and profiles: the request, the flag stored once the service
// accepted, and the failures that send or change nothing.
#include "SocialTestSupport.h"

#include <v2/report/ReportActionJobFactory.h>
#include <v2/report/ReportApi.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using models::LocalId;

class ReportTest : public SocialDatabaseTest {
 protected:
  // The inherited client and stores already exist when this initialiser runs, because base members
  // are constructed before those of the derived class.
  report::ReportActionJobFactory factory{std::make_shared<report::ReportApiImpl>("http://h/social", client), posts,
                                         comments, profiles};

  // The helpers derive the remote ids `r-p` and `r-c`. The profile's id holds a space and a slash,
  // so its URL is right only if the id is escaped as one path segment.
  void SetUp() override {
    storePost("p");
    comments->insertComment(LocalId{"p"}, rawComment("c", "p"));
    storeProfile("u", "remote u/1");
  }
  // Reads the stored entity afresh on each call. A kind other than post or comment falls through
  // to the profile, here and in `job`.
  bool flags(const std::string& kind) {
    if (kind == "post") return posts->readPost(LocalId{"p"})->isReported;
    if (kind == "comment") return comments->readComment(LocalId{"c"})->reported;
    return profiles->readProfile(LocalId{"u"})->isReported;
  }
  action::ActionJob job(const std::string& kind, const std::string& id, std::string details) {
    if (kind == "post") return factory.invoke(action::PostAction::ReportPost(LocalId{id}, "spam", std::move(details)));
    if (kind == "comment")
      return factory.invoke(action::CommentAction::Report(LocalId{id}, "spam", std::move(details)));
    return factory.invoke(action::ProfileAction::Report(LocalId{id}, "spam", std::move(details)));
  }
};

TEST_F(ReportTest, EachEntityIsReportedByItsRemoteIdAndFlaggedAfterwards) {
  struct Case {
    std::string kind;
    std::string id;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"post", "p", "POST http://h/social/post/r-p/report"},
      {"comment", "c", "POST http://h/social/comment/r-c/report"},
      {"profile", "u", "POST http://h/social/profile/remote%20u%2F1/report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The client is shared by the cases, so clearing it makes the indexes and the count below
    // refer to this case alone.
    client->requests.clear();
    // Serves the first request only. The two later reports find the script empty and get the
    // default success answer.
    client->fail(network::Status::INTERNAL_SERVER_ERROR, "server", "try later");
    EXPECT_EQ(networkErrorOf(run(job(c.kind, c.id, "it is \"bad\"")())).httpCode(), 500);
    EXPECT_FALSE(flags(c.kind)) << "a refused report changes nothing";
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(run(job(c.kind, c.id, "")()), action::ActionStatus(action::ActionStatusSucceeded{}));
    EXPECT_TRUE(flags(c.kind));
    // One refused report plus two accepted ones; the flag set by the first success doesn't stop
    // the second from being sent.
    ASSERT_EQ(client->requests.size(), 3u) << "reporting twice sends twice";
    EXPECT_EQ(client->urls()[1], c.url);
    // The quotes in the details must arrive escaped, or the body would not be valid JSON.
    EXPECT_EQ(client->requests[0].body, R"({"reason_type":"spam","details":"it is \"bad\""})");
    EXPECT_EQ(client->requests[1].body, R"({"reason_type":"spam","details":""})");
  }
}

// No answer is scripted, so a request would have succeeded by default. The failure can therefore
// come only from the local lookup, before anything is sent.
TEST_F(ReportTest, UnknownEntitiesFailWithoutARequest) {
  EXPECT_EQ(action::toString(run(job("post", "x", "")())), "Failed(error=No post known for local id LocalId(value=x))");
  EXPECT_EQ(action::toString(run(job("comment", "x", "")())),
            "Failed(error=No comment known for local id LocalId(value=x))");
  EXPECT_EQ(action::toString(run(job("profile", "x", "")())),
            "Failed(error=No profile known for local id LocalId(value=x))");
  EXPECT_TRUE(client->requests.empty());
}

}  // namespace
}  // namespace murra::v2::test
