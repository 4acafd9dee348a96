/*
 * Checks resource lookup in a bundle against a small tree of real files. The root is set first,
 * then the shared bundle is asked for name, extension and subdirectory combinations, each expected
 * to give a path under the root or nullopt.
 */
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(BundleTests, FindsFilesByNameExtensionAndSubdirectory) {
  test::TempDir dir;
  const fs::path root = dir / "Resources";
  fs::create_directories(root / "shaders");
  writeFileAtomically(root / "ads.json", std::string_view("{}"));
  writeFileAtomically(root / "shaders" / "board.frag", std::string_view("void main(){}"));
  writeFileAtomically(root / "LICENSE", std::string_view("text"));
  // Really exists next to the root, so the lookups that try to reach it are refused for leaving
  // the root and not because nothing is there.
  writeFileAtomically(dir / "outside.json", std::string_view("{}"));
  Bundle::setMainRoot(root);
  const Bundle& bundle = Bundle::main();
  EXPECT_EQ(bundle.resourcePath(), root);

  struct Case {
    std::string_view name, ext, subdirectory;
    std::optional<fs::path> expected;
  };
  // The extension works with or without its dot. The absolute subdirectory matters because joining
  // an absolute path with operator/ discards the left side, which would lead straight to
  // outside.json.
  const Case cases[] = {
      {"ads", "json", "", root / "ads.json"},
      {"ads", ".json", "", root / "ads.json"},
      {"board", "frag", "shaders", root / "shaders" / "board.frag"},
      {"LICENSE", "", "", root / "LICENSE"},
      {"missing", "json", "", std::nullopt},
      {"shaders", "", "", std::nullopt},  // a folder is not a resource
      {"../outside", "json", "", std::nullopt},
      {"outside", "json", "..", std::nullopt},
      {"outside", "json", (dir.path()).native(), std::nullopt},
      {"", "json", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bundle.url(c.name, c.ext, c.subdirectory), c.expected)
        << c.name << " / " << c.ext << " / " << c.subdirectory;
  }
}

}  // namespace
}  // namespace platform
