#pragma once
// Comparing a rendered declarative screen with its reference PNG in tests/golden (decl_*.png).
//
// Builds at different optimisation levels round anti-aliased edges and glyph outlines a little
// differently, so an exact or per-pixel comparison fails on noise while a blur-free per-channel
// tolerance of a few steps is too strict at edges. Two checks together separate noise from
// faults: every channel of the image averaged over 2 x 2 pixel blocks stays within
// `blockTolerance` (a missing, moved or recoloured shape changes whole blocks), and no single
// pixel differs by more than `pixelTolerance` (a stray hard pixel is still caught).
//
// DOTWELL_UPDATE_GOLDEN=1 rewrites the reference (check it by eye). A mismatch writes the actual
// image to golden-actual/<name>.png in the working folder, creating the folder.
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::ui::decl::test {

struct GoldenTolerance {
  int blockTolerance = 3;
  int pixelTolerance = 64;
};

inline std::filesystem::path declarativeGoldenDirectory() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "golden";
}

inline ::testing::AssertionResult matchesDeclarativeGolden(const Bitmap& actual, const std::string& name,
                                                           GoldenTolerance tolerance = {}) {
  const std::filesystem::path reference = declarativeGoldenDirectory() / (name + ".png");
  if (const char* update = std::getenv("DOTWELL_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    actual.writePNG(reference);
    return ::testing::AssertionSuccess();
  }
  const auto writeActual = [&] {
    const std::filesystem::path path = std::filesystem::current_path() / "golden-actual" / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    actual.writePNG(path);
    return path;
  };
  const std::optional<Bitmap> expected = Bitmap::readPNG(reference);
  if (!expected) {
    return ::testing::AssertionFailure() << "no reference " << reference << " (actual written to " << writeActual()
                                         << "; DOTWELL_UPDATE_GOLDEN=1 creates it)";
  }
  if (expected->width() != actual.width() || expected->height() != actual.height()) {
    return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height() << ", reference "
                                         << expected->width() << "x" << expected->height() << "; actual written to "
                                         << writeActual();
  }
  // Premultiplied bytes: what was drawn, without the noise of un-premultiplying faint pixels.
  const auto at = [](const Bitmap& b, int x, int y, int c) {
    return int{b.data()[static_cast<std::size_t>(y) * b.stride() + static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)]};
  };
  int worstPixel = 0, worstBlock = 0;
  std::size_t badPixels = 0, badBlocks = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      for (int c = 0; c < 4; ++c) {
        const int d = std::abs(at(actual, x, y, c) - at(*expected, x, y, c));
        worstPixel = std::max(worstPixel, d);
        if (d > tolerance.pixelTolerance) ++badPixels;
      }
    }
  }
  for (int y = 0; y + 1 < actual.height(); y += 2) {
    for (int x = 0; x + 1 < actual.width(); x += 2) {
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) sum += at(actual, x + dx, y + dy, c) - at(*expected, x + dx, y + dy, c);
        }
        const int d = (std::abs(sum) + 2) / 4;
        worstBlock = std::max(worstBlock, d);
        if (d > tolerance.blockTolerance) ++badBlocks;
      }
    }
  }
  if (badPixels == 0 && badBlocks == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << badBlocks << " block channels differ by more than "
                                       << tolerance.blockTolerance << " (worst " << worstBlock << "), " << badPixels
                                       << " pixel channels by more than " << tolerance.pixelTolerance << " (worst "
                                       << worstPixel << "); actual written to " << writeActual();
}

}  // namespace platform::ui::decl::test
