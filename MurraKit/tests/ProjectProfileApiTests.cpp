// The project and profile API clients: the URL, method and body of each operation (ids, query
// texts and cursors percent-encoded), the strict decoding of the two wire models, and pages of
// projects read from parser events exactly as from the parsed tree.
#include "ProjectProfileTestSupport.h"

#include <v2/profile/ProfileApi.h>
#include <v2/project/ProjectApi.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>

namespace murra::v2::test {
namespace {

using models::RemoteId;

// Both clients send through the one recording `client`. The three base addresses differ, so the
// recorded URL also shows which service an operation was sent to.
class ProjectProfileApis : public ProjectProfileStoreTest {
 protected:
  project::ProjectApiImpl projectApi{"http://creation.test", client};
  profile::ProfileApiImpl profileApi{"http://social.test", "http://recommendation.test", client};

  /// The one request `call` sent, as "METHOD url".
  template <class T>
  std::string requestOf(std::function<platform::Task<T>()> call) {
    // Requests of earlier cases are dropped, so the count below covers this call alone. The call's
    // result is ignored, since only the request matters here.
    client->requests.clear();
    (void)run(call());
    // A non-fatal check, because the fatal kind can't be used in a function that returns a value.
    // The next line therefore has to cope with an empty list.
    EXPECT_EQ(client->requests.size(), 1u);
    return client->requests.empty() ? "" : client->urls().front();
  }
};

TEST_F(ProjectProfileApis, EveryOperationAddressesItsEndpoint) {
  using ProjectCall = std::function<platform::Task<network::Response<project::RemoteProject>>()>;
  // `send` hides the result type, which differs between operations, so that they fit in one table.
  struct Case {
    std::string expected;
    std::function<std::string()> send;
  };
  // The lambdas capture the fixture by reference and run in the loop at the end, not while the
  // table is built. Optional cursors appear both ways: given, they add a parameter; as nullopt,
  // they leave no trace in the URL.
  const std::vector<Case> cases{
      {"GET http://creation.test/projects?size=20",
       [&] {
         return requestOf<network::Response<project::ProjectPage>>(
             [&] { return projectApi.getMyProjects(20, std::nullopt); });
       }},
      {"GET http://creation.test/projects?size=20&page_cursor=c2",
       [&] {
         return requestOf<network::Response<project::ProjectPage>>([&] { return projectApi.getMyProjects(20, "c2"); });
       }},
      {"GET http://creation.test/projects?size=20&page_cursor=a%26size%3D1",
       [&] {
         // The cursor "a&size=1" must arrive as one value, "a%26size%3D1". Unencoded, it would end
         // at the ampersand and add a second size parameter.
         return requestOf<network::Response<project::ProjectPage>>(
             [&] { return projectApi.getMyProjects(20, "a&size=1"); });
       }},
      {"POST http://creation.test/projects/p1/publish",
       [&] {
         return requestOf<network::Response<post::RemotePost>>(
             [&] { return projectApi.publishProject(RemoteId{"p1"}); });
       }},
      {"DELETE http://creation.test/projects/p%2F1",
       [&] {
         // The slash in the id "p/1" becomes %2F, so the id stays a single path segment.
         return requestOf<network::Response<network::Nothing>>(
             [&] { return projectApi.archiveProject(RemoteId{"p/1"}); });
       }},
      {"POST http://creation.test/projects/from-post/x1",
       [&] {
         return requestOf<network::Response<project::RemoteProject>>(
             ProjectCall([&] { return projectApi.createProjectFromPost(RemoteId{"x1"}); }));
       }},
      {"POST http://creation.test/projects/from-ml-result/m1",
       [&] {
         return requestOf<network::Response<project::RemoteProject>>(
             ProjectCall([&] { return projectApi.createProjectFromMlResult(RemoteId{"m1"}); }));
       }},
      {"GET http://creation.test/projects/p1",
       [&] {
         return requestOf<network::Response<project::RemoteProject>>(
             ProjectCall([&] { return projectApi.getProject(RemoteId{"p1"}); }));
       }},
      {"GET http://social.test/profiles/p1/followers?size=20&page_cursor=c2",
       [&] {
         return requestOf<network::Response<profile::ProfilePage>>(
             [&] { return profileApi.getFollowers(RemoteId{"p1"}, 20, "c2"); });
       }},
      {"GET http://social.test/profiles/p1/follows?size=20&page_cursor=c2",
       [&] {
         return requestOf<network::Response<profile::ProfilePage>>(
             [&] { return profileApi.getFollowings(RemoteId{"p1"}, 20, "c2"); });
       }},
      {"GET http://social.test/posts/q1/likes?size=5",
       [&] {
         return requestOf<network::Response<profile::ProfilePage>>(
             [&] { return profileApi.getPostLikers(RemoteId{"q1"}, 5, std::nullopt); });
       }},
      {"GET http://recommendation.test/profiles/top?size=10",
       [&] {
         // Top profiles go to the recommendation address, unlike the other profile operations in
         // this table.
         return requestOf<network::Response<profile::ProfilePage>>(
             [&] { return profileApi.getTopProfiles(10, std::nullopt); });
       }},
      {"GET http://social.test/profiles?query=anna&size=20&next_page_cursor=c2",
       [&] {
         // The search names its cursor parameter next_page_cursor, where the other lists use
         // page_cursor.
         return requestOf<network::Response<profile::ProfilePage>>(
             [&] { return profileApi.getProfilesForQuery("anna", 20, "c2"); });
       }},
      {"GET http://social.test/profiles?query=a%20b%26c%3Dd&size=20",
       [&] {
         // The space, ampersand and equals sign of the query are encoded as %20, %26 and %3D, so
         // the text can't add a parameter named c.
         return requestOf<network::Response<profile::ProfilePage>>(
             [&] { return profileApi.getProfilesForQuery("a b&c=d", 20, std::nullopt); });
       }},
      {"GET http://social.test/profiles/me",
       [&] { return requestOf<network::Response<profile::RemoteProfile>>([&] { return profileApi.getMyProfile(); }); }},
      {"POST http://social.test/profiles/p1/followers",
       [&] {
         return requestOf<network::Response<network::Nothing>>(
             [&] { return profileApi.followProfile(RemoteId{"p1"}); });
       }},
      {"DELETE http://social.test/profiles/p1/followers",
       [&] {
         return requestOf<network::Response<network::Nothing>>(
             [&] { return profileApi.unfollowProfile(RemoteId{"p1"}); });
       }},
      {"DELETE http://social.test/profiles/me",
       [&] { return requestOf<network::Response<network::Nothing>>([&] { return profileApi.deleteMyProfile(); }); }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.send(), c.expected);
}

TEST_F(ProjectProfileApis, BodiesAreSentAsTheServiceReadsThem) {
  // The call decodes its answer as a project, so the client is given one to answer with.
  client->answer(projectJson("p1"));
  (void)run(projectApi.createProject("pixel_drawing", R"({"b":1,"a":2})"));
  // The data has b before a, and the body must keep that order. A parser that sorts its keys would
  // send a first.
  EXPECT_EQ(client->requests.back().body, R"({"type":"pixel_drawing","data":{"b":1,"a":2}})");

  // The blank after the first comma is deliberate: parsing the patch and writing it out again
  // would drop it, and the comparison below would fail.
  const std::string patch = R"([{"op":"replace", "path":"/x"}])";
  client->answer(projectJson("p1"));
  (void)run(projectApi.updateProject(RemoteId{"p1"}, patch));
  EXPECT_EQ(client->urls().back(), "PUT http://creation.test/projects/p1");
  EXPECT_EQ(client->requests.back().body, patch) << "the patch goes byte for byte";

  // The first round shows what an invalid picture id becomes in the body, the second sends a real
  // one. The order counts, because the check of the whole body after the loop reads the last
  // request, the one with f9.
  for (const auto& picture : {RemoteId::INVALID(), RemoteId{"f9"}}) {
    (void)run(profileApi.createUpdateProfile("u", "U", picture, "b", "fr"));
    const auto expected = picture == RemoteId::INVALID() ? "" : "f9";
    EXPECT_EQ(nlohmann::json::parse(*client->requests.back().body)["profile_picture_file_id"], expected);
  }
  // Compares the text and not the parsed value, which also fixes the order of the members.
  EXPECT_EQ(
      *client->requests.back().body,
      R"({"username":"u","display_name":"U","profile_picture_file_id":"f9","bio":"b","preferred_language":"fr"})");

  // The data goes as a JSON value of any kind; text that is not JSON goes nowhere.
  for (const std::string data : {"[1]", "\"text\"", "7", "null"}) {
    client->answer(projectJson("p2"));
    (void)run(projectApi.createProject("t", data));
    EXPECT_EQ(*client->requests.back().body, R"({"type":"t","data":)" + data + "}") << data;
  }
  // The count is taken before the failing call and compared after it, which shows that the data is
  // parsed before a request is made.
  const auto sent = client->requests.size();
  EXPECT_THROW(run(projectApi.createProject("t", "{oops")), network::DecodingError);
  EXPECT_EQ(client->requests.size(), sent);
}

// Each case changes one member of a valid record, so a failure can be traced to that member.
// Unknown members are accepted; missing ones, nulls and wrong types in these cases are not.
TEST(ProjectProfileWireModels, DecodeStrictly) {
  const auto project = projectJson("p1");
  struct Case {
    const char* name;
    std::function<void(nlohmann::ordered_json&)> change;
    bool decodes;
  };
  const std::vector<Case> projectCases{
      {"as sent", [](auto&) {}, true},
      {"an extra member", [](auto& j) { j["extra"] = 1; }, true},
      {"no original post id", [](auto& j) { j.erase("original_post_id"); }, false},
      {"no profile id", [](auto& j) { j.erase("profile_id"); }, false},
      {"data as a string", [](auto& j) { j["data"] = "{}"; }, false},
      {"a real time stamp", [](auto& j) { j["created_at"] = 1.5; }, false},
      {"a null status", [](auto& j) { j["status"] = nullptr; }, false},
  };
  for (const auto& c : projectCases) {
    // A fresh copy for each case, so that changes don't add up.
    auto json = project;
    c.change(json);
    if (c.decodes) {
      EXPECT_NO_THROW(project::RemoteProject::fromJson(json)) << c.name;
    } else {
      // Accepts any standard exception: the table fixes that decoding fails, not which error it
      // gives.
      EXPECT_THROW(project::RemoteProject::fromJson(json), std::exception) << c.name;
    }
  }
  // The unchanged record carries no original post, so this copy gets one to show that it reaches
  // the raw project. The last check of this group shows the other side: the member may hold no id,
  // though leaving it out fails, as the table above has it.
  auto withPost = project;
  withPost["original_post_id"] = "post-9";
  const auto raw = project::RemoteProject::fromJson(withPost).toRawProject(models::LocalId{"local"});
  EXPECT_EQ(raw.originalRemotePostId, RemoteId{"post-9"});
  // The data arrives as a JSON object and is kept as its compact text.
  EXPECT_EQ(raw.data, R"({"k":1})");
  EXPECT_EQ(raw.createdAt, 10);
  EXPECT_FALSE(project::RemoteProject::fromJson(project).toRawProject(models::LocalId{"l"}).originalRemotePostId);

  const std::vector<Case> profileCases{
      {"as sent", [](auto&) {}, true},
      {"no is_me", [](auto& j) { j.erase("is_me"); }, false},
      {"a null bio", [](auto& j) { j["bio"] = nullptr; }, false},
      {"a counter as text", [](auto& j) { j["nb_likes"] = "1"; }, false},
  };
  for (const auto& c : profileCases) {
    auto json = profileJson("r1");
    c.change(json);
    if (c.decodes) {
      EXPECT_NO_THROW(profile::RemoteProfile::fromJson(json)) << c.name;
    } else {
      EXPECT_THROW(profile::RemoteProfile::fromJson(json), std::exception) << c.name;
    }
  }
}

using PageOutcome = std::variant<project::ProjectPage, std::string>;

// Turns a thrown error into its text, so that a page and a failure are both plain values and the
// two readers can be compared with a single equality.
template <typename Decode>
PageOutcome projectPageOutcome(Decode decode, const std::string& text) {
  try {
    return decode(text);
  } catch (const std::exception& e) {  // the tree passes a project's own decoding error on
    return std::string(e.what());
  }
}

// Every row is read both ways; the two must agree on the records, the projects left out, the
// cursor, the total and any error of the page. `kept` says how many projects the page keeps
// (-1: the page fails), so a row cannot pass by both readers failing alike by accident.
TEST(ProjectPageEventsTest, ReadsEveryPageAsTheTreeDecoderDoes) {
  // The literals are raw, so the backslashes reach the JSON parser as escapes. The data collects
  // values that are easy to write out differently: control characters, a surrogate pair,
  // 18446744073709551615 (the largest unsigned 64-bit number), the smallest signed one, a negative
  // zero, and 1.0, which must not turn into 1.
  const std::string good =
      R"({"project_id":"p1","original_post_id":"post-1","status":"active","type":"pixel_drawing",)"
      R"("data":{"title":"a \"quoted\" \\ tab\t line\n \u0001\u001f \u00e9\ud83d\ude00 /",)"
      R"("matrix":[[0,1,-2],[18446744073709551615,-9223372036854775808]],"real":[0.33,1e100,-0.0,1.0,2E-5],)"
      R"("flags":[true,false,null],"empty":{},"none":[],"nested":{"a":{"b":[{"c":1}]}}},)"
      R"("created_at":1700000000000,"updated_at":-5,"profile_id":"me"})";
  // `members` is put after a complete project and must start with a comma. Naming a member again
  // overrides it, since the last value counts: `,"status":null` gives a project whose status is
  // null.
  const auto projectWith = [](const std::string& members) {
    return R"({"project_id":"p2","original_post_id":null,"status":"active","type":"t","data":{"k":1},)"
           R"("created_at":1,"updated_at":2,"profile_id":"me")" +
           members + "}";
  };
  // The cursor and the total come before the data here. Rows that need another order or no data at
  // all write out the whole page instead.
  const auto page = [](const std::string& items, const std::string& head = R"("next_page_cursor":"c2","total":7)") {
    return "{" + head + R"(,"data":[)" + items + "]}";
  };
  struct Case {
    const char* name;
    std::string text;
    int kept;
  };
  // The totals probe the edges of the number types. 2147483648 is one more than a signed 32-bit
  // number holds, so that page fails. 18446744073709551615 becomes -1 when read as a signed 64-bit
  // number, which fits in 32 bits, so that page decodes. In the palette row, key 3 comes again
  // after seventeen different keys, so its second value must still replace the first.
  const std::vector<Case> cases{
      {"two projects, every kind of value in the data", page(good + "," + projectWith("")), 2},
      {"members in another order, unknown ones skipped",
       page(R"({"profile_id":"me","extra":{"x":[1,{"y":null}]},"updated_at":2,"created_at":1,"data":{"k":[1]},)"
            R"("type":"t","status":"s","original_post_id":null,"project_id":"p3","more":[[]]})"),
       1},
      {"a repeated member counts with its last value",
       page(projectWith(R"(,"status":"archived","data":{"k":2},"data":{"k":3})")), 1},
      {"a repeated key inside the data", page(projectWith(R"(,"data":{"k":1,"j":2,"k":3})")), 1},
      {"a palette larger than a handful of keys",
       page(
           projectWith(R"(,"data":{"colors":{"1":"a","2":"b","3":"c","4":"d","5":"e","6":"f","7":"g","8":"h",)"
                       R"("9":"i","10":"j","11":"k","12":"l","13":"m","14":"n","15":"o","16":"p","17":"q","3":"r"}})")),
       1},
      // One element that does not decode fails the page, with the first fault in reading order.
      {"elements that are not projects", page(R"(null,[1,{"a":2}],3,"p",)" + projectWith("")), -1},
      {"a project after an element that is not one", page(projectWith("") + ",7"), -1},
      {"missing members", page(R"({"project_id":"a"},{"original_post_id":null,"project_id":"b"},{})"), -1},
      {"several faults report the first in reading order",
       page(projectWith(R"(,"profile_id":1,"created_at":false,"status":null)")), -1},
      {"no cursor", page(projectWith(""), R"("total":1)"), -1},
      {"a null cursor", page(projectWith(""), R"("next_page_cursor":null,"total":1)"), -1},
      {"a cursor that is not text", page(projectWith(""), R"("next_page_cursor":3,"total":1)"), -1},
      {"the cursor's fault comes before the total's", page("", R"("next_page_cursor":{},"x":1)"), -1},
      {"a cursor inside an array is not a cursor", page("", R"("next_page_cursor":["c"],"total":1)"), -1},
      {"no total", page("", R"("next_page_cursor":"")"), -1},
      {"a null total", page("", R"("next_page_cursor":"","total":null)"), -1},
      {"a real total", page("", R"("next_page_cursor":"","total":1.0)"), -1},
      {"a total past 32 bits", page("", R"("next_page_cursor":"","total":2147483648)"), -1},
      {"a total past 64 bits, wrapped as the tree reads it",
       page("", R"("next_page_cursor":"","total":18446744073709551615)"), 0},
      {"null data", R"({"next_page_cursor":"","total":0,"data":null})", 0},
      {"no data", R"({"next_page_cursor":"","total":0})", 0},
      {"data that is not an array", R"({"next_page_cursor":"","total":0,"data":{"a":[]}})", -1},
      {"the last data wins", R"({"data":[)" + projectWith("") + R"(],"next_page_cursor":"","total":0,"data":null})", 0},
      {"a later data array replaces the first",
       R"({"data":[1,2],"next_page_cursor":"","total":0,"data":[)" + projectWith("") + "]}", 1},
      {"a page that is an array", "[]", -1},
      {"a page that is a number", "12", -1},
  };
  // Each fault of a project alone, so that each is judged against the tree's message.
  auto all = cases;
  // Each fragment overrides one member of a valid project. 9223372036854775808 is one more than
  // the largest signed 64-bit number, so it can't be a time stamp.
  for (const char* fault :
       {R"(,"project_id":null)", R"(,"original_post_id":5)", R"(,"status":{"a":1})", R"(,"type":["t"])",
        R"(,"data":"{}")", R"(,"data":[1])", R"(,"data":null)", R"(,"created_at":1.5)", R"(,"created_at":"1")",
        R"(,"updated_at":9223372036854775808)", R"(,"profile_id":true)"}) {
    // A good project stands first, so the row also shows that one bad project fails the whole page
    // and isn't just left out.
    all.push_back({"a fault of a project", page(projectWith("") + "," + projectWith(fault)), -1});
  }
  for (const auto& c : all) {
    const auto events = projectPageOutcome(project::decodeProjectPage, c.text);
    const auto tree = projectPageOutcome(project::decodeProjectPageTree, c.text);
    // Compares the decoded pages or, when both fail, the error texts, so the two readers must also
    // name the same fault in the same words.
    EXPECT_EQ(events, tree) << c.name;
    if (const auto* decoded = std::get_if<project::ProjectPage>(&events)) {
      // A page without data counts as 0 kept projects, the same as an empty array.
      EXPECT_EQ(c.kept, decoded->data ? static_cast<int>(decoded->data->size()) : 0) << c.name;
    } else {
      // Reached when the page failed, which is right only for rows marked -1. The message shows
      // the error that was raised.
      EXPECT_EQ(c.kept, -1) << c.name << ": " << std::get<std::string>(events);
    }
  }

  // Malformed text fails both ways as not JSON (the parser's own wording follows).
  for (const std::string text : {"", "{", R"({"total":1,})", R"({"data":[{"k":1}] } x)", "{\"a\":\"\xff\"}"}) {
    // The texts are an empty one, an unfinished object, a trailing comma, a stray character after
    // the page, and a string with the byte 0xff, which is not valid UTF-8.
    const auto events = projectPageOutcome(project::decodeProjectPage, text);
    const auto tree = projectPageOutcome(project::decodeProjectPageTree, text);
    // Fatal checks, because reading the error text out of a page would throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(events)) << text;
    ASSERT_TRUE(std::holds_alternative<std::string>(tree)) << text;
    EXPECT_TRUE(std::get<std::string>(events).starts_with("answer is not JSON: ")) << std::get<std::string>(events);
  }
  // The event reader holds the text to the platform's nesting limit; the tree has none.
  const std::string deep = R"({"next_page_cursor":"","total":0,"x":)" + std::string(600, '[') + std::string(600, ']') +
                           "}";
  // The 600 nested arrays sit in an unknown member of an otherwise valid page, so only the depth
  // can make it fail. The event reader has to walk through a member even when it skips it.
  EXPECT_TRUE(std::holds_alternative<std::string>(projectPageOutcome(project::decodeProjectPage, deep)));
  EXPECT_TRUE(std::holds_alternative<project::ProjectPage>(projectPageOutcome(project::decodeProjectPageTree, deep)));
}

}  // namespace
}  // namespace murra::v2::test
