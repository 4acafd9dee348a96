#include <AccountKit/REST/EndpointSupport.h>

#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>

namespace orvik::account {

EndpointParts makeEndpointParts(const AccountKitAPIConfiguration& configuration, std::string_view pathTemplate,
                                const std::vector<std::pair<std::string, std::string>>& pathValues,
                                const std::map<std::string, QueryParameter>& query, bool hasBodyArgument,
                                std::optional<Parameters> bodyParameters) {
  std::string path(pathTemplate);
  for (const auto& [placeholder, value] : pathValues) {
    const std::string encoded = platform::net::percentEncodePathSegment(value);
    for (auto at = path.find(placeholder); at != std::string::npos; at = path.find(placeholder, at + encoded.size())) {
      path.replace(at, placeholder.size(), encoded);
    }
  }
  EndpointParts parts;
  parts.URLString = configuration.basePath + path;
  if (!query.empty()) {
    if (auto url = platform::net::URL::parse(parts.URLString)) {
      if (auto items = APIHelper::mapValuesToQueryItems(query)) {
        platform::net::URLBuilder builder(*url);
        for (const auto& item : *items) builder.addingQueryItem(item.name, item.value.value_or(""));
        parts.URLString = builder.build().string();
      }
    }
  }
  parts.parameters = std::move(bodyParameters);
  if (hasBodyArgument) {
    parts.headers = APIHelper::rejectNilHeaders(
        {{"Content-Type", ParameterValue(ParameterScalar(std::string("application/json")))}});
  }
  return parts;
}

}  // namespace orvik::account
