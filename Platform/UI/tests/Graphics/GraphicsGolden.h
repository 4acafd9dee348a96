#pragma once
// Comparing rendered bitmaps with the reference PNGs in tests/golden.
//
// DOTWELL_UPDATE_GOLDEN=1 rewrites the references from the current output (check them by eye
// afterwards). A mismatch writes the actual image to golden-actual/ in the working folder.
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::ui::test {

inline std::filesystem::path goldenDirectory() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "golden";
}

inline ::testing::AssertionResult matchesGolden(const Bitmap& actual, const std::string& name, int tolerance = 2) {
  const std::filesystem::path reference = goldenDirectory() / (name + ".png");
  if (const char* update = std::getenv("DOTWELL_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
    actual.writePNG(reference);
    return ::testing::AssertionSuccess();
  }
  const auto writeActual = [&] {
    const std::filesystem::path dir = std::filesystem::current_path() / "golden-actual";
    std::filesystem::create_directories(dir);
    actual.writePNG(dir / (name + ".png"));
    return dir / (name + ".png");
  };
  const std::optional<Bitmap> expected = Bitmap::readPNG(reference);
  if (!expected) {
    return ::testing::AssertionFailure() << "no reference " << reference << " (actual written to " << writeActual()
                                         << "; DOTWELL_UPDATE_GOLDEN=1 creates it)";
  }
  if (expected->width() != actual.width() || expected->height() != actual.height()) {
    return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height()
                                         << ", reference " << expected->width() << "x" << expected->height();
  }
  int worst = 0;
  std::size_t differing = 0;
  // Premultiplied bytes: what was drawn, without the noise of un-premultiplying faint pixels.
  const std::size_t bytes = actual.stride() * static_cast<std::size_t>(actual.height());
  for (std::size_t i = 0; i < bytes; i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(int{actual.data()[i + c]} - int{expected->data()[i + c]}));
    if (d > tolerance) ++differing;
    worst = std::max(worst, d);
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than " << tolerance
                                       << " (worst " << worst << "); actual written to " << writeActual();
}

}  // namespace platform::ui::test
