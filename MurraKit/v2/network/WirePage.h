#pragma once
// Pages of the community service read as ordered JSON, so that members kept as JSON (a post's
// "data") keep the order the service sent: {"data": [...] or null or absent, "next_page_cursor":
// text, "total": integer}. A missing or null cursor, or an element that does not decode, fails
// the page (the empty cursor is the last page's).
//
// Answers longer than kMaxWireAnswerBytes are refused before parsing.
// Pure functions; any thread.
#include <v2/network/Api.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace murra::v2::network {

inline constexpr std::size_t kMaxWireAnswerBytes = 32u * 1024u * 1024u;

/// Throws DecodingError when `text` is longer than kMaxWireAnswerBytes.
void checkWireAnswerSize(const std::string& text);

/// The ordered JSON of `text`; throws DecodingError when it is longer than kMaxWireAnswerBytes or
/// not JSON.
nlohmann::ordered_json parseWireJson(const std::string& text);

template <class T>
PagingResponse<T> decodeWirePage(const nlohmann::ordered_json& json,
                                 const std::function<T(const nlohmann::ordered_json&)>& decodeItem) {
  std::vector<T> items;
  const auto head = detail::decodePage(json,
                                       [&](const nlohmann::ordered_json& item) { items.push_back(decodeItem(item)); });
  PagingResponse<T> page;
  if (head.hasData) page.data = std::move(items);
  page.nextPageCursor = head.nextPageCursor;
  page.totalItems = head.totalItems;
  return page;
}

/// A parse function for `safeResponse` reading a page with `decodeItem`.
template <class T>
std::function<std::optional<PagingResponse<T>>(const std::string&)> wirePageParser(
    std::function<T(const nlohmann::ordered_json&)> decodeItem) {
  return [decodeItem = std::move(decodeItem)](const std::string& text) {
    return std::optional<PagingResponse<T>>(decodeWirePage<T>(parseWireJson(text), decodeItem));
  };
}

/// A parse function for `safeResponse` reading one object with `decode`.
template <class T>
std::function<std::optional<T>(const std::string&)> wireParser(std::function<T(const nlohmann::ordered_json&)> decode) {
  return
      [decode = std::move(decode)](const std::string& text) { return std::optional<T>(decode(parseWireJson(text))); };
}

}  // namespace murra::v2::network
