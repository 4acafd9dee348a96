/*
 * Exercises sharing of image bytes and of existing files, both of which end as a file in
 * Documents/Exports under a temporary container root. Each test points the container at its own
 * root before it touches the shared sheet, since the export path is built from that root. A share
 * returns the written path, or nothing when it is refused or fails, and reports the same outcome
 * to its completion before it returns. The export notice comes later, from the loop. The sheet
 * outlives each test, so most tests reset it to drop earlier exports and notices.
 */
#include <Platform/System/ShareSheet.h>

#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace platform::system {
namespace {

const std::vector<std::uint8_t> kShareSheetPng = {0x89, 'P', 'N', 'G', 1, 2, 3};

TEST(ShareSheetTest, WritesTheImageIntoTheExportFolderAndCompletesOnce) {
  test::TestLoop loop;
  test::TempDir root;
  Container::setUp(root.path());
  auto& sheet = ShareSheet::shared();
  sheet.reset();
  // A vector rather than a single value, so that a second completion call would show up as an
  // extra element.
  std::vector<ShareResult> results;
  const auto path = sheet.share(kShareSheetPng, "drawing_42", [&](ShareResult r) { results.push_back(r); });
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, root.path() / "Documents" / "Exports" / "drawing_42.png");
  EXPECT_EQ(test::fileText(*path), std::string(kShareSheetPng.begin(), kShareSheetPng.end()));
  EXPECT_EQ(results, std::vector<ShareResult>{ShareResult::Completed});
  // Only the image: no temporary file is left beside it.
  std::size_t files = 0;
  // The count covers the whole export folder, which is new with this root, so a leftover under
  // another name would make it 2.
  for (const auto& entry : std::filesystem::directory_iterator(path->parent_path()))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
  sheet.reset();
}

TEST(ShareSheetTest, TheExportNoticeIsToldWhereEachWrittenFileWentAfterTheCompletion) {
  test::TestLoop loop;
  test::TempDir root;
  Container::setUp(root.path());
  auto& sheet = ShareSheet::shared();
  sheet.reset();
  std::vector<std::string> order;
  sheet.setExportNotice([&](const std::filesystem::path& file) { order.push_back("told " + file.string()); });
  const auto path = sheet.share(kShareSheetPng, "drawing_7", [&](ShareResult) { order.push_back("completed"); });
  ASSERT_TRUE(path);
  // The refused share comes before the loop runs, so its "cancelled" lands between "completed" and
  // the notice. That order shows that the notice is queued and not called inside share.
  EXPECT_FALSE(sheet.share(kShareSheetPng, "../escape", [&](ShareResult) { order.push_back("cancelled"); }));
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"completed", "cancelled", "told " + path->string()}))
      << "a cancelled share tells nothing";
  sheet.reset();
}

TEST(ShareSheetTest, NamesThatCouldLeaveTheFolderAreCancelledAndWriteNothing) {
  test::TestLoop loop;
  test::TempDir root;
  Container::setUp(root.path());
  auto& sheet = ShareSheet::shared();
  sheet.reset();
  // Accepted names elsewhere in these tests use letters, digits, underscores and hyphens. The last
  // entry here has only plain letters, so its length is what gets it refused.
  const char* names[] = {
      "",
      "../escape",
      "a/b",
      ".hidden",
      "sp ace",
      "tab\tname",
      "\xc3\xa9t\xc3\xa9",
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"};
  for (const char* name : names) {
    int calls = 0;
    // Starts at the opposite of the expected value, so a completion that never ran could not pass
    // for a cancellation.
    ShareResult result = ShareResult::Completed;
    EXPECT_FALSE(sheet.share(kShareSheetPng, name, [&](ShareResult r) {
      ++calls;
      result = r;
    })) << name;
    EXPECT_EQ(calls, 1) << name;
    EXPECT_EQ(result, ShareResult::Cancelled) << name;
  }
  EXPECT_TRUE(sheet.exports().empty());
  // Joined to Documents/Exports, "../escape" would land in Documents; joined to Documents, it
  // would land in the root. Both places are checked.
  EXPECT_FALSE(std::filesystem::exists(root.path() / "escape.png"));
  EXPECT_FALSE(std::filesystem::exists(root.path() / "Documents" / "escape.png"));
}

TEST(ShareSheetTest, AFailedWriteIsReportedAsCancelled) {
  test::TestLoop loop;
  test::TempDir root;
  Container::setUp(root.path());
  // A file where the export folder should be: the folder cannot be made.
  std::filesystem::create_directories(root.path() / "Documents");
  {
    std::FILE* f = std::fopen((root.path() / "Documents" / "Exports").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ShareResult result = ShareResult::Completed;
  EXPECT_FALSE(ShareSheet::shared().share(kShareSheetPng, "drawing_1", [&](ShareResult r) { result = r; }));
  EXPECT_EQ(result, ShareResult::Cancelled);
}

TEST(ShareSheetTest, AFileItemIsCopiedUnderItsOwnNameAndAnUnreadableOneIsCancelled) {
  test::TestLoop loop;
  test::TempDir root;
  Container::setUp(root.path());
  auto& sheet = ShareSheet::shared();
  sheet.reset();
  // The name already has its extension, and the export must keep it whole, whereas the image
  // shares above pass a bare name and get ".png" added.
  const auto source = root.path() / "tmp" / "0F8C-drawing.json";
  std::filesystem::create_directories(source.parent_path());
  {
    std::FILE* f = std::fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"id":"a"})", f);
    std::fclose(f);
  }

  std::vector<ShareResult> results;
  const auto copy = sheet.share(source, [&](ShareResult r) { results.push_back(r); });
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, root.path() / "Documents" / "Exports" / "0F8C-drawing.json");
  EXPECT_EQ(test::fileText(*copy), R"({"id":"a"})");
  EXPECT_TRUE(std::filesystem::exists(source)) << "the item itself stays where it was";

  // Missing, a folder, or a name that cannot name an export: nothing is written.
  std::filesystem::create_directories(root.path() / "tmp" / "folder.json");
  // The folder carries a name that would be fine for a file, so it is refused for being a folder
  // and not for how it is called.
  for (const auto& bad :
       {root.path() / "tmp" / "missing.json", root.path() / "tmp" / "folder.json", root.path() / "tmp" / ".hidden"}) {
    EXPECT_FALSE(sheet.share(bad, [&](ShareResult r) { results.push_back(r); })) << bad;
  }
  EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Completed, ShareResult::Cancelled, ShareResult::Cancelled,
                                               ShareResult::Cancelled}));
  // The refused items leave no trace in the list: four shares were made and one path is recorded.
  EXPECT_EQ(sheet.exports(), std::vector<std::filesystem::path>{*copy});
  sheet.reset();
}

}  // namespace
}  // namespace platform::system
