/*
 * Turns SDK values into the forms that the rest of the adapter passes on: encoded custom data for
 * an ad, JSON for loaded ads and errors, and a revenue record. It also sets the waiting time
 * between load retries. The functions keep no state, so each result depends only on its input.
 */
#include <AppLovinMediationAdapter/AppLovinConfiguration.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvik {
namespace {

std::string appLovinBase64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three bytes, four characters each: 4 bytes reserve (4 + 2) / 3 *
  // 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as `i + 2 < size` because `size - 2` would wrap around for inputs shorter than two
  // bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts matter where `char` is signed: a byte of 0x80 or more would be sign-extended and
    // overwrite the bits of its neighbours.
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes remain, and padding completes the group: "M" becomes "TQ==" and "Ma" becomes
  // "TWE=". Empty input skips this and gives an empty string.
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

nlohmann::json appLovinErrorJson(const platform::vendors::mediation::AdError& error) {
  return {{"code", error.code}, {"message", error.message}};
}

}  // namespace

std::optional<std::string> AppLovinCustomDataSerializerImpl::customData(const std::string& origin) const {
  try {
    // Invalid UTF-8 makes the encoder throw: then the ad goes without custom data.
    const std::string json = nlohmann::json{{"origin", origin}}.dump();
    return appLovinBase64(json);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

nlohmann::json AppLovinAdPayload::payload() const {
  // Explicitly an array, since a default JSON value is null; with no responses the payload holds
  // [] here. `credentials` is made an object for the same reason.
  nlohmann::json responses = nlohmann::json::array();
  for (const auto& response : ad->waterfall.networkResponses) {
    nlohmann::json credentials = nlohmann::json::object();
    for (const auto& [key, value] : response.credentials) credentials[key] = value;
    // Latency is converted from seconds to milliseconds, so 1.25 becomes 1250.
    nlohmann::json item = {
        {"ad_load_state", response.adLoadState},
        {"latency", response.latencySeconds * 1000},
        {"credentials", std::move(credentials)},
        {"mediated_network",
         {{"name", response.mediatedNetwork.name},
          {"adapter_class_name", response.mediatedNetwork.adapterClassName},
          {"adapter_version", response.mediatedNetwork.adapterVersion},
          {"sdk_version", response.mediatedNetwork.sdkVersion}}},
    };
    // The key is absent, not null, for a response without an error.
    if (response.error) item["ad_error"] = appLovinErrorJson(*response.error);
    responses.push_back(std::move(item));
  }
  return {{"network_name", ad->networkName},
          {"latency", ad->waterfall.latencySeconds * 1000},
          {"network_responses", std::move(responses)},
          {"value", {{"revenue", ad->revenue}, {"revenue_precision", ad->revenuePrecision}}}};
}

nlohmann::json AppLovinErrorPayload::payload() const { return appLovinErrorJson(error); }

AdRevenueInfo makeAppLovinRevenueInfo(const platform::vendors::mediation::Ad& ad, AdType adType) {
  // Designated initialisers must follow the declaration order of `AdRevenueInfo`. The revenue is
  // copied without conversion and labelled as US dollars.
  return AdRevenueInfo{
      .monetizationNetwork = ad.networkName,
      .mediationNetwork = AdMediationNetwork::appLovinMax,
      .adPlatform = "AppLovin",
      .placement = ad.placement,
      .currencyIso4217Code = "USD",
      .eventRevenue = ad.revenue,
      .adType = upperCaseLabel(adType),
      .adUnitId = ad.adUnitId,
      .adformat = std::string(platform::vendors::mediation::formatLabel(ad.format)),
      .valuePrecision = ad.revenuePrecision,
  };
}

// Attempts 1 to 6 wait 2, 4, 8, 16, 32 and 64 seconds, and later ones stay at 64. Fifteen retries
// therefore wait 126 + 9 * 64 = 702 seconds in total, load times excluded. The cap also keeps a
// large attempt number from shifting too far.
std::chrono::seconds appLovinRetryDelay(int attempt) { return std::chrono::seconds(1LL << std::min(attempt, 6)); }

}  // namespace orvik
