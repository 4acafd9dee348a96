#pragma once
// Builds a URL from parts, percent-encoding every path segment and every query name and value,
// so that an id such as "a/b?c&d" stays one segment and cannot change what the URL addresses.
//
//   auto url = URLBuilder(base).appendingPathSegment("posts").appendingPathSegment(postId)
//                  .addingQueryItem("cursor", cursor).build();
//
// Pure value.
#include <Platform/Net/URL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

class URLBuilder {
 public:
  URLBuilder(std::string scheme, std::string host, std::optional<std::uint16_t> port = std::nullopt);
  /// Starts from `base`: its scheme, host, port and path are kept; its query is kept too and new
  /// items are added after it; its fragment is dropped.
  explicit URLBuilder(const URL& base);

  URLBuilder& port(std::optional<std::uint16_t> port);
  /// Appends one segment, encoded whole ("/" inside it becomes %2F).
  URLBuilder& appendingPathSegment(std::string_view segment);
  URLBuilder& appendingPathSegments(const std::vector<std::string>& segments);
  URLBuilder& addingQueryItem(std::string_view name, std::string_view value);
  /// A name without "=" ("?flag").
  URLBuilder& addingQueryFlag(std::string_view name);

  /// The URL. Throws URLError(BadURL) when scheme or host are not valid.
  URL build() const;

 private:
  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;                  // encoded, without a trailing "/" unless it is "/"
  std::optional<std::string> query_;  // encoded
};

}  // namespace platform::net
