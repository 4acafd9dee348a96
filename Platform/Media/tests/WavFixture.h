#pragma once
// Writes small 16-bit PCM WAV files for the decoding and playing tests.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform::media::test {

/// `frames` interleaved int16 samples per channel; values as given.
inline void writeWav(const std::filesystem::path& path, int rate, int channels,
                     const std::vector<std::int16_t>& interleaved) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(interleaved.data()), static_cast<std::streamsize>(dataBytes));
}

/// A mono sine of `frames` frames at half scale.
inline std::vector<std::int16_t> sine(std::size_t frames, int rate, double hz = 440.0) {
  std::vector<std::int16_t> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    s[i] = static_cast<std::int16_t>(16384.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
  }
  return s;
}

}  // namespace platform::media::test
