// The previews over the content layer: previews built from the sample catalog's posts (a single
// drawing and a book), and the save states read through a fake project store, with the painted
// cells from the board's save store.
#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewContentAdapters.h>

#include <BoardModel/BoardSaveStore.h>
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TestLoop.h>

#include "ScriptedProjectStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace dotwell {
namespace {

// Two posts of the sample catalog: one drawing, and a book of pages.
constexpr const char* kDrawingPost = "01fa34b9-732a-5f2a-bf6f-4e394f145343";
constexpr const char* kBookPost = "a8cc0bc7-ab11-591a-aca3-175d2a45e714";

CatalogPost samplePost(const std::string& id) {
  const auto file = platform::Bundle::main().resourcePath() / "content" / "posts" / (id + ".json");
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  return CatalogPost::fromJsonText(text.str());
}

TEST(PreviewContentAdapters, APreviewOfACatalogDrawingCarriesItsDrawing) {
  const auto post = samplePost(kDrawingPost);
  ASSERT_TRUE(post.data.matrix && post.data.colors);
  const auto preview = previewPost(post);
  EXPECT_EQ(preview.postId, kDrawingPost);
  EXPECT_EQ(preview.colors, post.data.colors);
  EXPECT_EQ(preview.matrix, post.data.matrix);
  EXPECT_FALSE(preview.pages);

  // The preview draws the catalog's picture: one texel a cell, the first row last.
  const auto image = DrawingPreviewRenderer::cellImage(preview, PreviewSaveState::complete());
  ASSERT_TRUE(image);
  const auto& matrix = *post.data.matrix;
  EXPECT_EQ(image->width, static_cast<int>(matrix.front().size()));
  EXPECT_EQ(image->height, static_cast<int>(matrix.size()));
  const auto key = DrawingPreviewRenderer::textureKey(preview, PreviewSaveState::unstarted());
  EXPECT_EQ(key.rfind(std::string(kDrawingPost) + "_u#", 0), 0u) << key;
  EXPECT_TRUE(key.ends_with("_bg")) << key;
}

TEST(PreviewContentAdapters, ABookPreviewsItsFirstTwoPagesUnderTheirOwnIds) {
  platform::test::TestLoop loop;
  const auto post = samplePost(kBookPost);
  ASSERT_TRUE(post.data.pages);
  ASSERT_GE(post.data.pages->size(), 2u);
  const auto preview = previewPost(post);
  EXPECT_EQ(preview.postId, kBookPost);
  EXPECT_FALSE(preview.matrix);
  ASSERT_TRUE(preview.pages);
  EXPECT_EQ(*preview.pages, post.bookDrawings());

  const auto pairs = DrawingPreviewRenderer::prefetchList({preview});
  ASSERT_EQ(pairs.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& page = (*post.data.pages)[i];
    EXPECT_EQ(pairs[i].first.postId, page.pixel_drawing_id.value_or(std::string(kBookPost) + "_" + std::to_string(i)));
    EXPECT_EQ(pairs[i].first.matrix, page.matrix);
    EXPECT_EQ(pairs[i].first.colors, page.colors);
  }
}

// The board's saved records, held in memory. Main loop.
class FakeBoardSaves final : public BoardSaveStore {
 public:
  std::map<std::string, Record, std::less<>> records;
  std::optional<Record> record(std::string_view id) const override {
    const auto it = records.find(id);
    if (it == records.end()) return std::nullopt;
    return it->second;
  }
  void save(Progress) override {}
};

class PreviewSaveRecordsFromProjects : public ::testing::Test {
 protected:
  PreviewSaveRecordsFromProjects() {
    projects->put("done", 1, true);
    projects->put("fresh", 0, false);
    projects->put("half", 0.5, false);
    projects->put("unknown-cells", 0.25, false);
    boardSaves->records["half"] = {{7, 2, 9}, false};
    boardSaves->records["fresh"] = {{1}, false};  // stale cells of a drawing since restarted
    boardSaves->records["done"] = {{0, 1}, true};
  }
  ~PreviewSaveRecordsFromProjects() override { PreviewSaveRecords::setShared(nullptr); }

  platform::test::TestLoop loop;
  std::shared_ptr<dotwell::test::ScriptedProjectStore> projects =
      std::make_shared<dotwell::test::ScriptedProjectStore>();
  std::shared_ptr<FakeBoardSaves> boardSaves = std::make_shared<FakeBoardSaves>();
};

TEST_F(PreviewSaveRecordsFromProjects, StatesFollowTheProjectStore) {
  const ProjectStorePreviewRecords records(projects, boardSaves);
  struct Case {
    const char* id;
    PreviewSaveState expected;
  } cases[] = {
      {"done", PreviewSaveState::complete()},
      {"fresh", PreviewSaveState::unstarted()},
      {"half", PreviewSaveState::inProgress({2, 7, 9})},
      // In progress, but no cells are known: drawn as nothing painted yet, under its own key.
      {"unknown-cells", PreviewSaveState::inProgress({})},
      {"absent", PreviewSaveState::unstarted()},
  };
  for (const auto& c : cases) EXPECT_EQ(previewSaveState(&records, c.id), c.expected) << c.id;

  // A change in the store shows at the next read.
  projects->put("half", 1, true);
  EXPECT_EQ(previewSaveState(&records, "half"), PreviewSaveState::complete());
}

TEST_F(PreviewSaveRecordsFromProjects, InstalledRecordsServeEveryPreviewAndFindTheBoardsSaves) {
  // Without a board save store of its own it reads the board's shared one.
  BoardSaveStore::setShared(boardSaves);
  PreviewSaveRecords::setShared(std::make_shared<ProjectStorePreviewRecords>(projects));
  EXPECT_EQ(previewSaveState("half"), PreviewSaveState::inProgress({2, 7, 9}));
  EXPECT_EQ(previewSaveState("done"), PreviewSaveState::complete());
  BoardSaveStore::setShared(nullptr);
  EXPECT_EQ(previewSaveState("half"), PreviewSaveState::inProgress({}));

  // No project store yet: every drawing is unstarted.
  PreviewSaveRecords::setShared(std::make_shared<ProjectStorePreviewRecords>(nullptr));
  EXPECT_EQ(previewSaveState("done"), PreviewSaveState::unstarted());
}

}  // namespace
}  // namespace dotwell
