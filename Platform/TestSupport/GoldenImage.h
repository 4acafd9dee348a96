#pragma once
// Comparing a rendered bitmap with its reference PNG, for the tests that draw. Header only: the
// test targets that include it link the UI layer already; the support library itself does not.
//
// Two checks, chosen per caller. Per pixel: the largest channel difference may exceed `pixel`
// for at most `looseShare` of the pixels (text edges move a little with hinting). Per 2 × 2
// block, when `block` >= 0: every channel averaged over the block stays within `block`, which
// tolerates the rounding of anti-aliased edges between optimisation levels while a missing,
// moved or recoloured shape still changes whole blocks. Bytes are compared premultiplied, as
// drawn, without the noise of un-premultiplying faint pixels.
//
// DOTWELL_UPDATE_GOLDEN=1 rewrites the reference (check it by eye afterwards). The actual image is
// written to `actualFile` on a mismatch (or always, with `alwaysWriteActual`), creating folders;
// a check that expects the mismatch sets `writeActualOnMismatch` false and leaves nothing behind.
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::test {

struct GoldenTolerance {
  int pixel = 2;
  double looseShare = 0;
  int block = -1;
  bool alwaysWriteActual = false;
  bool writeActualOnMismatch = true;
};

inline ::testing::AssertionResult matchesGoldenImage(const ui::Bitmap& actual, const std::filesystem::path& reference,
                                                     const std::filesystem::path& actualFile,
                                                     GoldenTolerance tolerance = {}) {
  const std::string name = reference.stem().string();
  if (const char* update = std::getenv("DOTWELL_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    actual.writePNG(reference);
    return ::testing::AssertionSuccess();
  }
  const auto writeActual = [&] {
    if (!tolerance.writeActualOnMismatch && !tolerance.alwaysWriteActual) return std::filesystem::path("(not written)");
    std::filesystem::create_directories(actualFile.parent_path());
    actual.writePNG(actualFile);
    return actualFile;
  };
  if (tolerance.alwaysWriteActual) writeActual();
  const std::optional<ui::Bitmap> expected = ui::Bitmap::readPNG(reference);
  if (!expected) {
    return ::testing::AssertionFailure() << "no reference " << reference << " (actual written to " << writeActual()
                                         << "; DOTWELL_UPDATE_GOLDEN=1 creates it)";
  }
  if (expected->width() != actual.width() || expected->height() != actual.height()) {
    return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height()
                                         << ", reference " << expected->width() << "x" << expected->height()
                                         << "; actual written to " << writeActual();
  }
  const auto at = [](const ui::Bitmap& b, int x, int y, int c) {
    return int{b.data()[static_cast<std::size_t>(y) * b.stride() + static_cast<std::size_t>(x) * 4 +
                        static_cast<std::size_t>(c)]};
  };
  std::size_t differing = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      int d = 0;
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(at(actual, x, y, c) - at(*expected, x, y, c)));
      if (d > tolerance.pixel) ++differing;
      worst = std::max(worst, d);
    }
  }
  std::size_t badBlocks = 0;
  int worstBlock = 0;
  if (tolerance.block >= 0) {
    for (int y = 0; y + 1 < actual.height(); y += 2) {
      for (int x = 0; x + 1 < actual.width(); x += 2) {
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) sum += at(actual, x + dx, y + dy, c) - at(*expected, x + dx, y + dy, c);
          const int d = (std::abs(sum) + 2) / 4;
          worstBlock = std::max(worstBlock, d);
          if (d > tolerance.block) ++badBlocks;
        }
      }
    }
  }
  const auto pixels = static_cast<std::size_t>(actual.width()) * static_cast<std::size_t>(actual.height());
  const auto allowed = static_cast<std::size_t>(tolerance.looseShare * static_cast<double>(pixels));
  if (differing <= allowed && badBlocks == 0) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << name << ": " << differing << " pixels differ by more than " << tolerance.pixel << " (worst " << worst
          << ", allowed " << allowed << ")";
  if (tolerance.block >= 0) {
    failure << ", " << badBlocks << " block channels by more than " << tolerance.block << " (worst " << worstBlock
            << ")";
  }
  return failure << "; actual written to " << writeActual();
}

}  // namespace platform::test
