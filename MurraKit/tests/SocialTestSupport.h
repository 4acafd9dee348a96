/*
 * Lets tests run the real repositories and remote writers while the network is replaced by a queue
 * of prepared answers. A test stores records or scripts JSON, runs a task on the fixture's loop,
 * then checks the recorded requests and the stores. The stores and writers are shared members, so
 * rows written by one writer are visible to the others. The JSON builders describe what the
 * service sends and the raw builders what is stored, with remote ids derived from local ones by an
 * `r-` prefix.
 */
#pragma once
// Shared pieces of the comment, activity, feedback, report and disk-usage tests: an HTTP client
// that records every request and answers from a script, a database with the comment, post and
// activity repositories over it, and records and service JSON for the tests.
#include "CommunityTestSupport.h"
#include "DatabaseTestSupport.h"

#include <v2/activity/ActivitiesRepositoryImplDatabase.h>
#include <v2/comment/CommentRepositoryImplDatabase.h>
#include <v2/comment/RemoteCommentWriter.h>
#include <v2/post/PostRepositoryImplDatabase.h>
#include <v2/post/RemotePostWriter.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>
#include <v2/remote_file/RemoteFileConfigurator.h>
#include <v2/action/ActionStatus.h>
#include <v2/network/MurraHttpClient.h>
#include <v2/network/NetworkException.h>

#include <Platform/TestSupport/TestLoop.h>

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::test {

// The body is kept as the exact text sent, so comparisons depend on key order. It is unset when
// the call carried none.
struct RecordedRequest {
  std::string method;
  std::string url;
  std::optional<std::string> body;
};

/// Answers each request with the next scripted response, or 200 "{}" when none is left; each
/// answer takes `delay` of virtual time.
class ScriptedHttpClient final : public network::MurraHttpClient {
 public:
  using TextResponse = network::Response<std::string>;

  std::vector<RecordedRequest> requests;
  // One queue serves every URL and method. Answers aren't matched to requests, so they must be
  // scripted in the order in which the requests will take them.
  std::deque<TextResponse> answers;
  platform::Nanoseconds delay{0};

  // The status doesn't change the kind of result: even an error code is wrapped as a success here,
  // and `fail` is the way to script an error.
  void answer(std::string body, network::Status status = network::Status::SUCCESS) {
    answers.push_back(network::Success<std::string>{status, std::move(body)});
  }
  // Without this overload a string literal would be ambiguous, since it converts equally well to a
  // string and to a JSON value.
  void answer(const char* body) { answer(std::string(body)); }
  void answer(const nlohmann::ordered_json& body) { answer(body.dump()); }
  void fail(network::Status status, std::string kind, std::string message) {
    answers.push_back(network::Error{status, std::move(kind), std::move(message)});
  }
  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(r.method + " " + r.url);
    return out;
  }

  platform::Task<TextResponse> del(std::string url, Body body) override { return record("DELETE", url, body); }
  platform::Task<TextResponse> get(std::string url, Body body) override { return record("GET", url, body); }
  platform::Task<TextResponse> post(std::string url, Body body) override { return record("POST", url, body); }
  platform::Task<TextResponse> put(std::string url, Body body) override { return record("PUT", url, body); }
  // The byte and source calls return an error without being recorded, so `requests` doesn't show
  // them.
  platform::Task<network::Response<network::Bytes>> getBytes(std::string) override {
    co_return network::Error{network::Status::UNKNOWN, "unknown", "not scripted"};
  }
  platform::Task<TextResponse> putBytes(std::string, network::Bytes) override {
    co_return network::Error{network::Status::UNKNOWN, "unknown", "not scripted"};
  }
  platform::Task<TextResponse> putSource(std::string, std::shared_ptr<network::ByteSource>, std::int64_t) override {
    co_return network::Error{network::Status::UNKNOWN, "unknown", "not scripted"};
  }

 private:
  // Takes its arguments by value because the callers return the task at once, and their own
  // parameters are gone before a delayed answer is ready.
  platform::Task<TextResponse> record(std::string method, std::string url, Body body) {
    // Recorded before the delay, so a test can see a request whose answer is still pending.
    requests.push_back({std::move(method), std::move(url), std::move(body)});
    if (delay.count() > 0) co_await platform::sleep(delay);
    // Checked after the delay: an answer scripted while the request was waiting is still used, and
    // concurrent requests take answers in the order they wake up.
    if (answers.empty()) co_return network::Success<std::string>{network::Status::SUCCESS, std::string("{}")};
    // Moved out before the pop, which destroys the element at the front.
    auto next = std::move(answers.front());
    answers.pop_front();
    co_return next;
  }
};

