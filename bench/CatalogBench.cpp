// A frame of the catalog grid with its live GPU previews, beside its peer in the same run:
// - the catalog screen (carousel, pills, 20 drawing tiles with live previews on a 390 x 844 phone
//   at scale 3), the virtual clock stepped one 60 Hz frame and the tree drawn into a frame buffer
//   as the hosts keep it, against a bare redraw of the same tile pictures (nearest-neighbour, at
//   the grid's rects) onto a cleared frame buffer of that size; target within 1.5x.
#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogView.h>
#include <Catalog/tests/CatalogTestSupport.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace catalog_test = dotwell::catalog_test;

// Twenty 32 x 32 drawings of eight colours.
std::shared_ptr<catalog_test::FakeCatalogSources> catalogBenchSources() {
  auto sources = std::make_shared<catalog_test::FakeCatalogSources>();
  std::vector<dotwell::DotwellPost> posts;
  for (int p = 0; p < 20; ++p) {
    auto post = catalog_test::communityPost("bench" + std::to_string(p));
    auto& drawing = post.drawings.front();
    drawing.colors.clear();
    for (int c = 1; c <= 8; ++c) drawing.colors[std::to_string(c)] = c % 2 ? "#3A7BD5" : "#F5A623";
    drawing.matrix.assign(32, std::vector<std::int64_t>(32));
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 32; ++i) drawing.matrix[j][i] = (i * 3 + j + p) % 9;
    posts.push_back(std::move(post));
  }
  sources->remote["__for_you__"] = std::move(posts);
  return sources;
}

void BM_CatalogGridFrame_LivePreviews(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({390, 844}, 3));
  auto model = dotwell::CatalogModel::create(catalogBenchSources());
  auto host = std::make_shared<platform::ui::decl::HostingView>(
      platform::ui::decl::AnyView(dotwell::CatalogView(model, [] {})));
  driver.install(host);
  driver.settle();
  driver.advance(1.0);
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    driver.advance(1.0 / 60);
    platform::ui::Canvas canvas(target, 3);
    host->draw(canvas, {0, 0, 390, 844});
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
  model->shutdown();
}
BENCHMARK(BM_CatalogGridFrame_LivePreviews)->Unit(benchmark::kMillisecond);

void BM_CatalogGridFrame_BitmapPeer(benchmark::State& state) {
  platform::test::TestLoop loop;
  auto sources = catalogBenchSources();
  std::vector<platform::ui::Image> pictures;
  for (const auto& post : sources->remote["__for_you__"])
    pictures.push_back(dotwell::tileColorImage(*dotwell::CatalogPost::fromCommunityPost(post)));
  // The grid's two columns of 172 x 168 with 7 between, rows 12 apart, below the floating block.
  const double left = (390 - (2 * 172 + 7)) / 2.0;
  const double top = 212;
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::whiteColor());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const double x = left + static_cast<double>(i % 2) * (172 + 7);
      const double y = top + static_cast<double>(i / 2) * (168 + 12);
      if (y > 844) break;
      canvas.drawImage(pictures[i], {x + 2, y + 2, 168, 162}, platform::ui::ContentMode::ScaleToFill,
                       platform::ui::Interpolation::None);
    }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_CatalogGridFrame_BitmapPeer)->Unit(benchmark::kMillisecond);

}  // namespace
