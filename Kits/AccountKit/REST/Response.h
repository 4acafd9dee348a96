#pragma once
// A successful answer: status, header fields, the decoded body and the raw bytes. Pure value.
#include <map>
#include <optional>
#include <string>

namespace orvik::account {

/// The body type of an endpoint without a response model.
struct Empty {
  bool operator==(const Empty&) const = default;
};

template <typename T>
struct Response {
  int statusCode = 0;
  /// Header fields by name as received (a repeated name keeps its first value).
  std::map<std::string, std::string> header;
  T body;
  std::optional<std::string> bodyData;
};

}  // namespace orvik::account
