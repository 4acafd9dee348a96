#pragma once
// The JSON body of every failed answer of the community services: {"message": text, "kind": text}.
// Decoding is strict: both members must be present and be strings (null is refused); other
// members are ignored. Pure value.
#include <stdexcept>
#include <string>
#include <string_view>

namespace murra::v2::network {

struct ResponseBodyError {
  std::string message;
  std::string kind;

  bool operator==(const ResponseBodyError&) const = default;

  /// Throws ResponseBodyDecodingError when `text` is not such an object.
  static ResponseBodyError decode(std::string_view text);
  /// {"message": ..., "kind": ...}, "message" first.
  std::string encode() const;
};

class ResponseBodyDecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "ResponseBodyError(message=..., kind=...)".
std::string toString(const ResponseBodyError& body);

}  // namespace murra::v2::network
