/*
 * Turns one report into a POST through the shared HTTP client: `pathWord` gives the first path
 * segment, the remote id the second, and the reason and details form the JSON body. The request is
 * wrapped in a callable and handed to `safeNothingResponse` together with the listener.
 */
#include <v2/report/ReportApi.h>

#include <nlohmann/json.hpp>

namespace murra::v2::report {

std::string_view pathWord(ReportApi::EntityType entityType) {
  switch (entityType) {
    case ReportApi::EntityType::Post:
      return "post";
    case ReportApi::EntityType::Profile:
      return "profile";
    case ReportApi::EntityType::Comment:
      return "comment";
  }
  // Only a value outside the enumerators gets here.
  return "post";
}

ReportApiImpl::ReportApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient)
    : baseUrl_(std::move(baseUrl)), httpClient_(std::move(httpClient)) {}

void ReportApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

platform::Task<network::Response<network::Nothing>> ReportApiImpl::report(EntityType entityType,
                                                                          models::RemoteId remoteId,
                                                                          std::string reasonType, std::string details) {
  // The ordered variant keeps insertion order, so "reason_type" precedes "details"; plain `json`
  // would sort the keys.
  nlohmann::ordered_json body;
  body["reason_type"] = std::move(reasonType);
  body["details"] = std::move(details);
  // URL and body text are built here and captured by value, so the callable needs neither this
  // object nor `body` when it runs.
  std::function<platform::Task<network::Response<std::string>>()> call =
      [client = httpClient_,
       url = network::endpointUrl(baseUrl_, {std::string(pathWord(entityType)), remoteId.value, "report"}),
       text = body.dump()]() { return client->post(url, text); };
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

}  // namespace murra::v2::report
