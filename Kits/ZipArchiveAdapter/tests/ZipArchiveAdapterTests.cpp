// The kits find the adapter by its class name and unpack through it.
#include <Platform/Storage/ZipArchive.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <ZipArchiveAdapter/ZipArchiveAdapter.h>

#include <gtest/gtest.h>

#include <fstream>

namespace orvik {
namespace {

namespace fs = std::filesystem;

TEST(ZipArchiveAdapterTest, IsFoundByNameAndUnpacksOverWhatIsThere) {
  ZipArchiveAdapter::registerClass();
  const auto unarchiver = platform::ClassRegistry::shared().make<Unarchiver>("ZipArchiveAdapter");
  ASSERT_NE(unarchiver, nullptr);

  platform::test::TempDir dir;
  {
    platform::ZipWriter zip(dir / "config.zip");
    zip.add("root.json", R"({"v":2})");
    zip.add("pages/p.json", "{}");
    zip.finish();
  }
  fs::create_directories(dir / "out");
  std::ofstream(dir / "out" / "root.json") << R"({"v":1})";

  platform::test::TestLoop loop;
  loop.await(unarchiver->unzip(dir / "config.zip", dir / "out"));
  EXPECT_EQ(platform::test::fileText(dir / "out" / "root.json"), R"({"v":2})");
  EXPECT_EQ(platform::test::fileText(dir / "out" / "pages" / "p.json"), "{}");
}

TEST(ZipArchiveAdapterTest, AMissingArchiveThrowsTheExtractorsError) {
  platform::test::TempDir dir;
  platform::test::TestLoop loop;
  ZipArchiveAdapter adapter;
  try {
    loop.await(adapter.unzip(dir / "missing.zip", dir / "out"));
    ADD_FAILURE() << "unzipped a missing archive";
  } catch (const platform::ZipError& error) {
    EXPECT_EQ(error.kind(), platform::ZipError::Kind::cannotOpen);
  }
}

}  // namespace
}  // namespace orvik