inline std::vector<std::string> values(const std::vector<models::LocalId>& ids) {
  std::vector<std::string> out;
  for (const auto& id : ids) out.push_back(id.value);
  return out;
}

// For example, `c` on post `p` gets the remote id `r-c` and the content `text of c`. Both `post`
// and `parent` are local ids; without a parent the comment is a top-level one.
inline comment::RawComment rawComment(std::string local, std::string post, std::optional<std::string> parent = {}) {
  comment::RawComment c;
  c.commentId = models::LocalId{local};
  c.remoteCommentId = models::RemoteId{"r-" + local};
  c.authorProfileId = models::LocalId{"author"};
  c.content = "text of " + local;
  if (parent) c.parentPostCommentId = models::LocalId{*parent};
  c.postId = models::LocalId{std::move(post)};
  c.status = "published";
  return c;
}

// Belongs to the current user's profile. The caller supplies the creation time, so a test decides
// how activities sort by it.
inline activities::RawActivity rawActivity(const std::string& id, std::int64_t createdAt, bool read = false) {
  activities::RawActivity a;
  a.localId = models::LocalId{id};
  a.remoteId = models::RemoteId{"r-" + id};
  a.profileId = models::LocalId{"my_profile_id"};
  a.key = "comment_reply";
  a.isRead = read;
  a.createdAt = createdAt;
  return a;
}

/// A stored post "r-<local>" of type "drawing".
inline post::RawPost socialRawPost(const std::string& local, std::string remote = "") {
  post::RawPost p;
  p.postId = models::LocalId{local};
  // An empty `remote` means the derived id: `p` becomes `r-p`.
  p.remotePostId = models::RemoteId{remote.empty() ? "r-" + local : std::move(remote)};
  p.status = "published";
  p.data = "{}";
  p.type = "drawing";
  p.authorProfileId = models::LocalId{"author"};
  return p;
}

/// Posts name no remote files here.
class NoRemoteFilesConfigurator final : public remote_file::RemoteFileConfigurator {
 public:
  // With an empty map, whatever the type, the post writer has no file to look for, so posts add no
  // index rows.
  remote_file::RemoteFileConfigMap getProjectConfig(const std::string&) override { return {}; }
  remote_file::RemoteFileConfigMap getPostConfig(const std::string&) override { return {}; }
};

/// A profile object as the service sends it.
inline nlohmann::ordered_json profileJson(const std::string& id) {
  // The empty picture id keeps the profile out of the file index, and `is_me` is false, so its
  // local id is not the current user's.
  return {{"profile_id", id},
          {"username", "user " + id},
          {"display_name", "User " + id},
          {"profile_picture_file_id", ""},
          {"bio", ""},
          {"nb_follows", 0},
          {"nb_followers", 0},
          {"nb_likes", 0},
          {"nb_posts", 0},
          {"followed", false},
          {"reported", false},
          {"is_me", false}};
}

/// A comment object as the service sends it.
inline nlohmann::ordered_json commentJson(const std::string& id, const std::string& post,
                                          std::optional<std::string> parent = {}, const std::string& author = "au") {
  // The nested author and `profile_id` come from the same argument and so agree. A missing parent
  // is sent as an explicit null, not left out.
  return {{"author", profileJson(author)},
          {"content", "text " + id},
          {"parent_post_comment_id", parent ? nlohmann::ordered_json(*parent) : nlohmann::ordered_json(nullptr)},
          {"created_at", 100},
          {"post_comment_id", id},
          {"post_id", post},
          {"profile_id", author},
          {"status", "published"},
          {"tagged_profiles", nullptr},
          {"tagged_profiles_ids", nullptr},
          {"updated_at", 200}};
}

/// A post object as the service sends it.
inline nlohmann::ordered_json socialPostJson(const std::string& id) {
  // Each post id gets an author of its own, `author-` plus the id, so a page of two different
  // posts brings two profiles. There is no `comments` key; a test of nested comments has to add
  // one.
  return {{"post_id", id},
          {"status", "published"},
          {"type", "drawing"},
          {"data", {{"title", "t-" + id}}},
          {"created_at", 1},
          {"updated_at", 2},
          {"reported", false},
          {"liked", false},
          {"bookmarked", false},
          {"nb_likes", 3},
          {"nb_comments", 0},
          {"nb_forked", 0},
          {"author", profileJson("author-" + id)}};
}

