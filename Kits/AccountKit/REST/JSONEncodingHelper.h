#pragma once
// A request body model to the builder's parameters: the JSON bytes under "jsonData", or none
// when there is no body or it cannot be written (that is logged, and the request goes without a
// body). Stateless; any thread.
#include <AccountKit/REST/CodableHelper.h>
#include <AccountKit/REST/Parameters.h>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace orvik::account {

class JSONEncodingHelper {
 public:
  JSONEncodingHelper() = delete;
  /// `encodableObject`: the body model already turned into JSON by its to_json.
  static std::optional<Parameters> encodingParameters(const nlohmann::json* encodableObject,
                                                      const CodableHelper& codableHelper);
};

}  // namespace orvik::account
