// The unfinished-drawing reminder's pictures for a 100 x 100 drawing, beside its peer in the same
// run: the whole preparation (the progress thumbnail rendered afresh, encoded once, written as four
// PNG copies into the container's tmp folder) against four bare libpng encodes of the same 100 x
// 100 pixels into memory; target within 1.5x.
#include <Shell/LocalNotifications.h>
#include <Shell/ReminderPicture.h>
#include <Saves/SaveThumbnails.h>

#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <unordered_set>
#include <vector>
#include "BenchRatio.h"

namespace {

constexpr int kReminderBenchCells = 100;

dotwell::DrawingRaw reminderBenchDrawing() {
  dotwell::DrawingRaw drawing;
  drawing.id = "reminder-bench";
  for (int i = 1; i <= 24; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", (i * 53) % 256, (i * 97) % 256, (i * 31) % 256);
    drawing.colors[std::to_string(i)] = hex;
  }
  drawing.matrix.assign(kReminderBenchCells, std::vector<std::int64_t>(kReminderBenchCells));
  for (int r = 0; r < kReminderBenchCells; ++r)
    for (int c = 0; c < kReminderBenchCells; ++c) drawing.matrix[r][c] = (r / 7 + c / 5) % 25;  // patches, some empty
  return drawing;
}

std::vector<std::int64_t> reminderBenchPainted() {
  std::vector<std::int64_t> painted;
  for (std::int64_t i = 0; i < kReminderBenchCells * kReminderBenchCells; i += 3) painted.push_back(i);
  return painted;
}

void BM_ReminderPictures_100x100(benchmark::State& state) {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::Container::setUp(dir.path() / "container");
  auto notifications = std::make_shared<dotwell::LocalNotifications>();
  const auto painted = reminderBenchPainted();
  auto services = dotwell::reminderServices({});
  services.paintedIndices = [&painted](const std::string&) { return painted; };
  notifications->setServices(std::move(services));
  notifications->latestDrawing = reminderBenchDrawing();
  for (auto _ : state) {
    // A new painted count each time in the app: the picture is rendered, not taken from the cache.
    dotwell::SaveThumbnailCache::shared().clear();
    const auto written = notifications->prepareReminderImages(dotwell::LocalNotifications::kPictureCopies);
    if (written.size() != 4) state.SkipWithError("the copies were not written");
    benchmark::DoNotOptimize(written.data());
  }
}
BENCHMARK(BM_ReminderPictures_100x100)->Unit(benchmark::kMicrosecond);

// The same without the files: where the time of the whole preparation goes.
void BM_ReminderPictures_RenderAndEncodeOnly(benchmark::State& state) {
  platform::test::TestLoop loop;
  const auto drawing = reminderBenchDrawing();
  const auto painted = reminderBenchPainted();
  for (auto _ : state) {
    dotwell::SaveThumbnailCache::shared().clear();
    auto png = dotwell::reminderPicturePNG(drawing, painted, "reminder-bench_bg_p3334");
    benchmark::DoNotOptimize(png);
  }
}
BENCHMARK(BM_ReminderPictures_RenderAndEncodeOnly)->Unit(benchmark::kMicrosecond);

void reminderBenchWriteChunk(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void reminderBenchFlush(png_structp) {}

// The same pixels the picture holds: one RGBA pixel per cell.
std::vector<std::uint8_t> reminderBenchPixels() {
  const auto drawing = reminderBenchDrawing();
  const auto painted = reminderBenchPainted();
  const auto image = dotwell::renderSaveThumbnail(
      drawing.colors, drawing.matrix, std::unordered_set<std::int64_t>(painted.begin(), painted.end()), false);
  const auto& bitmap = image.bitmap();
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x) {
      const auto p = bitmap.pixel(x, y);
      pixels.insert(pixels.end(), {p.r, p.g, p.b, p.a});
    }
  return pixels;
}

// One encode, in a frame of its own: nothing of the caller's lives across libpng's long jump.
bool encodeReminderBenchPNG(std::vector<png_bytep>& rows, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, reminderBenchWriteChunk, reminderBenchFlush);
  png_set_IHDR(png, info, kReminderBenchCells, kReminderBenchCells, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void BM_ReminderPictures_LibpngPeer(benchmark::State& state) {
  const auto pixels = reminderBenchPixels();
  std::vector<png_bytep> rows(kReminderBenchCells);
  for (int y = 0; y < kReminderBenchCells; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(pixels.data() +
                                                              static_cast<std::size_t>(y) * kReminderBenchCells * 4);
  for (auto _ : state) {
    for (int copy = 0; copy < 4; ++copy) {
      std::vector<std::uint8_t> out;
      if (!encodeReminderBenchPNG(rows, out)) state.SkipWithError("libpng failed");
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_ReminderPictures_LibpngPeer)->Unit(benchmark::kMicrosecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "reminder pictures 100 x 100 / four libpng encodes", .ours = "BM_ReminderPictures_100x100",
                    .peer = "BM_ReminderPictures_LibpngPeer", .target = 1.5);