inline nlohmann::ordered_json socialPage(std::vector<nlohmann::ordered_json> items, nlohmann::ordered_json cursor) {
  nlohmann::ordered_json page;
  // Set before the loop so that a page without items carries an empty array; otherwise the key
  // would be missing.
  page["data"] = nlohmann::ordered_json::array();
  for (auto& item : items) page["data"].push_back(std::move(item));
  page["next_page_cursor"] = std::move(cursor);
  // Stays 0 whatever the number of items, so a test can't use it to count them.
  page["total"] = 0;
  return page;
}

/// A database with the comment and activity repositories over it; streams map on the test loop.
/// Profiles are kept in memory.
class SocialDatabaseTest : public database::test::DatabaseTest {
 protected:
  // Comes before the stores because their initialisers take its executor, and is destroyed after
  // them.
  platform::test::TestLoop t;
  // The base fixture owns `db`, so this pointer must not delete it. The repositories below share
  // it and so see one another's rows.
  std::shared_ptr<database::MurraDatabase> database{&db, [](database::MurraDatabase*) {}};
  std::shared_ptr<comment::CommentRepositoryImplDatabase> comments =
      std::make_shared<comment::CommentRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                               database, t.executor());
  std::shared_ptr<activities::ActivitiesRepositoryImplDatabase> activityStore =
      std::make_shared<activities::ActivitiesRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                                     database, t.executor());
  std::shared_ptr<InMemoryProfileRepository> profiles = std::make_shared<InMemoryProfileRepository>();
  // Shared by the profile, comment and post writers, so the numbers run on across the three. An
  // expected id such as `uuid-2` depends on the order in which they ask.
  std::shared_ptr<NumberedUuids> uuids = std::make_shared<NumberedUuids>();
  std::shared_ptr<ScriptedHttpClient> client = std::make_shared<ScriptedHttpClient>();
  std::shared_ptr<post::PostRepositoryImplDatabase> posts = std::make_shared<post::PostRepositoryImplDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), database, t.executor());
  std::shared_ptr<remote_file::IndexRepositoryImplDatabase> indexes =
      std::make_shared<remote_file::IndexRepositoryImplDatabase>(std::make_shared<core::RepositoryDevToolImpl>(),
                                                                 database, t.executor());
  std::shared_ptr<profile::RemoteProfileWriterImpl> profileWriter = std::make_shared<profile::RemoteProfileWriterImpl>(
      uuids, profiles, indexes);
  // Needs `posts` and `profileWriter`, so it has to stay below both.
  std::shared_ptr<comment::RemoteCommentWriter> commentWriter = std::make_shared<comment::RemoteCommentWriter>(
      comments, posts, uuids, profileWriter);

  /// The post writer over these stores, with the comment writer for the comments nested in posts.
  std::shared_ptr<post::RemotePostWriterImpl> makeRemotePostWriter() {
    // Each call makes a new writer over the same stores. The designated initialisers must keep the
    // order of the struct's fields, or the code won't compile.
    return std::make_shared<post::RemotePostWriterImpl>(post::RemotePostWriterDependencies{
        .database = database,
        .commentWriter = commentWriter,
        .postRepository = posts,
        .profileRepository = profiles,
        .indexRepository = indexes,
        .remoteFileConfigurator = std::make_shared<NoRemoteFilesConfigurator>(),
        .uuidManager = uuids,
        .profileWriter = profileWriter,
    });
  }
  void storePost(const std::string& local, std::int32_t nbComments = 0) {
    auto p = socialRawPost(local);
    p.nbComments = nbComments;
    posts->writePost(p);
  }

  // Takes the remote id as given, with no `r-` prefix, unlike `storePost`.
  void storeProfile(const std::string& local, const std::string& remote) {
    profiles->updateProfile(
        profile::ProfileRepository::RawProfile::makeDefault(models::LocalId{local}, models::RemoteId{remote}));
  }
  template <class T>
  T run(platform::Task<T> task) {
    return t.await(std::move(task));
  }
};

/// The NetworkException a failed status carries; throws when it carries another error.
inline const network::NetworkException& networkErrorOf(const action::ActionStatus& status) {
  // Throws `std::bad_variant_access` when the status isn't a failure, so a job that succeeded
  // unexpectedly fails the test here.
  const auto& failed = std::get<action::ActionStatusFailed>(status);
  const auto* error = dynamic_cast<const network::NetworkException*>(failed.error.get());
  if (!error) throw std::runtime_error(std::string("not a network error: ") + failed.error->what());
  // The reference points into the error held by the status. Passing a temporary status is fine
  // within one expression, as in `networkErrorOf(run(task)).httpCode()`, but the reference must
  // not be kept beyond it.
  return *error;
}

}  // namespace murra::v2::test
