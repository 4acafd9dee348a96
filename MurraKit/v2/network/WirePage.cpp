/*
 * Turns an answer's text into ordered JSON, measuring it before the parser runs and reporting both
 * kinds of refusal as DecodingError.
 */
#include <v2/network/WirePage.h>

#include <nlohmann/json.hpp>

namespace murra::v2::network {

void checkWireAnswerSize(const std::string& text) {
  // An answer of exactly the limit passes.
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

}  // namespace murra::v2::network
