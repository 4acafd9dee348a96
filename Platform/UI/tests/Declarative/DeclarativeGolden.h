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
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::ui::decl::test {

struct GoldenTolerance {
  int blockTolerance = 3;
  int pixelTolerance = 64;
  bool writeActualOnMismatch = true;  // false where the mismatch is what the test expects
};

inline std::filesystem::path declarativeGoldenDirectory() {
  return platform::test::sourceFolder(__FILE__).parent_path() / "golden";
}

inline ::testing::AssertionResult matchesDeclarativeGolden(const Bitmap& actual, const std::string& name,
                                                           GoldenTolerance tolerance = {}) {
  return platform::test::matchesGoldenImage(actual, declarativeGoldenDirectory() / (name + ".png"),
                                            std::filesystem::current_path() / "golden-actual" / (name + ".png"),
                                            {.pixel = tolerance.pixelTolerance,
                                             .block = tolerance.blockTolerance,
                                             .writeActualOnMismatch = tolerance.writeActualOnMismatch});
}

}  // namespace platform::ui::decl::test
