#pragma once
// The client of the community service's project endpoints, on the creation base URL: create (from
// data, from a post, from an image-generation result), read one, page through the user's own,
// update by patch, archive and publish. Each operation is one request answered as a Response,
// never an exception, with two exceptions of its own: `createProject` refuses data that is not a
// JSON object before sending anything, and `updateProject` raises a decoding failure of its answer
// (it does not go through the exception listener).
//
// Every id and cursor is percent-encoded into the URL. A page keeps the projects that decode and
// drops (and logs) a malformed one; an answer larger than 32 MiB is refused.
//
// Stateless after construction (the listener is set once, before any call): any thread.
#include <v2/models/RemoteId.h>
#include <v2/network/Api.h>
#include <v2/network/MurraHttpClient.h>
#include <v2/post/RemotePost.h>
#include <v2/project/RemoteProject.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::v2::project {

using network::PagingResponse;
using network::Response;
using ProjectPage = PagingResponse<RemoteProject>;

class ProjectApi : public network::Api {
 public:
  virtual platform::Task<Response<network::Nothing>> archiveProject(models::RemoteId projectId) = 0;
  virtual platform::Task<Response<RemoteProject>> createProject(std::string type, std::string data) = 0;
  virtual platform::Task<Response<RemoteProject>> createProjectFromMlResult(models::RemoteId mlResultId) = 0;
  virtual platform::Task<Response<RemoteProject>> createProjectFromPost(models::RemoteId postId) = 0;
  virtual platform::Task<Response<ProjectPage>> getMyProjects(std::int32_t size, std::optional<std::string> cursor) = 0;
  virtual platform::Task<Response<RemoteProject>> getProject(models::RemoteId projectId) = 0;
  virtual platform::Task<Response<post::RemotePost>> publishProject(models::RemoteId projectId) = 0;
  /// Sends `patch` byte for byte.
  virtual platform::Task<Response<RemoteProject>> updateProject(models::RemoteId projectId, std::string patch) = 0;
};

/// Decoders of the project answers (exposed for the fuzz target and the benchmarks). A page is
/// read from the parser's events, never built as a tree; `decodeProjectPageTree` reads the parsed
/// tree and gives the same records, dropped projects and errors (it is what the event reader is
/// held to, and what it falls back on for a data object with a repeated key). The event reader
/// also refuses nesting deeper than the platform's limit.
ProjectPage decodeProjectPage(const std::string& text);
ProjectPage decodeProjectPageTree(const std::string& text);
RemoteProject decodeProject(const std::string& text);

class ProjectApiImpl final : public ProjectApi {
 public:
  ProjectApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> client);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;

  platform::Task<Response<network::Nothing>> archiveProject(models::RemoteId projectId) override;
  platform::Task<Response<RemoteProject>> createProject(std::string type, std::string data) override;
  platform::Task<Response<RemoteProject>> createProjectFromMlResult(models::RemoteId mlResultId) override;
  platform::Task<Response<RemoteProject>> createProjectFromPost(models::RemoteId postId) override;
  platform::Task<Response<ProjectPage>> getMyProjects(std::int32_t size, std::optional<std::string> cursor) override;
  platform::Task<Response<RemoteProject>> getProject(models::RemoteId projectId) override;
  platform::Task<Response<post::RemotePost>> publishProject(models::RemoteId projectId) override;
  platform::Task<Response<RemoteProject>> updateProject(models::RemoteId projectId, std::string patch) override;

 private:
  platform::Task<Response<RemoteProject>> project(std::string method, std::string url, std::optional<std::string> body);

  std::string baseUrl_;
  std::shared_ptr<network::MurraHttpClient> client_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::project
