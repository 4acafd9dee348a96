#pragma once
// Pages of the community service read as ordered JSON, so that members kept as JSON (a post's
// "data") keep the order the service sent: {"data": [...] or null or absent, "next_page_cursor":
// text or null, "total": integer}. A null or absent cursor reads as the empty cursor (no further
// page).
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

/// The warning for an element of a page that did not decode and was left out; `message` names the
/// member, never its value.
void logDroppedPageItem(const char* what, std::size_t index, const std::string& message);

/// What a page does with an item that does not decode.
enum class BadItem {
  FailPage,  ///< the page does not decode
  Drop,      ///< the item is left out (and logged); the rest of the page stays
};

namespace detail {
/// `decodePage` of the ordered page; with BadItem::Drop an element whose `onItem` throws is logged
/// under `what` and skipped.
PageHead decodeWirePage(const nlohmann::ordered_json& json, BadItem badItem, const char* what,
                        const std::function<void(const nlohmann::ordered_json&)>& onItem);
}  // namespace detail

template <class T>
PagingResponse<T> decodeWirePage(const nlohmann::ordered_json& json,
                                 const std::function<T(const nlohmann::ordered_json&)>& decodeItem, BadItem badItem,
                                 const char* what) {
  std::vector<T> items;
  const auto head = detail::decodeWirePage(
      json, badItem, what, [&](const nlohmann::ordered_json& item) { items.push_back(decodeItem(item)); });
  PagingResponse<T> page;
  if (head.hasData) page.data = std::move(items);
  page.nextPageCursor = head.nextPageCursor;
  page.totalItems = head.totalItems;
  return page;
}

/// A parse function for `safeResponse` reading a page with `decodeItem`.
template <class T>
std::function<std::optional<PagingResponse<T>>(const std::string&)> wirePageParser(
    std::function<T(const nlohmann::ordered_json&)> decodeItem, BadItem badItem, const char* what) {
  return [decodeItem = std::move(decodeItem), badItem, what](const std::string& text) {
    return std::optional<PagingResponse<T>>(decodeWirePage<T>(parseWireJson(text), decodeItem, badItem, what));
  };
}

/// A parse function for `safeResponse` reading one object with `decode`.
template <class T>
std::function<std::optional<T>(const std::string&)> wireParser(std::function<T(const nlohmann::ordered_json&)> decode) {
  return
      [decode = std::move(decode)](const std::string& text) { return std::optional<T>(decode(parseWireJson(text))); };
}

}  // namespace murra::v2::network
