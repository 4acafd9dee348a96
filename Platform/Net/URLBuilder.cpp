/*
 * Collects an encoded path and query piece by piece, then hands everything to URL::fromParts in
 * build(). Text is encoded as it is added, so later steps only join strings, and items keep the
 * order of the calls.
 */
#include <Platform/Net/URLBuilder.h>

#include <Platform/Net/URLError.h>

namespace platform::net {

URLBuilder::URLBuilder(std::string scheme, std::string host, std::optional<std::uint16_t> port)
    : scheme_(std::move(scheme)), host_(std::move(host)), port_(port), path_("/") {}

URLBuilder::URLBuilder(const URL& base)
    : scheme_(base.scheme()),
      host_(base.host()),
      port_(base.port()),
      path_(base.percentEncodedPath()),
      query_(base.percentEncodedQuery()) {
  // appendingPathSegment adds its own slash, so "/api/" is stored as "/api" and "x" then gives
  // "/api/x", not "/api//x".
  if (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

URLBuilder& URLBuilder::port(std::optional<std::uint16_t> port) {
  port_ = port;
  return *this;
}

URLBuilder& URLBuilder::appendingPathSegment(std::string_view segment) {
  if (path_ != "/") path_ += '/';
  path_ += percentEncodePathSegment(segment);
  return *this;
}

URLBuilder& URLBuilder::appendingPathSegments(const std::vector<std::string>& segments) {
  for (const auto& s : segments) appendingPathSegment(s);
  return *this;
}

URLBuilder& URLBuilder::addingQueryItem(std::string_view name, std::string_view value) {
  auto item = percentEncode(name) + "=" + percentEncode(value);
  // An empty query, from a base ending in "?", counts as none; otherwise the result would start
  // with '&'.
  query_ = query_ && !query_->empty() ? *query_ + "&" + item : item;
  return *this;
}

URLBuilder& URLBuilder::addingQueryFlag(std::string_view name) {
  auto item = percentEncode(name);
  query_ = query_ && !query_->empty() ? *query_ + "&" + item : item;
  return *this;
}

URL URLBuilder::build() const {
  // Scheme, host and port are checked only here, so a bad one goes unnoticed until build(). The
  // builder is not changed and can be extended and built again.
  auto url = URL::fromParts(scheme_, host_, port_, path_, query_, std::nullopt);
  if (!url) throw URLError(URLError::BadURL, "invalid scheme or host for a URL");
  return *url;
}

}  // namespace platform::net
