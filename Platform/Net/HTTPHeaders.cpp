/*
 * Keeps fields in one flat vector and finds names by a linear scan, so lookups cost the number of
 * fields. `set` and `add` both run `check` before they touch the vector, so a refused field leaves
 * the object as it was. The initializer-list constructor goes through `add`, which keeps repeated
 * names and applies the same check.
 */
#include <Platform/Net/HTTPHeaders.h>

#include <algorithm>
#include <stdexcept>

namespace platform::net {

namespace {

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

void check(std::string_view name, std::string_view value) {
  if (name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar))
    throw std::invalid_argument("HTTP header name is not a token");
  // The explicit length 3 matters: built from a plain C string, the view would end before the NUL
  // and that byte would pass unchecked.
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    throw std::invalid_argument("HTTP header value contains CR, LF or NUL");
}

}  // namespace

HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields) {
  for (const auto& [n, v] : fields) add(n, v);
}

bool HTTPHeaders::namesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds A-Z only, independent of locale; other bytes must match exactly.
           auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return low(x) == low(y);
         });
}

void HTTPHeaders::set(std::string_view name, std::string_view value) {
  check(name, value);
  // The new field goes to the end, not into the old position: setting `a` on A, B leaves B, a.
  remove(name);
  fields_.emplace_back(std::string(name), std::string(value));
}

void HTTPHeaders::add(std::string_view name, std::string_view value) {
  check(name, value);
  fields_.emplace_back(std::string(name), std::string(value));
}

void HTTPHeaders::remove(std::string_view name) {
  std::erase_if(fields_, [&](const Field& f) { return namesEqual(f.first, name); });
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
  for (const auto& [n, v] : fields_)
    if (namesEqual(n, name)) return v;
  return std::nullopt;
}

bool HTTPHeaders::contains(std::string_view name) const { return value(name).has_value(); }

bool HTTPHeaders::isSensitive(std::string_view name) {
  for (auto s : {"authorization", "proxy-authorization", "cookie", "set-cookie", "x-api-key"})
    if (namesEqual(name, s)) return true;
  return false;
}

}  // namespace platform::net
