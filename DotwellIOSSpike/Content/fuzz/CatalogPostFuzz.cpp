// Feeds arbitrary bytes to the post decoder that reads the text's parser events and to the one that
// reads a parsed value: both must give the same record (every field) or the same error message.
#include <Content/CatalogPost.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct CatalogPostFuzzOutcome {
  std::optional<dotwell::CatalogPost> post;
  std::string error;
};

template <typename Decode>
CatalogPostFuzzOutcome catalogPostFuzzOutcome(Decode decode) {
  try {
    return {decode(), {}};
  } catch (const platform::json::JsonError& e) {
    return {std::nullopt, e.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using dotwell::CatalogPost;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto byText = catalogPostFuzzOutcome([&] { return CatalogPost::fromJsonText(text); });
  const auto byValue = catalogPostFuzzOutcome([&] { return platform::json::parse(text).get<CatalogPost>(); });
  if (byText.error != byValue.error || byText.post.has_value() != byValue.post.has_value()) std::abort();
  if (byText.post) {
    const CatalogPost& a = *byText.post;
    const CatalogPost& b = *byValue.post;
    if (a.post_id != b.post_id || a.local_id != b.local_id || a.authorId != b.authorId || a.reported != b.reported ||
        !(a.data == b.data)) {
      std::abort();
    }
  }
  return 0;
}
