// Books: the lock rule (the first two pages always open, then one more per completed page,
// whichever pages those are), the lock texts, titles, columns, the launch of a page, and the
// sheet on screen over a scripted project store: locks and progress follow the records, and a
// second tap on close runs `onClose` once.
#include "CatalogTestSupport.h"

#include <Catalog/CatalogBooks.h>
#include <Previews/PreviewGPU.h>

#include <Platform/Core/Published.h>
#include <Platform/GPU/Device.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <Previews/tests/ScriptedProjectStore.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace dotwell::catalog_test {
namespace {

namespace decl = platform::ui::decl;

CatalogPost bookOfPages(const std::string& id, int pages) {
  CatalogPost book;
  book.post_id = id;
  book.local_id = "local_" + id;
  book.data.title = "book_title_" + id;
  book.data.pages = std::vector<BookPage>(static_cast<std::size_t>(pages));
  for (int i = 0; i < pages; ++i) {
    auto& page = (*book.data.pages)[static_cast<std::size_t>(i)];
    page.colors = {{"1", "#FF0000"}};
    page.matrix = {{1, 0}, {0, 1}};
  }
  return book;
}

std::string bracketedText(std::string_view key) { return "[" + std::string(key) + " {0}]"; }

TEST(CatalogBookRules, PagesOpenByTheNumberOfCompletedPages) {
  struct Case {
    std::size_t index;
    int completed;
    int requirement;
  };
  for (const auto& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 0, 1}, Case{3, 0, 2}, Case{4, 0, 3}, Case{2, 1, 0},
                        Case{3, 1, 1}, Case{3, 2, 0}, Case{4, 9, 0}})
    EXPECT_EQ(bookPageLockRequirement(c.index, c.completed), c.requirement) << c.index << " " << c.completed;
}

TEST(CatalogBookRules, CompletedCountIgnoresOrderAndUnfinishedPages) {
  const auto pages = bookOfPages("b", 5).bookDrawings();
  ProjectStore::Records records;
  const auto record = [](bool complete) {
    GameSaveRecord r;
    r.complete = complete;
    r.progress = complete ? 1 : 0.5;
    return std::make_shared<const GameSaveRecord>(r);
  };
  records[pages[4].id] = record(true);  // the last page, through another screen
  records[pages[1].id] = record(false);
  records["elsewhere"] = record(true);
  EXPECT_EQ(bookCompletedCount(pages, records), 1);
  EXPECT_EQ(bookPageLockRequirement(2, bookCompletedCount(pages, records)), 0);  // the third page opens
}

// A locked page tells how many more pages open it in every language of the package, not the
// lookup key.
TEST(CatalogBookRules, EveryLanguageOfThePackageHasTheLockTemplates) {
  int languages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform::Bundle::main().resourcePath() / "strings")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++languages;
    std::ifstream in(entry.path());
    const auto table = nlohmann::json::parse(in);
    for (const char* key : {"book_detail_drawing_locked_singular", "book_detail_drawing_locked"}) {
      ASSERT_TRUE(table.contains(key) && table.at(key).is_string()) << key;
      EXPECT_NE(table.at(key).get<std::string>().find("{0}"), std::string::npos) << key;
    }
  }
  EXPECT_GE(languages, 8);
}

TEST(CatalogBookRules, LockTextsTitlesColumnsAndPageLaunches) {
  EXPECT_EQ(bookPageLockMessage(1, bracketedText), "[book_detail_drawing_locked_singular 1]");
  EXPECT_EQ(bookPageLockMessage(3, bracketedText), "[book_detail_drawing_locked 3]");
  EXPECT_EQ(bookPageLockMessage(2, {}), "book_detail_drawing_locked");

  auto book = bookOfPages("b", 2);
  EXPECT_EQ(bookTitle(book, {}), "book_title_b");
  book.data.title.reset();
  EXPECT_EQ(bookTitle(book, {}), "b");  // the post id stands in for a missing title

  EXPECT_EQ(bookDetailColumnCount({390, 844}), 2);
  EXPECT_EQ(bookDetailColumnCount({1024, 1366}), 4);
  EXPECT_EQ(bookDetailColumnCount({1, 1}), 4);  // a width of 1 compares the height itself

  const auto pages = book.bookDrawings();
  const auto launch = bookPageLaunch(book, pages[1], CatalogDrawingSource::bookDetail, CatalogInterstitialPolicy::none);
  EXPECT_EQ(launch.post.post_id, "b_1");
  EXPECT_EQ(launch.post.local_id, "local_b");
  EXPECT_FALSE(launch.fromCatalog);
  EXPECT_EQ(launch.source, CatalogDrawingSource::bookDetail);
  EXPECT_EQ(catalogLaunchDrawing(launch).matrix, pages[1].matrix);
}

class CatalogBookViewTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<dotwell::test::ScriptedProjectStore> projects =
      std::make_shared<dotwell::test::ScriptedProjectStore>();

  CatalogBookViewTest() { ProjectStore::setShared(projects); }
  ~CatalogBookViewTest() override {
    // The previews' last frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
    ProjectStore::setShared(nullptr);
  }
};

TEST_F(CatalogBookViewTest, TheSheetFollowsTheRecordsAndClosesOnce) {
  platform::ui::TestDriver driver(t, platform::DeviceProfile::phone());
  const auto book = bookOfPages("b", 4);
  const auto pages = book.bookDrawings();
  int closed = 0;
  auto host = std::make_shared<decl::HostingView>(decl::AnyView(BookDetailView(
      book, CatalogDrawingSource::bookDetail, CatalogInterstitialPolicy::none, [&closed] { ++closed; }, bracketedText,
      [](const CatalogGameLaunch&) { return decl::AnyView(decl::Group({})); })));
  driver.install(host);
  driver.advance(0.5);
  EXPECT_NE(host->findText("[book_detail_drawing_locked_singular 1]"), nullptr);
  EXPECT_NE(host->findText("[book_detail_drawing_locked 2]"), nullptr);
  EXPECT_NE(host->findText("0 / 4"), nullptr);

  projects->put(pages[0].id, 1, true);
  projects->put(pages[1].id, 0.456, false);
  driver.advance(0.5);
  EXPECT_NE(host->findText("1 / 4"), nullptr);
  // The third page opens; the fourth now waits for one more.
  EXPECT_EQ(host->findText("[book_detail_drawing_locked 2]"), nullptr);
  EXPECT_NE(host->findText("[book_detail_drawing_locked_singular 1]"), nullptr);
  EXPECT_NE(host->findText("45%"), nullptr);

  auto* close = host->findNode("book.detail.close");
  ASSERT_NE(close, nullptr);
  const auto centre = close->frame().center();
  driver.tap(centre);
  driver.tap(centre);
  driver.advance(0.5);
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace dotwell::catalog_test
