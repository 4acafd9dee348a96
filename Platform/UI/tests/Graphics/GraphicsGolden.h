#pragma once
// Comparing rendered bitmaps with the reference PNGs in tests/golden.
//
// DOTWELL_UPDATE_GOLDEN=1 rewrites the references from the current output (check them by eye
// afterwards). A mismatch writes the actual image to golden-actual/ in the working folder.
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::ui::test {

inline std::filesystem::path goldenDirectory() {
  return platform::test::sourceFolder(__FILE__).parent_path() / "golden";
}

inline ::testing::AssertionResult matchesGolden(const Bitmap& actual, const std::string& name, int tolerance = 2) {
  return platform::test::matchesGoldenImage(actual, goldenDirectory() / (name + ".png"),
                                            std::filesystem::current_path() / "golden-actual" / (name + ".png"),
                                            {.pixel = tolerance});
}

}  // namespace platform::ui::test
