// A file the app cannot read is moved aside beside itself, whatever it is (a file or a folder),
// and only the three newest copies of one name are kept.
#include <Platform/Storage/DamagedFile.h>
#include <Platform/Core/Log.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

// A parser's reason can quote the damaged content itself (random bytes, a whole configuration):
// the line says why in a short, escaped excerpt.
TEST(DamagedFileTests, TheLineQuotesAShortEscapedExcerptOfTheReason) {
  test::TempDir dir;
  const fs::path file = dir / "config.json";
  std::ofstream(file) << "noise";
  std::vector<std::string> lines;
  setLogSink([&lines](const LogRecord& record) { lines.push_back(record.message); });
  std::string reason = "parse error; last read: '";
  for (int i = 0; i < 2000; ++i) reason += static_cast<char>(0x80 + i % 0x7F);
  setAsideDamaged(file, reason);
  setLogSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("config.json cannot be read (parse error; last read: '\\x80\\x81"), std::string::npos)
      << lines[0];
  EXPECT_LT(lines[0].size(), 800u);
  EXPECT_NE(lines[0].find("...)"), std::string::npos) << "said to be cut";
}

}  // namespace
}  // namespace platform
