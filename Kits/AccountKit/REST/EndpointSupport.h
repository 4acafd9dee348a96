#pragma once
// How an endpoint turns its arguments into a builder's URL text, parameters and headers: the
// base path followed directly by the path, each placeholder filled with its value encoded as
// one path segment, the query items sorted by name, and the JSON content type where the
// operation takes a body. Stateless; any thread.
#include <AccountKit/REST/APIHelper.h>
#include <AccountKit/REST/AccountKitAPIConfiguration.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvik::account {

struct EndpointParts {
  std::string URLString;
  std::optional<Parameters> parameters;
  std::map<std::string, std::string> headers;
};

/// `pathValues`: placeholder ("{provider}") and its value, filled in this order.
/// `hasBodyArgument`: the operation takes a body (then it declares "application/json").
EndpointParts makeEndpointParts(const AccountKitAPIConfiguration& configuration, std::string_view pathTemplate,
                                const std::vector<std::pair<std::string, std::string>>& pathValues,
                                const std::map<std::string, QueryParameter>& query, bool hasBodyArgument,
                                std::optional<Parameters> bodyParameters);

}  // namespace orvik::account
