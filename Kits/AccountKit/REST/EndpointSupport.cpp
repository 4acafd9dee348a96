#include <AccountKit/REST/EndpointSupport.h>

#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>

namespace orvik::account {

EndpointParts makeEndpointParts(const AccountKitAPIConfiguration& configuration, Endpoint endpoint) {
  std::string path(endpoint.path);
  for (const auto& [placeholder, value] : endpoint.pathValues) {
    const std::string encoded = platform::net::percentEncodePathSegment(value);
    for (auto at = path.find(placeholder); at != std::string::npos; at = path.find(placeholder, at + encoded.size())) {
      path.replace(at, placeholder.size(), encoded);
    }
  }
  EndpointParts parts;
  parts.URLString = configuration.basePath + path;
  if (!endpoint.query.empty()) {
    if (auto url = platform::net::URL::parse(parts.URLString)) {
      if (auto items = APIHelper::mapValuesToQueryItems(endpoint.query)) {
        platform::net::URLBuilder builder(*url);
        for (const auto& item : *items) builder.addingQueryItem(item.name, item.value.value_or(""));
        parts.URLString = builder.build().string();
      }
    }
  }
  parts.parameters = std::move(endpoint.body);
  if (endpoint.hasBodyArgument) {
    parts.headers = APIHelper::rejectNilHeaders(
        {{"Content-Type", ParameterValue(ParameterScalar(std::string("application/json")))}});
  }
  return parts;
}

}  // namespace orvik::account
