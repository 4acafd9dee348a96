// The profile tab's two measured paths, each beside its peer in the same run:
// - `writeAvatarJpeg` of a 4032 x 3024 camera JPEG (with the upright decode alone beside it, the
//   part of the figure that is the shared photo decoder's) (decoded upright as the picker delivers it,
//   redrawn opaque at 1024 x 768, encoded at quality 82 and written atomically), against bare
//   libjpeg-turbo decoding it, scaling it to 1024 x 768 and encoding it; target within 1.5x.
// - a frame of the profile grid (20 saved pictures, 2 columns, a 390 x 844 phone at scale 3:
//   1170 x 2532 pixels) while it scrolls, against a bare redraw of the same tile bitmaps at the
//   grid's rects onto a cleared frame buffer of that size; target within 1.5x.
#include <Profile/AvatarJpeg.h>
#include <Profile/ProfileView.h>
#include <Profile/tests/FakeProfileServices.h>
#include <Saves/SaveThumbnails.h>

#include "BenchRatio.h"
#include "BareJPEG.h"
#include "BenchSmoke.h"

#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Graphics/BitmapTransforms.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include "BenchScreens.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <span>

namespace {

const std::vector<std::uint8_t>& cameraPhoto() {
  static const auto bytes = [] {
    // A smooth gradient with detail, as a phone photo compresses.
    platform::ui::Bitmap photo(4032, 3024);
    for (int y = 0; y < 3024; ++y)
      for (int x = 0; x < 4032; ++x)
        photo.setPixel(x, y,
                       {static_cast<std::uint8_t>(x / 16), static_cast<std::uint8_t>(y / 12),
                        static_cast<std::uint8_t>((x ^ y) & 0x3F), 255});
    return photo.encodeJPEG(90);
  }();
  return bytes;
}

void BM_AvatarJpeg_Ours(benchmark::State& state) {
  platform::test::TempDir dir;
  platform::Container::setUp(dir / "container");
  const auto& bytes = cameraPhoto();
  for (auto _ : state) {
    auto photo = platform::ui::decodePhoto(std::span(bytes));
    auto written = dotwell::writeAvatarJpeg(platform::ui::Image(std::move(*photo)));
    benchmark::DoNotOptimize(written);
    state.PauseTiming();
    dotwell::removeTemporaryFile(written->second);
    state.ResumeTiming();
  }
}

void BM_AvatarJpeg_DecodeOnly(benchmark::State& state) {
  const auto& bytes = cameraPhoto();
  for (auto _ : state) {
    auto photo = platform::ui::decodePhoto(std::span(bytes));
    benchmark::DoNotOptimize(photo);
  }
}
BENCHMARK(BM_AvatarJpeg_DecodeOnly)->Unit(benchmark::kMillisecond);

void BM_AvatarJpeg_BareLibjpeg(benchmark::State& state) {
  const auto& bytes = cameraPhoto();
  std::vector<std::uint8_t> pixels;
  for (auto _ : state) {
    bench::bareJPEGDecode(bytes, pixels, 8);
    // A box average of each 3.9375-pixel cell is what an area scale costs at least; the bare
    // peer takes the nearest pixel, the cheapest scale there is.
    std::vector<std::uint8_t> small(std::size_t{1024} * 768 * 3);
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        const std::size_t from = (std::size_t{static_cast<unsigned>(y * 3024 / 768)} * 4032 +
                                  static_cast<unsigned>(x * 4032 / 1024)) *
                                 4;
        const std::size_t to = (std::size_t{static_cast<unsigned>(y)} * 1024 + static_cast<unsigned>(x)) * 3;
        small[to] = pixels[from], small[to + 1] = pixels[from + 1], small[to + 2] = pixels[from + 2];
      }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 1024;
    info.image_height = 768;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 82, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < 768) {
      JSAMPROW row = small.data() + std::size_t{info.next_scanline} * 1024 * 3;
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}

dotwell::GameSaveRecord benchSave(int p) {
  dotwell::GameSaveRecord r;
  r.drawingId = "bench" + std::to_string(p);
  r.drawing.id = r.drawingId;
  for (int c = 1; c <= 8; ++c) r.drawing.colors[std::to_string(c)] = c % 2 ? "#3A7BD5" : "#F5A623";
  r.drawing.matrix.assign(32, std::vector<std::int64_t>(32));
  for (int j = 0; j < 32; ++j)
    for (int i = 0; i < 32; ++i) r.drawing.matrix[j][i] = (i * 3 + j + p) % 9;
  for (std::int64_t i = 0; i < 300; i += 3) r.paintedIndices.push_back(i);
  r.progress = 0.3;
  return r;
}

struct ProfileBenchScreen {
  ProfileBenchScreen() {
    platform::Container::setUp(dir / "container");
    for (int p = 0; p < 20; ++p) {
      dotwell::ProfileProjectRecord project;
      project.projectId = "project" + std::to_string(p);
      project.pages = {benchSave(p)};
      services->inProgress.push_back(project);
    }
    dotwell::ProfileServices::setShared(services);
    host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(dotwell::ProfileView()));
    driver.install(host);
    driver.settle();
    driver.advance(1.0);
  }
  ~ProfileBenchScreen() { dotwell::ProfileServices::setShared(nullptr); }
  void frame() { dotwell::bench::drawPhoneFrame(driver, target, *host); }
  void fling(bool down) { driver.drag({195, down ? 700.0 : 300.0}, {195, down ? 300.0 : 700.0}, 0.1, 6); }

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<dotwell::test::FakeProfileServices> services = std::make_shared<dotwell::test::FakeProfileServices>();
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({390, 844}, 3)};
  std::shared_ptr<platform::ui::decl::HostingView> host;
  platform::ui::FrameBuffer target{1170, 2532};
};

