/*
 * Turns text or parts into a checked URL value, takes one apart again, and converts percent
 * escapes both ways. Parsing and resolving only split and merge text; the pieces then pass through
 * fromParts, which lower-cases, validates and assembles them. A URL filled in that way has valid
 * escapes in its path, query and fragment, so the readers split those strings without checking
 * them again. Input that does not fit gives nullopt, not an exception.
 */
#include <Platform/Net/URL.h>

#include <algorithm>
#include <charconv>

namespace platform::net {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Changes ASCII letters only, whatever the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// True when every character of `s` is allowed by `allowed` or is part of a valid %XX escape.
template <typename Allowed>
bool validEncoded(std::string_view s, Allowed allowed) {
  // An escape needs two characters after the '%': for "%4", i + 2 equals the size and the text is
  // refused. The jump of 2 lands on the last hex digit, and the loop's own step moves past it.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      if (i + 2 >= s.size()) return false;
      if (!isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
    } else if (!allowed(s[i])) {
      return false;
    }
  }
  return true;
}

bool isPChar(char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@'; }
bool validPath(std::string_view s) {
  // '?' and '#' are refused, since in the assembled text they would end the path early.
  return validEncoded(s, [](char c) { return isPChar(c) || c == '/'; });
}
bool validQuery(std::string_view s) {
  return validEncoded(s, [](char c) { return isPChar(c) || c == '/' || c == '?'; });
}
bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
}
bool validHost(std::string_view h) {
  if (h.empty()) return false;
  if (h.front() == '[') {
    if (h.size() < 4 || h.back() != ']') return false;
    auto inner = h.substr(1, h.size() - 2);
    return std::all_of(inner.begin(), inner.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; }) &&
           inner.find(':') != std::string_view::npos;
  }
  return validEncoded(h, [](char c) { return isUnreserved(c) || isSubDelim(c); });
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view input) {
  // Segments move from the front of `in` to `out`, and ".." takes the last one back. For
  // "/a/../b", "/a" moves over, "/../b" becomes "/b" and empties `out`, then "/b" moves over and
  // is the result.
  std::string out;
  std::string in(input);
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.erase(0, 3);
    } else if (in.starts_with("./")) {
      in.erase(0, 2);
    } else if (in.starts_with("/./")) {
      // Two characters go, not three: the second slash stays to start the next segment.
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string("/") : in.substr(3);
      // At the root `out` is empty and the erase does nothing, so "/../a" becomes "/a".
      auto slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      // Skipping a leading slash in the search makes each pass take at least one character, so the
      // loop ends.
      auto next = in.find('/', in[0] == '/' ? 1 : 0);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

// Views into the text given to splitReference, which must outlive them. "a?" has an empty query,
// "a" has none.
struct Reference {
  std::string_view path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
};

Reference splitReference(std::string_view rest) {
  Reference r;
  // The fragment comes off first because it may hold a '?': "a#b?c" is path "a" with fragment
  // "b?c" and no query.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    r.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    r.query = rest.substr(q + 1);
    rest = rest.substr(0, q);
  }
  r.path = rest;
  return r;
}

