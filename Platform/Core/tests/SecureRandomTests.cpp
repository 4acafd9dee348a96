#include <Platform/Core/SecureRandom.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

TEST(SecureRandomTests, FillsEveryPartOfALargeBufferAndNeverRepeats) {
  // Large enough that a source answering in parts must be asked again; a chunk of 4 KiB left at
  // zero would mean a part was never filled.
  std::vector<std::uint8_t> big(3 * 1024 * 1024, 0);
  secureRandomBytes(std::span<std::uint8_t>(big));
  for (std::size_t at = 0; at < big.size(); at += 4096) {
    const auto begin = big.begin() + static_cast<std::ptrdiff_t>(at);
    EXPECT_FALSE(std::all_of(begin, begin + 4096, [](std::uint8_t b) { return b == 0; })) << "chunk at " << at;
  }
  EXPECT_NE(secureRandomBytes(32), secureRandomBytes(32));
  EXPECT_TRUE(secureRandomBytes(0).empty());
}

}  // namespace
}  // namespace platform
