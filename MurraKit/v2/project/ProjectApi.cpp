/*
 * Sends the project requests and decodes their answers. Every endpoint but updateProject builds a
 * call and passes it, with the exception listener, to a network helper that yields the response;
 * those answering with a single project share the project method. updateProject awaits the
 * client's put itself, so the listener is not involved and a missing or undecodable body throws.
 * The listener is read when a request runs, so it has to be set before the requests it should hear
 * about.
 */
#include <v2/project/ProjectApi.h>

#include <v2/network/WirePage.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

namespace murra::v2::project {

// Parses the whole text into a JSON tree before decoding the items; getMyProjects calls
// decodeProjectPage instead.
ProjectPage decodeProjectPageTree(const std::string& text) {
  return network::decodeWirePage<RemoteProject>(network::parseWireJson(text), RemoteProject::fromJson);
}

RemoteProject decodeProject(const std::string& text) { return RemoteProject::fromJson(network::parseWireJson(text)); }

ProjectApiImpl::ProjectApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> client)
    : baseUrl_(std::move(baseUrl)), client_(std::move(client)) {}

void ProjectApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

// Parameters are by value because this is a coroutine: they live in its frame across the
// suspension. References would dangle, since callers such as getProject pass temporaries and
// return the task at once.
platform::Task<Response<RemoteProject>> ProjectApiImpl::project(std::string method, std::string url,
                                                                std::optional<std::string> body) {
  auto call = network::httpCall(client_, std::move(method), std::move(url), std::move(body));
  // The optional is always filled: decodeProject either returns a project or throws.
  std::function<std::optional<RemoteProject>(const std::string&)> parse = [](const std::string& text) {
    return std::optional<RemoteProject>(decodeProject(text));
  };
  auto response = co_await network::safeResponse<RemoteProject>(listener_, std::move(call), std::move(parse));
  co_return response;
}

platform::Task<Response<network::Nothing>> ProjectApiImpl::archiveProject(models::RemoteId projectId) {
  auto call = network::httpCall(client_, "DELETE", network::endpointUrl(baseUrl_, {"projects", projectId.value}),
                                std::nullopt);
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

platform::Task<Response<RemoteProject>> ProjectApiImpl::createProject(std::string type, std::string data) {
  // Built before the coroutine's first suspension: data that is not an object sends nothing.
  auto body = CreateProjectRequest{std::move(type), std::move(data)}.toJsonText();
  auto url = network::endpointUrl(baseUrl_, {"projects"});
  auto request = project("POST", std::move(url), std::move(body));
  auto response = co_await std::move(request);
  co_return response;
}

// Not a coroutine itself: the URL is built during the call, and the task returned is the one from
// project.
platform::Task<Response<RemoteProject>> ProjectApiImpl::createProjectFromMlResult(models::RemoteId mlResultId) {
  return project("POST", network::endpointUrl(baseUrl_, {"projects", "from-ml-result", mlResultId.value}),
                 std::nullopt);
}

platform::Task<Response<RemoteProject>> ProjectApiImpl::createProjectFromPost(models::RemoteId postId) {
  return project("POST", network::endpointUrl(baseUrl_, {"projects", "from-post", postId.value}), std::nullopt);
}

platform::Task<Response<ProjectPage>> ProjectApiImpl::getMyProjects(std::int32_t size,
                                                                    std::optional<std::string> cursor) {
  auto call = network::httpCall(client_, "GET", network::pageUrl(baseUrl_, {"projects"}, size, cursor), std::nullopt);
  std::function<std::optional<ProjectPage>(const std::string&)> parse = [](const std::string& text) {
    return std::optional<ProjectPage>(decodeProjectPage(text));
  };
  auto response = co_await network::safeResponse<ProjectPage>(listener_, std::move(call), std::move(parse));
  co_return response;
}

platform::Task<Response<RemoteProject>> ProjectApiImpl::getProject(models::RemoteId projectId) {
  return project("GET", network::endpointUrl(baseUrl_, {"projects", projectId.value}), std::nullopt);
}

// Publishing answers with the new post, not the project, so it needs its own parse function and
// cannot go through project.
platform::Task<Response<post::RemotePost>> ProjectApiImpl::publishProject(models::RemoteId projectId) {
  auto call = network::httpCall(client_, "POST",
                                network::endpointUrl(baseUrl_, {"projects", projectId.value, "publish"}), std::nullopt);
  std::function<std::optional<post::RemotePost>(const std::string&)> parse = [](const std::string& text) {
    return std::optional<post::RemotePost>(post::RemotePost::fromJson(network::parseWireJson(text)));
  };
  auto response = co_await network::safeResponse<post::RemotePost>(listener_, std::move(call), std::move(parse));
  co_return response;
}

platform::Task<Response<RemoteProject>> ProjectApiImpl::updateProject(models::RemoteId projectId, std::string patch) {
  auto url = network::endpointUrl(baseUrl_, {"projects", projectId.value});
  auto request = client_->put(std::move(url), std::move(patch));
  auto answer = co_await std::move(request);
  // An error answer is returned as a value, unchanged; only a success goes on to decoding.
  if (auto* error = std::get_if<network::Error>(&answer)) co_return *error;
  auto& success = std::get<network::Success<std::string>>(answer);
  // A success may carry no body, and then there is no project to return, so it counts as a
  // decoding failure.
  if (!success.data) throw network::DecodingError("project update answered without a body");
  // The answer's own status is kept, so a caller sees the code the service sent.
  co_return network::Success<RemoteProject>{success.status, decodeProject(*success.data)};
}

}  // namespace murra::v2::project
