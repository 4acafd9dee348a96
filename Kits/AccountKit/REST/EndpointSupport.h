#pragma once
// How an endpoint turns its arguments into a request builder: the base path followed directly by
// the path, each placeholder filled with its value encoded as one path segment, the query items
// sorted by name, and the JSON content type where the operation takes a body. Each endpoint says
// what it is in one `Endpoint`, written with designated initialisers:
//
//   return makeRequestBuilder<Empty>({.method = HTTPMethod::post, .path = "/push-token",
//                                     .hasBodyArgument = true, .body = jsonBody(body, *apiConfiguration),
//                                     .requiresAuthentication = true},
//                                    apiConfiguration);
//
// Included only by the endpoints' .cpp files: it brings in the full nlohmann header. Stateless;
// any thread.
#include <AccountKit/REST/APIHelper.h>
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/HTTPMethod.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>
#include <AccountKit/REST/RequestBuilder.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvik::account {

/// `method` and `path` have no default: an endpoint that leaves one out draws a missing-field
/// warning (an error in CI's build). The rest may be left out.
struct Endpoint {
  HTTPMethod method;
  /// The path after the base path, with placeholders ("/provider/{provider}/code").
  std::string_view path;
  /// Placeholder ("{provider}") and its value, filled in this order.
  std::vector<std::pair<std::string, std::string>> pathValues = {};
  std::map<std::string, QueryParameter> query = {};
  /// The operation takes a body (then it declares "application/json"), even when the call gives
  /// none.
  bool hasBodyArgument = false;
  std::optional<Parameters> body = std::nullopt;
  bool requiresAuthentication = false;
};

struct EndpointParts {
  std::string URLString;
  std::optional<Parameters> parameters;
  std::map<std::string, std::string> headers;
};

EndpointParts makeEndpointParts(const AccountKitAPIConfiguration& configuration, Endpoint endpoint);

/// A model answer is decoded with the model's own JSON reading; `Empty` reads no body. The
/// configuration is taken by reference (the builder keeps its own share), so an endpoint may read
/// it while writing the `Endpoint` of the same call.
template <typename T>
std::shared_ptr<RequestBuilder<T>> makeRequestBuilder(
    Endpoint endpoint, const std::shared_ptr<AccountKitAPIConfiguration>& configuration) {
  typename RequestBuilder<T>::Decoder decoder;
  if constexpr (!std::is_same_v<T, Empty>) decoder = &detail::decodeModel<T>;
  const HTTPMethod method = endpoint.method;
  const bool requiresAuthentication = endpoint.requiresAuthentication;
  EndpointParts parts = makeEndpointParts(*configuration, std::move(endpoint));
  return std::make_shared<RequestBuilder<T>>(method, std::move(parts.URLString), std::move(parts.parameters),
                                             std::move(parts.headers), requiresAuthentication, configuration,
                                             std::move(decoder));
}

/// A body model as the builder's parameters (see JSONEncodingHelper); none without a body.
template <typename Body>
std::optional<Parameters> jsonBody(const std::optional<Body>& body, const AccountKitAPIConfiguration& configuration) {
  if (!body) return std::nullopt;
  const nlohmann::json json = *body;
  return JSONEncodingHelper::encodingParameters(&json, *configuration.codableHelper);
}

}  // namespace orvik::account
