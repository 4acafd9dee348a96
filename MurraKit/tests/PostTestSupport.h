/*
 * Builds post records and JSON answers for tests and runs post jobs over a temporary database. A
 * test sets `answer` on the recording client and runs a job on the loop; the post API sends its
 * requests through that client, and the writer puts decoded posts, authors and file entries into
 * the stores, which the test then reads back. The fixtures share one database, one loop and one
 * set of stores between their members, and each member is built from those declared above it, so
 * the order of declaration matters.
 */
#pragma once
// A post repository over a temporary database, and post records for the tests.
#include "CommunityTestSupport.h"
#include "DatabaseTestSupport.h"

#include <v2/post/PostRepositoryImplDatabase.h>

#include <Platform/Core/Executor.h>
#include <Platform/TestSupport/TestLoop.h>

#include <memory>
#include <string>

namespace murra::v2::test {

// Only the local id has to be given. The remote id is derived from it when left empty, so
// rawPost("a") has the remote id "r-a" and two posts with different local ids don't clash by
// accident.
inline post::RawPost rawPost(std::string local, std::string remote = "", bool bookmarked = false,
                             std::string author = "author", std::string type = "drawing") {
  post::RawPost p;
  // `local` is copied here, not moved, because the next line may still read it.
  p.postId = models::LocalId{local};
  p.remotePostId = models::RemoteId{remote.empty() ? "r-" + local : remote};
  p.status = "published";
  p.data = "{}";
  p.type = std::move(type);
  p.isBookmarked = bookmarked;
  p.authorProfileId = models::LocalId{std::move(author)};
  return p;
}

class PostDatabaseTest : public database::test::DatabaseTest {
 protected:
  platform::test::TestLoop t;
  // The deleter is empty because `db` is not owned by this pointer; it only lets code that takes a
  // shared pointer use the fixture's database. No copy may be used after `db` is gone.
  std::shared_ptr<database::MurraDatabase> database{&db, [](database::MurraDatabase*) {}};
  // Uses `database` and `t`, so both must stay declared above it: members are initialised in the
  // order of declaration and destroyed in reverse.
  std::shared_ptr<post::PostRepositoryImplDatabase> posts = std::make_shared<post::PostRepositoryImplDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), database, t.executor());

  std::vector<std::string> ids(const post::PostListIdentifier& list) {
    std::vector<std::string> out;
    for (const auto& id : posts->readPostsIds(list)) out.push_back(id.value);
    return out;
  }
  // Reads the table directly, past the repository, so a test can see gaps or repeated positions
  // that a list of ids would hide.
  std::vector<std::int64_t> positions(const std::string& listId) {
    std::vector<std::int64_t> out;
    db.driver().select(
        {"test", "positions", "SELECT position FROM storedPostListEntries WHERE list_id = ? ORDER BY position",
         database::bindValues(listId)},
        [&](const platform::sql::Row& row) { out.push_back(row.get<std::int64_t>(0)); });
    return out;
  }
};

}  // namespace murra::v2::test

#include <v2/action/ActionJobFactory.h>
#include <v2/json_path/JsonPath.h>
#include <v2/network/MurraHttpClient.h>
#include <v2/post/NestedCommentWriter.h>
#include <v2/post/PostApi.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>
#include <v2/remote_file/RemoteFileConfig.h>
#include <v2/remote_file/RemoteFileConfigurator.h>

#include <Platform/TestSupport/TestLoop.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>

namespace murra::v2::test {

/// Records each request and answers it from `answer` (200 with "{}" unless told otherwise).
class RecordingHttpClient final : public network::MurraHttpClient {
 public:
  struct Request {
    std::string method;
    std::string url;
    std::optional<std::string> body;
  };
  std::vector<Request> requests;
  // A test replaces this to fail a call or to choose the answer by the request's method, URL or
  // body.
  std::function<network::Response<std::string>(const Request&)> answer = [](const Request&) {
    return network::Response<std::string>(network::Success<std::string>{network::Status::SUCCESS, "{}"});
  };

  platform::Task<network::Response<std::string>> del(std::string url, Body body) override {
    return record("DELETE", std::move(url), std::move(body));
  }
  platform::Task<network::Response<std::string>> get(std::string url, Body body) override {
    return record("GET", std::move(url), std::move(body));
  }
  // Not a coroutine, so it throws at the call itself and not when the task is awaited. The other
  // overrides that throw do the same.
  platform::Task<network::Response<network::Bytes>> getBytes(std::string) override { throw std::logic_error("unused"); }
  platform::Task<network::Response<std::string>> post(std::string url, Body body) override {
    return record("POST", std::move(url), std::move(body));
  }
  platform::Task<network::Response<std::string>> put(std::string url, Body body) override {
    return record("PUT", std::move(url), std::move(body));
  }
  platform::Task<network::Response<std::string>> putBytes(std::string, network::Bytes) override {
    throw std::logic_error("unused");
  }
  platform::Task<network::Response<std::string>> putSource(std::string, std::shared_ptr<network::ByteSource>,
                                                           std::int64_t) override {
    throw std::logic_error("unused");
  }

