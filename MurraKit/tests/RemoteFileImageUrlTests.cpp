// Image URLs of remote files: options in a fixed order, each followed by "&", the id escaped.
#include <v2/remote_file/RemoteImageUrlProvider.h>

#include <gtest/gtest.h>

namespace murra::v2::remote_file {
namespace {

using models::LocalId;
using models::RemoteId;
using Config = RemoteImageUrlProvider::UrlConfig;
using Builder = RemoteImageUrlProvider::UrlConfigBuilder;

// Compares whole URLs, so option names, their order and the trailing "&" are all pinned. The base
// ends in a slash here and lacks one in the next test; both must give a single slash before
// "raw_files".
TEST(RemoteFileImageUrl, OptionsAreWrittenInTheirFixedOrder) {
  const RemoteImageUrlProviderImpl provider("https://cdn.example/");
  const RemoteFileEntry entry{LocalId{"l"}, RemoteId{"abc"}, std::nullopt};
  const std::string base = "https://cdn.example/raw_files/abc";
  struct Case {
    const char* name;
    // No config and an empty config differ: nullopt gives the bare URL, an empty config adds "?".
    std::optional<Config> config;
    std::string expected;
  };
  // The order of the setter calls must not matter: width, height, optimize, quality, format, fit
  // and dpr come out in that order. Numbers are not range-checked (width 0 and height -5 are
  // written as given), and a whole pixel ratio keeps one decimal, so 2 becomes "2.0".
  const std::vector<Case> cases = {
      {"no options", std::nullopt, base},
      {"empty options", Builder().build(), base + "?"},
      {"some", Builder().devicePixelRatio(2).format(Config::Format::WEBP).width(300).build(),
       base + "?width=300&format=webp&dpr=2.0&"},
      {"all, set in reverse",
       Builder()
           .quality(80)
           .optimization(Config::Optimization::HIGH)
           .height(-5)
           .fit(Config::Fit::COVER)
           .format(Config::Format::WEBP_LOSSLESS)
           .devicePixelRatio(1.5f)
           .width(0)
           .build(),
       base + "?width=0&height=-5&optimize=high&quality=80&format=webpll&fit=cover&dpr=1.5&"},
      {"lossy", Builder().format(Config::Format::WEBP_LOSSY).build(), base + "?format=webply&"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(provider.getUrl(entry, c.config), c.expected) << c.name;
  }
}

// A missing remote id and the INVALID one both give no URL, even with options set, so callers have
// to handle an empty result.
TEST(RemoteFileImageUrl, NoUsableRemoteIdMeansNoUrlAndIdsAreEscaped) {
  const RemoteImageUrlProviderImpl provider("https://cdn.example");
  const auto config = Builder().width(10).build();
  EXPECT_FALSE(provider.getUrl({LocalId{"l"}, std::nullopt, std::nullopt}, config));
  EXPECT_FALSE(provider.getUrl({LocalId{"l"}, RemoteId::INVALID(), std::nullopt}, config));
  // Characters with a meaning in URLs are escaped: "/" to %2F, "?" to %3F, "=" to %3D and "#" to
  // %23. The dots stay as they are here, because the escaped slash already keeps the id in one
  // segment.
  EXPECT_EQ(provider.getUrl({LocalId{"l"}, RemoteId{"../a?b=1#c"}, std::nullopt}, std::nullopt),
            "https://cdn.example/raw_files/..%2Fa%3Fb%3D1%23c");
  // An id of dots stays one segment instead of reaching the folder above.
  EXPECT_EQ(provider.getUrl({LocalId{"l"}, RemoteId{".."}, std::nullopt}, std::nullopt),
            "https://cdn.example/raw_files/%2E%2E");
}

}  // namespace
}  // namespace murra::v2::remote_file