std::optional<std::string> opt(std::optional<std::string_view> v) {
  return v ? std::optional<std::string>(std::string(*v)) : std::nullopt;
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isUnreserved(c)) {
      out += c;
    } else {
      // char may be signed; without the cast a byte above 127 could give a negative table index.
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

std::string percentEncodePathSegment(std::string_view segment) {
  if (segment.empty() || segment.find_first_not_of('.') != std::string_view::npos) return percentEncode(segment);
  std::string out;
  out.reserve(segment.size() * 3);
  for (std::size_t i = 0; i < segment.size(); ++i) out += "%2E";
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // from_chars stops at the first character that is not a hex digit, so for "%4G" `end` falls
    // one short and the escape is refused.
    if (ec != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::optional<URL> URL::fromParts(std::string scheme, std::string host, std::optional<std::uint16_t> port,
                                  std::string path, std::optional<std::string> query,
                                  std::optional<std::string> fragment) {
  // operator== compares text_, so lower-casing here makes URLs equal that differ only in the case
  // of scheme or host.
  scheme = lowered(scheme);
  host = lowered(host);
  if (!validScheme(scheme) || !validHost(host) || (port && *port == 0)) return std::nullopt;
  if (path.empty()) path = "/";
  if (path[0] != '/' || !validPath(path)) return std::nullopt;
  if (query && !validQuery(*query)) return std::nullopt;
  if (fragment && !validQuery(*fragment)) return std::nullopt;
  URL url;
  // text_ has to be assembled before the moves below empty the parts. The port is written from its
  // number, so ":0080" comes out as ":80".
  url.text_ = scheme + "://" + host;
  if (port) url.text_ += ":" + std::to_string(*port);
  url.text_ += path;
  if (query) url.text_ += "?" + *query;
  if (fragment) url.text_ += "#" + *fragment;
  url.scheme_ = std::move(scheme);
  url.host_ = std::move(host);
  url.port_ = port;
  url.path_ = std::move(path);
  url.query_ = std::move(query);
  url.fragment_ = std::move(fragment);
  return url;
}

std::optional<URL> URL::parse(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !validScheme(text.substr(0, colon))) return std::nullopt;
  auto rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  // Without a path, query or fragment the search gives npos, and rest.substr(authorityEnd) below
  // would throw; min turns it into the end of the text.
  const auto authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  const auto authority = rest.substr(0, authorityEnd);
  if (authority.find('@') != std::string_view::npos) return std::nullopt;

  std::string_view host = authority;
  std::optional<std::uint16_t> port;
  const auto bracket = authority.rfind(']');
  const auto portColon = authority.rfind(':');
  // A ':' before the ']' belongs to the address: "[::1]" has no port, "[::1]:80" has port 80.
  if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
    host = authority.substr(0, portColon);
    const auto digits = authority.substr(portColon + 1);
    if (!digits.empty()) {
      unsigned value = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (ec != std::errc() || end != digits.data() + digits.size() || digits.size() > 5 || value == 0 || value > 65535)
        return std::nullopt;
      port = static_cast<std::uint16_t>(value);
    }
  }
  const auto ref = splitReference(rest.substr(authorityEnd));
  return fromParts(std::string(text.substr(0, colon)), std::string(host), port, std::string(ref.path), opt(ref.query),
                   opt(ref.fragment));
}

std::uint16_t URL::effectivePort() const {
  if (port_) return *port_;
  if (scheme_ == "http") return 80;
  if (scheme_ == "https") return 443;
  return 0;
}

std::vector<std::string> URL::pathSegments() const {
  std::vector<std::string> out;
  std::string_view p(path_);
  // The first slash opens the path and separates nothing: "/" gives no segments, "/a/" gives "a"
  // and an empty one.
  if (p.starts_with('/')) p.remove_prefix(1);
  if (p.empty()) return out;
  for (;;) {
    const auto slash = p.find('/');
    // Decoding after the split keeps an escaped slash inside its segment. The fallback is for a
    // failed decode, which fromParts has ruled out for a stored path.
    out.push_back(percentDecode(p.substr(0, slash)).value_or(std::string()));
    if (slash == std::string_view::npos) break;
    p.remove_prefix(slash + 1);
  }
  return out;
}

std::vector<QueryItem> URL::queryItems() const {
  std::vector<QueryItem> out;
  if (!query_ || query_->empty()) return out;
  std::string_view q(*query_);
  for (;;) {
    const auto amp = q.find('&');
    const auto item = q.substr(0, amp);
    // Only the first '=' divides: "a=b=c" is name "a" with value "b=c".
    const auto eq = item.find('=');
    QueryItem qi{percentDecode(item.substr(0, eq)).value_or(std::string()), std::nullopt};
    if (eq != std::string_view::npos) qi.value = percentDecode(item.substr(eq + 1)).value_or(std::string());
    out.push_back(std::move(qi));
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return out;
}

std::string URL::redacted() const {
  std::string out = scheme_ + "://" + host_;
  if (port_) out += ":" + std::to_string(*port_);
  return out + path_;
}

bool URL::isLoopback() const { return host_ == "localhost" || host_.starts_with("127.") || host_ == "[::1]"; }

std::optional<URL> URL::resolve(std::string_view reference) const {
  const auto colon = reference.find(':');
  // The ':' ends a scheme only when it stands before any '/', '?' or '#'; "a/b:c" is a relative
  // path.
  if (colon != std::string_view::npos && colon < reference.find_first_of("/?#") &&
      validScheme(reference.substr(0, colon)))
    return parse(reference);
  if (reference.starts_with("//")) return parse(scheme_ + ":" + std::string(reference));

  const auto ref = splitReference(reference);
  std::string path;
  std::optional<std::string> query = opt(ref.query);
  if (ref.path.empty()) {
    // "#top" keeps both path and query, "?x=1" keeps the path and replaces the query.
    path = path_;
    if (!ref.query) query = query_;
  } else if (ref.path.starts_with('/')) {
    path = removeDotSegments(ref.path);
  } else {
    // The reference replaces everything after the last slash: "../b" against "/a/start" gives
    // "/a/../b", then "/b".
    path = removeDotSegments(path_.substr(0, path_.rfind('/') + 1) + std::string(ref.path));
  }
  // This URL's own fragment is never carried over.
  return fromParts(scheme_, host_, port_, std::move(path), std::move(query), opt(ref.fragment));
}

}  // namespace platform::net