 private:
  // The parameters are taken by value so that they live in the coroutine's own frame, whatever the
  // caller does with its strings.
  platform::Task<network::Response<std::string>> record(std::string method, std::string url, Body body) {
    // Stored before answering, so `answer` sees the request it is called for as the last one, and
    // a request answered with an error is recorded too.
    requests.push_back({std::move(method), std::move(url), std::move(body)});
    co_return answer(requests.back());
  }
};

inline network::Response<std::string> okText(std::string text) {
  return network::Success<std::string>{network::Status::SUCCESS, std::move(text)};
}
// The default kind and message serve tests that care only about the status.
inline network::Response<std::string> errorAnswer(network::Status status, std::string kind = "k",
                                                  std::string message = "m") {
  return network::Error{status, std::move(kind), std::move(message)};
}

/// "drawing" posts keep a file id at $.image.file_id (stored as png).
class DrawingFilesConfigurator final : public remote_file::RemoteFileConfigurator {
 public:
  remote_file::RemoteFileConfigMap getProjectConfig(const std::string&) override { return {}; }
  remote_file::RemoteFileConfigMap getPostConfig(const std::string& type) override {
    // Other types get an empty map, so a test can use such a type for a post without configured
    // files.
    if (type != "drawing") return {};
    // The path matches the data made by postJson: for the post "p1" it leads to the file id
    // "file-p1".
    return {{"image", remote_file::RemoteFileConfig{json_path::JsonPath::path([](json_path::JsonPath::RootBuilder& b) {
                                                      return b.obj("image").value("file_id");
                                                    }),
                                                    "png", "image/png"}}};
  }
};

inline nlohmann::ordered_json authorJson(const std::string& id, bool isMe = false) {
  return {{"profile_id", id}, {"username", "u-" + id}, {"display_name", "U"}, {"profile_picture_file_id", ""},
          {"bio", ""},        {"nb_follows", 0},       {"nb_followers", 0},   {"nb_likes", 10},
          {"nb_posts", 2},    {"followed", false},     {"reported", false},   {"is_me", isMe}};
}

// Texts are derived from the id, so a test can tell which post a stored value came from: "p1"
// gives the title "t-p1". The author is a full profile, as authorJson makes it.
inline nlohmann::ordered_json postJson(const std::string& id, const std::string& author = "author-1",
                                       std::string type = "drawing") {
  return {{"post_id", id},
          {"status", "published"},
          {"type", std::move(type)},
          {"data", {{"title", "t-" + id}, {"image", {{"file_id", "file-" + id}}}}},
          {"created_at", 1},
          {"updated_at", 2},
          {"reported", false},
          {"liked", false},
          {"bookmarked", false},
          {"nb_likes", 3},
          {"nb_comments", 0},
          {"nb_forked", 0},
          {"author", authorJson(author)}};
}

inline std::string pageJson(std::vector<nlohmann::ordered_json> posts, const std::string& cursor) {
  nlohmann::ordered_json page;
  page["data"] = posts;
  page["next_page_cursor"] = cursor;
  // The total counts this page alone: two posts give 2, even with a cursor that announces more.
  page["total"] = static_cast<int>(posts.size());
  return page.dump();
}

/// A post writer over these stores, with drawing files configured and the profile writer over
/// the same stores.
inline std::shared_ptr<post::RemotePostWriterImpl> makePostWriter(
    std::shared_ptr<database::MurraDatabase> database, std::shared_ptr<post::PostRepository> posts,
    std::shared_ptr<profile::ProfileRepository> profiles, std::shared_ptr<remote_file::IndexRepository> indexes,
    std::shared_ptr<core::UuidManager> uuids, std::shared_ptr<post::NestedCommentWriter> comments = nullptr) {
  // `profiles`, `indexes` and `uuids` are copied, not moved, because the profile writer at the end
  // takes them as well. Both writers must share them, or a post's author would land in a store the
  // post writer doesn't read. `comments` is used once and may be null.
  return std::make_shared<post::RemotePostWriterImpl>(post::RemotePostWriterDependencies{
      .database = database,
      .commentWriter = std::move(comments),
      .postRepository = posts,
      .profileRepository = profiles,
      .indexRepository = indexes,
      .remoteFileConfigurator = std::make_shared<DrawingFilesConfigurator>(),
      .uuidManager = uuids,
      .profileWriter = std::make_shared<profile::RemoteProfileWriterImpl>(uuids, profiles, indexes),
  });
}

/// A post API over a recording client, the post store and writer over a temporary database, an
/// in-memory profile store; jobs run on the test loop.
class PostWorldTest : public PostDatabaseTest {
 protected:
  // The API below holds this same client, so an `answer` set here takes effect on its next
  // request.
  std::shared_ptr<RecordingHttpClient> http = std::make_shared<RecordingHttpClient>();
  std::shared_ptr<post::PostApiImpl> api = std::make_shared<post::PostApiImpl>("http://social.test", "http://reco.test",
                                                                               http);
  std::shared_ptr<InMemoryProfileRepository> profiles = std::make_shared<InMemoryProfileRepository>();
  std::shared_ptr<remote_file::IndexRepositoryImplDatabase> indexes =
      std::make_shared<remote_file::IndexRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                                 database, t.executor());
  std::shared_ptr<NumberedUuids> uuids = std::make_shared<NumberedUuids>();
  // Declared last because it is built from the stores above.
  std::shared_ptr<post::RemotePostWriterImpl> writer = makePostWriter(database, posts, profiles, indexes, uuids);

  // Calling the job yields its task, and the loop then runs until that task has finished, so the
  // stores can be checked right after.
  action::ActionStatus run(const action::ActionJob& job) { return t.await(job()); }
  std::string lastUrl() const { return http->requests.empty() ? "" : http->requests.back().url; }
};

// A status other than failed becomes a text that starts with "not failed: ", so a comparison with
// an expected error shows what happened instead.
inline std::string errorTextOf(const action::ActionStatus& status) {
  const auto* failed = std::get_if<action::ActionStatusFailed>(&status);
  return failed ? action::errorText(failed->error) : std::string("not failed: ") + action::toString(status);
}

}  // namespace murra::v2::test
