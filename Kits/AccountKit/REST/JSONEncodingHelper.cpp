#include <AccountKit/REST/JSONEncodingHelper.h>

#include <AccountKit/REST/ParameterEncoding.h>

#include <Platform/Core/Log.h>

#include <nlohmann/json.hpp>

namespace orvik::account {

std::optional<Parameters> JSONEncodingHelper::encodingParameters(const nlohmann::json* encodableObject,
                                                                 const CodableHelper& codableHelper) {
  if (!encodableObject) return std::nullopt;
  try {
    return JSONDataEncoding::encodingParameters(codableHelper.encode(*encodableObject));
  } catch (const std::exception&) {
    // The writer's message could quote a field; the body may hold a password.
    platform::Logger("com.orvik.OrvikPublishingSDK.AccountKit", "AccountKit")
        .error("A request body could not be written as JSON; the request goes without a body");
    return std::nullopt;
  }
}

}  // namespace orvik::account
