#include <v2/network/WirePage.h>

#include <core/MurraLog.h>

#include <nlohmann/json.hpp>

namespace murra::v2::network {

void checkWireAnswerSize(const std::string& text) {
  if (text.size() > kMaxWireAnswerBytes)
    throw DecodingError("answer of " + std::to_string(text.size()) + " bytes is longer than the limit");
}

nlohmann::ordered_json parseWireJson(const std::string& text) {
  checkWireAnswerSize(text);
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const std::exception& e) {
    throw DecodingError(std::string("answer is not JSON: ") + e.what());
  }
}

void logDroppedPageItem(const char* what, std::size_t index, const std::string& message) {
  facadeLog().warning("Dropped {} {} of a page: {}", what, index, message);
}

namespace detail {

PageHead decodeWirePage(const nlohmann::ordered_json& json, BadItem badItem, const char* what,
                        const std::function<void(const nlohmann::ordered_json&)>& onItem) {
  if (badItem == BadItem::FailPage) return decodePage(json, onItem);
  std::size_t index = 0;
  return decodePage(json, [&](const nlohmann::ordered_json& item) {
    try {
      onItem(item);
    } catch (const std::exception& e) {
      logDroppedPageItem(what, index, e.what());
    }
    ++index;
  });
}

}  // namespace detail

}  // namespace murra::v2::network
