#pragma once
// An absolute URL as the HTTP client uses it: scheme, host, optional port, a percent-encoded path,
// an optional percent-encoded query and fragment.
//
// `parse` accepts only well-formed absolute URLs (RFC 3986 characters, valid escapes, a host,
// a port within 1...65535, no user-info: credentials never travel inside a URL). The text it was
// given keeps its path, query and fragment as written (scheme and host are lower-cased), so a
// URL from a server goes out as it came in. `resolve`
// turns a reference (a redirect's Location, say) into an absolute URL against this one.
// Build URLs from parts with `URLBuilder`, which encodes every segment and value. Pure value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

struct QueryItem {
  std::string name;
  std::optional<std::string> value;  // absent for "?flag", empty for "?flag="

  bool operator==(const QueryItem&) const = default;
};

class URL {
 public:
  URL() = default;

  /// The URL, or nullopt when `text` is not a well-formed absolute URL.
  static std::optional<URL> parse(std::string_view text);

  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  std::optional<std::uint16_t> port() const { return port_; }
  /// The port a connection goes to: the explicit one, else the scheme's default (0 if unknown).
  std::uint16_t effectivePort() const;
  /// Always starts with "/" for http and https ("/" when the URL had no path).
  const std::string& percentEncodedPath() const { return path_; }
  const std::optional<std::string>& percentEncodedQuery() const { return query_; }
  const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }

  /// The path's segments, decoded; "/a%2Fb/c" gives {"a/b", "c"}.
  std::vector<std::string> pathSegments() const;
  /// The query's items, decoded ("+" stays "+"). Empty without a query.
  std::vector<QueryItem> queryItems() const;

  /// The whole URL as text.
  const std::string& string() const { return text_; }
  /// The URL without query and fragment: what may be logged.
  std::string redacted() const;

  /// True for http and https, the schemes the HTTP client loads.
  bool isHTTP() const { return scheme_ == "http" || scheme_ == "https"; }
  bool isLoopback() const;

  /// `reference` resolved against this URL (RFC 3986 section 5), or nullopt when the result is
  /// not a well-formed absolute URL.
  std::optional<URL> resolve(std::string_view reference) const;

  bool operator==(const URL& other) const { return text_ == other.text_; }

 private:
  friend class URLBuilder;
  static std::optional<URL> fromParts(std::string scheme, std::string host, std::optional<std::uint16_t> port,
                                      std::string path, std::optional<std::string> query,
                                      std::optional<std::string> fragment);

  std::string scheme_;
  std::string host_;
  std::optional<std::uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
  std::string text_;
};

/// Percent-encodes every byte but the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view text);
/// One path segment, whatever the text: encoded as above ("/" too), and a text made only of dots
/// fully encoded ("%2E%2E"), since "." and ".." are unreserved and every path normaliser on the
/// way (ours, curl's, the server's) would otherwise take them for "this level" and "up one
/// level". Every id that goes into a URL path goes through here.
std::string percentEncodePathSegment(std::string_view segment);
/// Decodes %XX escapes; nullopt for a malformed escape. "+" is left alone.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace platform::net
