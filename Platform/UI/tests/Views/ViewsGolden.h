#pragma once
// Comparing rendered view trees with the reference PNGs in tests/golden (Views*.png).
//
// DOTWELL_UPDATE_GOLDEN=1 rewrites the references from the current output (check them by eye
// afterwards). A mismatch writes the actual image to golden-actual/ in the working folder.
#include <Platform/UI/Graphics/Image.h>
#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::ui::test {

inline ::testing::AssertionResult matchesViewsGolden(const Bitmap& actual, const std::string& name, int tolerance = 2) {
  const auto reference = platform::test::sourceFolder(__FILE__).parent_path() / "golden" / (name + ".png");
  if (const char* update = std::getenv("DOTWELL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    actual.writePNG(reference);
    return ::testing::AssertionSuccess();
  }
  auto writeActual = [&] {
    const auto dir = std::filesystem::current_path() / "golden-actual";
    std::filesystem::create_directories(dir);
    actual.writePNG(dir / (name + ".png"));
    return dir / (name + ".png");
  };
  const auto expected = Bitmap::readPNG(reference);
  if (!expected) {
    return ::testing::AssertionFailure() << "no reference " << reference << " (actual written to " << writeActual()
                                         << "; DOTWELL_UPDATE_GOLDEN=1 creates it)";
  }
  if (expected->width() != actual.width() || expected->height() != actual.height()) {
    return ::testing::AssertionFailure() << name << ": size differs from the reference";
  }
  std::size_t differing = 0;
  int worst = 0;
  for (int y = 0; y < actual.height(); ++y) {
    for (int x = 0; x < actual.width(); ++x) {
      const auto a = actual.pixel(x, y), e = expected->pixel(x, y);
      const int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
      // Faint pixels lose precision when un-premultiplied: weigh the difference by coverage.
      const int weighted = d * std::max<int>(a.a, e.a) / 255;
      if (weighted > tolerance) ++differing;
      worst = std::max(worst, weighted);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                       << " (worst " << worst << "); actual written to " << writeActual();
}

}  // namespace platform::ui::test
