// A file the app cannot read is moved aside beside itself, whatever it is (a file or a folder),
// and only the three newest copies of one name are kept.
#include <Platform/Storage/DamagedFile.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(DamagedFileTests, ADamagedFileOrFolderIsMovedAsideAndTheLastThreeKept) {
  test::TempDir dir;
  const fs::path file = dir / "state.json";
  for (int i = 0; i < 5; ++i) {
    if (i % 2 == 0) {
      std::ofstream(file) << "garbage " << i;
    } else {
      fs::create_directories(file / "inner");  // a folder where the file belongs
    }
    const auto aside = setAsideDamaged(file, "test");
    ASSERT_TRUE(aside.has_value());
    EXPECT_FALSE(fs::exists(file)) << "the name is free for a new file";
    EXPECT_EQ(aside->filename().string().rfind("state.json.damaged-", 0), 0u) << *aside;
  }
  const auto copies = damagedCopiesOf(file);
  ASSERT_EQ(copies.size(), 3u);
  // The newest three: garbage 2, the folder of 3, garbage 4.
  std::ifstream last(copies.back());
  std::string text;
  std::getline(last, text);
  EXPECT_EQ(text, "garbage 4");
  EXPECT_TRUE(fs::is_directory(copies[1]));
  EXPECT_FALSE(setAsideDamaged(file, "nothing there").has_value());
}

}  // namespace
}  // namespace platform
