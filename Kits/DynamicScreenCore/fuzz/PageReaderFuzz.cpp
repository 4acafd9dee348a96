// Page and page-container readers: decode, write with and without the legacy-encoding flag,
// decode the written form again. Any failure must be a decoding error, never a crash; page data
// must match the tree writers byte for byte.
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/Page.h>
#include <DynamicScreenCore/PageViewButtonTypeParameter.h>
#include <DynamicScreenCore/RawConfiguration.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void roundTripPage(const nlohmann::json& value) {
  std::shared_ptr<const orvik::Page> page;
  try {
    page = orvik::Page::fromJson(value);
  } catch (const platform::json::JsonError&) {
    return;
  }
  const auto pageData = page->pageData();
  for (const auto* info : {&orvik::legacyEncodingUserInfo(), &orvik::emptyUserInfo()}) {
    std::string written;
    try {
      written = platform::json::write(page->toJson(*info));
    } catch (const std::runtime_error&) {
      if (info == &orvik::legacyEncodingUserInfo() && pageData) std::abort();  // page data where the tree fails
      continue;  // a button that cannot be translated fails its page's encoding
    }
    // Page data is written straight as text; it must be the tree writers' bytes exactly.
    if (info == &orvik::legacyEncodingUserInfo() && pageData != written) std::abort();
    // What the model writes, it reads back (the structured form nests a little deeper, so a
    // page at the depth limit may be refused then).
    try {
      (void)orvik::Page::decode(written)->pageData();
    } catch (const platform::json::JsonError&) {
    }
  }
  (void)page->navigationTargets();
  (void)page->imageTypeParameters();
}

void readContainers(const nlohmann::json& value) {
  for (auto names : {orvik::MemberNames::Exact, orvik::MemberNames::SnakeCase}) {
    try {
      (void)platform::json::write(orvik::RawDynamicConfiguration::fromJson(value, names)->toJson());
    } catch (const platform::json::JsonError&) {
    }
    try {
      (void)platform::json::write(orvik::RawSinglePageContainer::fromJson(value, names)->toJson());
    } catch (const platform::json::JsonError&) {
    }
    try {
      (void)platform::json::write(orvik::RawHorizontalMultiPageContainer::fromJson(value, names)->toJson());
    } catch (const platform::json::JsonError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = platform::json::tryParse(text, orvik::kMaxModelFileBytes);
  if (!value) return 0;
  roundTripPage(*value);
  readContainers(*value);
  return 0;
}
