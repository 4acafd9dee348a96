// Feeds arbitrary bytes to the one reader every request body passes. Whatever it accepts must be
// within the limits it was given (so it can be stored and read back), and anything else must be
// refused as a 400 or 413, never a crash, a hang or another exception.
#include <Services/BodyReader.h>
#include <Services/Request.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The deepest a value goes, walked with an explicit stack (the value may be deep by design).
std::size_t depthOf(const nlohmann::json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto [value, depth] = stack.back();
    stack.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const auto& child : *value) stack.emplace_back(&child, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dotwell::services;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const BodyLimits limits{.maxDepth = 8, .maxMembers = 64, .maxObjectMembers = 16, .maxBytes = 1 << 16};
  for (const bool checkedBefore : {false, true}) {
    try {
      if (checkedBefore) checkBodyShape(body, limits);
      const auto value = readJsonBody(body, limits, checkedBefore);
      if (depthOf(value) > limits.maxDepth) std::abort();
      const auto ordered = readOrderedJsonBody(body, limits, checkedBefore);
      if (nlohmann::json::parse(ordered.dump()) != value) std::abort();
    } catch (const HttpError& e) {
      if (e.status() != 400 && e.status() != 413) std::abort();
    }
  }
  return 0;
}