void BM_ProfileGridFrame_Scrolling(benchmark::State& state) {
  ProfileBenchScreen screen;
  for (const bool down : {true, false}) {
    screen.fling(down);
    for (int i = 0; i < 120; ++i) screen.frame();
  }
  int frame = 0;
  bool down = true;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      state.PauseTiming();
      screen.fling(down);
      down = !down;
      state.ResumeTiming();
    }
    screen.frame();
  }
}

void BM_ProfileGridFrame_BitmapPeer(benchmark::State& state) {
  platform::test::TestLoop loop;
  std::vector<platform::ui::Image> pictures;
  for (int p = 0; p < 20; ++p) pictures.push_back(dotwell::progressThumbnail(benchSave(p)));
  // Two columns of 175.5 with 7 between, 16 in from the sides; rows 12 apart below the header
  // (50) and the tab bar (about 33), padded 12.
  const double width = (390 - 32 - 7) / 2.0;
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    platform::ui::Canvas canvas(target, 3);
    canvas.clear(platform::ui::Color::whiteColor());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const double x = 16 + static_cast<double>(i % 2) * (width + 7);
      const double y = 95 + static_cast<double>(i / 2) * (width + 12);
      if (y > 844) break;
      canvas.drawImage(pictures[i], {x, y, width, width}, platform::ui::ContentMode::ScaleToFill,
                       platform::ui::Interpolation::None);
    }
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
}

}  // namespace

BENCHMARK(BM_AvatarJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvatarJpeg_BareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileGridFrame_Scrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileGridFrame_BitmapPeer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  cameraPhoto();
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  dotwell::bench::printRatio("4032 x 3024 JPEG to the avatar file", reporter.cpuNs("BM_AvatarJpeg_Ours"),
                             reporter.cpuNs("BM_AvatarJpeg_BareLibjpeg"), 1.5);
  dotwell::bench::printRatio("profile grid frame while scrolling", reporter.cpuNs("BM_ProfileGridFrame_Scrolling"),
                             reporter.cpuNs("BM_ProfileGridFrame_BitmapPeer"), 1.5);
  return reporter.exitCode();
}
