// Keys of the preview texture cache, its eviction by count and by cost, the save state a preview
// reads from the save records, and the prefetch that fills the cache ahead of display.
#include "PreviewsTestSupport.h"

#include <Previews/DrawingPreviewRenderer.h>
#include <Previews/PreviewSaveRecords.h>
#include <Previews/PreviewTextureCache.h>

#include <Platform/GPU/Texture.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <map>

namespace dotwell {
namespace {

TEST(PreviewTextureKey, StateTextsAndKeys) {
  const auto post = test::makePost("abc", {{1}}, {});
  struct Case {
    PreviewSaveState state;
    std::string cacheKey;
  } cases[] = {
      {PreviewSaveState::unstarted(), "u"},
      {PreviewSaveState::complete(), "c"},
      {PreviewSaveState::inProgress({}), "p0"},
      {PreviewSaveState::inProgress({4, 1, 4}), "p2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.state.cacheKey(), c.cacheKey);
    const auto key = DrawingPreviewRenderer::textureKey(post, c.state);
    EXPECT_EQ(key.rfind("abc_" + c.cacheKey, 0), 0u) << key;
    EXPECT_TRUE(key.ends_with("_bg")) << key;
  }
  // p0 is its own key, not unstarted's, though it looks the same.
  EXPECT_NE(DrawingPreviewRenderer::textureKey(post, PreviewSaveState::inProgress({})),
            DrawingPreviewRenderer::textureKey(post, PreviewSaveState::unstarted()));
  // Same painted count, different cells: different keys. Same set in another order: same key.
  const auto a = PreviewSaveState::inProgress({1, 2, 3});
  const auto b = PreviewSaveState::inProgress({1, 2, 4});
  const auto a2 = PreviewSaveState::inProgress({3, 1, 2, 2});
  EXPECT_EQ(a.cacheKey(), b.cacheKey());
  EXPECT_NE(DrawingPreviewRenderer::textureKey(post, a), DrawingPreviewRenderer::textureKey(post, b));
  EXPECT_EQ(DrawingPreviewRenderer::textureKey(post, a), DrawingPreviewRenderer::textureKey(post, a2));
  EXPECT_EQ(a, a2);
  EXPECT_FALSE(a == b);
  // A post keeps its id when its drawing changes: another matrix or palette is another key.
  const auto unstarted = PreviewSaveState::unstarted();
  EXPECT_NE(DrawingPreviewRenderer::textureKey(post, unstarted),
            DrawingPreviewRenderer::textureKey(test::makePost("abc", {{2}}, {}), unstarted));
  EXPECT_NE(DrawingPreviewRenderer::textureKey(post, unstarted),
            DrawingPreviewRenderer::textureKey(test::makePost("abc", {{1}}, {{"1", "#FF0000"}}), unstarted));
  EXPECT_EQ(DrawingPreviewRenderer::textureKey(post, unstarted),
            DrawingPreviewRenderer::textureKey(test::makePost("abc", {{1}}, {}), unstarted));
}

class PreviewTextureCacheTest : public ::testing::Test {
 protected:
  std::shared_ptr<platform::gpu::Texture> texture() { return platform::gpu::Device::shared().makeTexture({1, 1}); }
};

TEST_F(PreviewTextureCacheTest, EvictsTheLeastRecentlyUsedPastEitherLimit) {
  PreviewTextureCache cache(3, 100);
  const auto t1 = texture();
  cache.setObject("a", t1, 10);
  cache.setObject("b", texture(), 10);
  cache.setObject("c", texture(), 10);
  EXPECT_EQ(cache.object("a"), t1);  // "a" is now the most recent
  cache.setObject("d", texture(), 10);
  EXPECT_FALSE(cache.object("b"));  // past the count limit, the oldest untouched entry went
  EXPECT_TRUE(cache.object("a"));
  EXPECT_EQ(cache.count(), 3u);

  cache.setObject("big", texture(), 85);  // 30 + 85 > 100: entries go until it fits
  EXPECT_TRUE(cache.object("big"));
  EXPECT_LE(cache.totalCost(), 100u);
  EXPECT_EQ(cache.totalCost(), 95u);
  EXPECT_EQ(cache.count(), 2u);

  cache.setObject("huge", texture(), 101);  // more than the whole budget is not kept
  EXPECT_FALSE(cache.object("huge"));
  EXPECT_TRUE(cache.object("big"));

  cache.setObject("big", texture(), 5);  // replacing re-costs the entry
  EXPECT_EQ(cache.totalCost(), 15u);
}

TEST_F(PreviewTextureCacheTest, AnEvictedTextureIsBuiltAgainAndStaysValidForItsHolder) {
  auto& cache = DrawingPreviewRenderer::textureCache();
  cache.removeAll();
  const auto post = test::makePost("evicted", {{1}}, {{"1", "#336699"}});
  auto& device = platform::gpu::Device::shared();
  const auto first = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::complete(), device);
  ASSERT_TRUE(first);
  cache.removeAll();
  const auto again = DrawingPreviewRenderer::buildTexture(post, PreviewSaveState::complete(), device);
  ASSERT_TRUE(again);
  EXPECT_NE(first, again);
  EXPECT_EQ(first->readBytes(), again->readBytes());
}

// The save records a preview reads, as the project store would answer them.
class FakeRecords : public PreviewSaveRecords {
 public:
  std::optional<Record> record(std::string_view id) const override {
    const auto it = records.find(std::string(id));
    if (it == records.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, Record> records;
};

TEST(PreviewSaveStateFromRecords, ReadsCompleteProgressAndPaintedCells) {
  FakeRecords fake;
  fake.records["done"] = {{1, 2}, 1.0, true};
  fake.records["zero"] = {{1}, 0.0, false};
  fake.records["half"] = {{5, 2}, 0.5, false};
  EXPECT_EQ(previewSaveState(&fake, "done"), PreviewSaveState::complete());
  EXPECT_EQ(previewSaveState(&fake, "missing"), PreviewSaveState::unstarted());
  EXPECT_EQ(previewSaveState(&fake, "zero"), PreviewSaveState::unstarted());
  EXPECT_EQ(previewSaveState(&fake, "half"), PreviewSaveState::inProgress({2, 5}));
  EXPECT_EQ(previewSaveState(nullptr, "half"), PreviewSaveState::unstarted());
}

TEST(DrawingPreviewPrefetch, BuildsTheFirstTwoPagesOfBooksAndEveryOtherPostWithItsSavedState) {
  platform::test::TestLoop loop;
  auto records = std::make_shared<FakeRecords>();
  records->records["page-1"] = {{0}, 0.5, false};
  records->records["single"] = {{}, 1.0, true};
  PreviewSaveRecords::setShared(records);

  auto page = [](std::string id) { return DrawingRaw{std::move(id), std::nullopt, {{"1", "#ff0000"}}, {{1, 1}}}; };
  PreviewPost book{"book", std::nullopt, std::nullopt,
                   std::vector<DrawingRaw>{page("page-1"), page("page-2"), page("page-3")}, std::nullopt};
  PreviewPost onePageBook{"single", std::map<std::string, std::string>{{"1", "#00ff00"}},
                          std::vector<std::vector<std::int64_t>>{{1}}, std::vector<DrawingRaw>{page("only")},
                          std::nullopt};

  const auto list = DrawingPreviewRenderer::prefetchList({book, onePageBook});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].first.postId, "page-1");
  EXPECT_EQ(list[0].second, PreviewSaveState::inProgress({0}));
  EXPECT_EQ(list[1].first.postId, "page-2");
  EXPECT_EQ(list[1].second, PreviewSaveState::unstarted());
  EXPECT_EQ(list[2].first.postId, "single");  // one page is not a book
  EXPECT_EQ(list[2].second, PreviewSaveState::complete());

  auto& cache = DrawingPreviewRenderer::textureCache();
  cache.removeAll();
  loop.await(DrawingPreviewRenderer::prefetch({book, onePageBook}));
  for (const auto& [post, state] : list)
    EXPECT_TRUE(cache.object(DrawingPreviewRenderer::textureKey(post, state))) << post.postId;
  EXPECT_EQ(cache.count(), 3u);
  PreviewSaveRecords::setShared(nullptr);
}

}  // namespace
}  // namespace dotwell
