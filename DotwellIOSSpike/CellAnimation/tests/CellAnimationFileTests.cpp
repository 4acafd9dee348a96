// Decoding of cell-animation files: every error case, the varint and zig-zag readings, cell
// positions (64-bit accumulation included), durations, palette entries and the size caps.
#include "CellAnimationEncoder.h"

#include <CellAnimation/CellAnimationFile.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {
namespace {

using PixelCellAnimationBinary::DecodeError;
using test::PayloadWriter;
using test::pxcaFile;
using Case = DecodeError::Case;

// flags, width, height, empty source, no palette: the fixed start most cases share.
PayloadWriter header(std::uint8_t flags = 0, std::uint16_t width = 4, std::uint16_t height = 4) {
  PayloadWriter w;
  w.u8(flags).u16(width).u16(height).varint(0).varint(0);
  return w;
}

PixelCellAnimation decodeFile(const std::string& file,
                              std::size_t cap = PixelCellAnimationBinary::kDefaultMaxInflatedBytes) {
  return PixelCellAnimationBinary::decode(file, cap);
}

std::optional<DecodeError> errorOf(const std::string& file,
                                   std::size_t cap = PixelCellAnimationBinary::kDefaultMaxInflatedBytes) {
  try {
    (void)decodeFile(file, cap);
  } catch (const DecodeError& e) {
    return e;
  }
  return std::nullopt;
}

// A payload whose DEFLATE stream is cut before its final block.
std::string cutStream() {
  std::string payload = header().bytes();
  for (int i = 0; i < 20000; ++i) payload.push_back(static_cast<char>((i * 7919) & 0xFF));
  const std::string compressed = test::deflateRaw(payload);
  return test::pxcaHeader(compressed.substr(0, compressed.size() / 2));
}

TEST(CellAnimationFileTest, EveryMalformedFileEndsInItsError) {
  struct Row {
    const char* name;
    std::string file;
    Case expected;
  };
  const Row rows[] = {
      {"four bytes, even PXCA", "PXCA", Case::payloadTooShort},
      {"empty file", "", Case::payloadTooShort},
      {"fourth magic byte 0x42", test::pxcaHeader(test::deflateRaw(header().bytes())).replace(3, 1, "B"),
       Case::badMagic},
      {"version 2", pxcaFile(header().bytes(), 2), Case::unsupportedVersion},
      {"version 0", pxcaFile(header().bytes(), 0), Case::unsupportedVersion},
      {"header bytes alone", test::pxcaHeader(""), Case::inflateFailed},
      {"stream cut before its final block", cutStream(), Case::inflateFailed},
      {"not a DEFLATE stream (reserved block type)", test::pxcaHeader("\xff\xff\xff\xff"), Case::inflateFailed},
      {"inflates to nothing", pxcaFile(""), Case::truncated},
      {"flags and width only", pxcaFile(PayloadWriter().u8(0).u16(0).bytes()), Case::truncated},
      {"flags and one width byte", pxcaFile(PayloadWriter().u8(0).u8(4).bytes()), Case::truncated},
      {"width 0", pxcaFile(PayloadWriter().u8(0).u16(0).u16(3).varint(0).varint(0).varint(0).bytes()), Case::widthZero},
      {"source longer than the bytes left", pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).varint(10).raw("abc").bytes()),
       Case::truncated},
      {"source bytes C3 28",
       pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).varint(2).raw("\xc3\x28").varint(0).varint(0).bytes()),
       Case::invalidUTF8},
      {"source is an encoded surrogate",
       pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).varint(3).raw("\xed\xa0\x80").varint(0).varint(0).bytes()),
       Case::invalidUTF8},
      {"source is an overlong slash",
       pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).varint(2).raw("\xc0\xaf").varint(0).varint(0).bytes()),
       Case::invalidUTF8},
      {"fifth varint byte continues", pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).raw("\x80\x80\x80\x80\x80").bytes()),
       Case::varintTooLong},
      {"lone 0x80 as the last byte", pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).u8(0x80).bytes()), Case::truncated},
      {"palette entry with two colour bytes",
       pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).varint(0).varint(1).zigzag(5).raw("\x01\x02").bytes()),
       Case::truncated},
      {"palette count far beyond the bytes",
       pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).varint(0).varint(0xFFFFFFFF).bytes()), Case::truncated},
      {"frame count far beyond the bytes", pxcaFile(header().varint(0xFFFFFFFF).bytes()), Case::truncated},
      {"no frame count", pxcaFile(header().bytes()), Case::truncated},
      {"common duration missing", pxcaFile(header(0x01).varint(1).bytes()), Case::truncated},
      {"diff count far beyond the bytes", pxcaFile(header().varint(1).varint(10).varint(0xFFFFFFFF).bytes()),
       Case::truncated},
      {"diff without its colour", pxcaFile(header().varint(1).varint(10).varint(1).varint(3).bytes()), Case::truncated},
      {"row beyond 32 bits (width 1)",
       pxcaFile(header(0, 1, 1).varint(1).varint(0).varint(1).varint(0xFFFFFFFF).zigzag(1).bytes()),
       Case::cellOutOfRange},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto error = errorOf(row.file);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), row.expected) << error->text();
  }
}

TEST(CellAnimationFileTest, ErrorTextIsTheCaseNameWithTheVersionInParentheses) {
  const auto version = errorOf(pxcaFile(header().bytes(), 2));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->version(), 2);
  EXPECT_EQ(version->text(), "unsupportedVersion(2)");
  EXPECT_EQ(errorOf(pxcaFile(""))->text(), "truncated");
  EXPECT_EQ(errorOf(pxcaFile(PayloadWriter().u8(0).u16(0).u16(0).bytes()))->text(), "widthZero");
}

TEST(CellAnimationFileTest, VarintsReadAsThirtyTwoBitValues) {
  struct Row {
    std::string bytes;
    std::uint32_t value;
  };
  const Row rows[] = {
      {std::string(1, '\0'), 0},
      {"\x7f", 127},
      {"\x80\x01", 128},
      {"\xac\x02", 300},
      {"\xff\xff\xff\xff\x0f", 4294967295u},
      {"\xff\xff\xff\xff\x7f", 4294967295u},  // bits 4 to 6 of the fifth byte are dropped
      {"\x80\x80\x80\x80\x01", 1u << 28},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    // The common duration is a varint that lands unchanged in every frame.
    const auto animation = decodeFile(pxcaFile(header(0x01).varint(1).raw(row.bytes).varint(0).bytes()));
    ASSERT_EQ(animation.frames.size(), 1u);
    EXPECT_EQ(animation.frames[0].durationMs, row.value);
  }
}

TEST(CellAnimationFileTest, ZigZagColoursAndPaletteKeys) {
  struct Row {
    std::uint32_t stored;
    std::int32_t read;
  };
  const Row rows[] = {{0, 0},
                      {1, -1},
                      {2, 1},
                      {3, -2},
                      {4, 2},
                      {0xFFFFFFFE, std::numeric_limits<std::int32_t>::max()},
                      {0xFFFFFFFF, std::numeric_limits<std::int32_t>::min()}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    const auto animation = decodeFile(pxcaFile(PayloadWriter()
                                                   .u8(0)
                                                   .u16(4)
                                                   .u16(4)
                                                   .varint(0)
                                                   .varint(1)
                                                   .varint(row.stored)
                                                   .raw("\x01\x02\x03")
                                                   .varint(1)
                                                   .varint(0)
                                                   .varint(1)
                                                   .varint(0)
                                                   .varint(row.stored)
                                                   .bytes()));
    EXPECT_EQ(animation.colorsAdded.count(row.read), 1u);
    EXPECT_EQ(animation.frames.at(0).diffs.at(0).color, row.read);
  }
}

TEST(CellAnimationFileTest, PaletteEntriesBecomeLowerCaseHexAndLaterEntriesWin) {
  const auto animation = decodeFile(pxcaFile(PayloadWriter()
                                                 .u8(0)
                                                 .u16(4)
                                                 .u16(4)
                                                 .varint(0)
                                                 .varint(3)
                                                 .zigzag(7)
                                                 .raw("\x01\x02\x03")
                                                 .zigzag(7)
                                                 .raw(std::string_view("\xff\x00\x80", 3))
                                                 .u8(0x03)
                                                 .raw("\xAB\xcd\xEF")  // key bytes 0x03 read -2
                                                 .varint(0)
                                                 .bytes()));
  const std::map<std::int32_t, std::string> expected{{7, "#ff0080"}, {-2, "#abcdef"}};
  EXPECT_EQ(animation.colorsAdded, expected);
}

TEST(CellAnimationFileTest, StepsTurnIntoRowsAndColumnsAndEachFrameStartsAfresh) {
  const auto animation = decodeFile(pxcaFile(header(0, 4, 3)
                                                 .varint(2)
                                                 .varint(10)
                                                 .varint(3)
                                                 .varint(5)
                                                 .zigzag(1)
                                                 .varint(0)
                                                 .zigzag(2)
                                                 .varint(3)
                                                 .zigzag(-3)
                                                 .varint(20)
                                                 .varint(2)
                                                 .varint(2)
                                                 .zigzag(0)
                                                 .varint(4)
                                                 .zigzag(1)
                                                 .bytes()));
  ASSERT_EQ(animation.frames.size(), 2u);
  const std::vector<PixelCellAnimationDiff> first{{1, 1, 1}, {1, 1, 2}, {2, 0, -3}};
  const std::vector<PixelCellAnimationDiff> second{{0, 2, 0}, {1, 2, 1}};
  EXPECT_EQ(animation.frames[0].durationMs, 10u);
  EXPECT_EQ(animation.frames[0].diffs, first);
  EXPECT_EQ(animation.frames[1].durationMs, 20u);
  EXPECT_EQ(animation.frames[1].diffs, second);
}

TEST(CellAnimationFileTest, CellIndicesAccumulateInSixtyFourBits) {
  // Three maximal steps pass 2^32: a 32-bit running index would wrap back to a small cell.
  const std::uint32_t width = 65535;
  PayloadWriter w = header(0, static_cast<std::uint16_t>(width), 1);
  w.varint(1).varint(0).varint(3);
  for (int i = 0; i < 3; ++i) w.varint(0xFFFFFFFF).zigzag(1);
  const auto animation = decodeFile(pxcaFile(w.bytes()));
  const auto& diffs = animation.frames.at(0).diffs;
  ASSERT_EQ(diffs.size(), 3u);
  for (std::uint64_t i = 0; i < 3; ++i) {
    const std::uint64_t index = (i + 1) * 0xFFFFFFFFull;
    EXPECT_EQ(static_cast<std::uint64_t>(diffs[i].row), index / width);
    EXPECT_EQ(static_cast<std::uint64_t>(diffs[i].col), index % width);
  }
  EXPECT_GT(static_cast<std::uint64_t>(diffs[2].row) * width, 0xFFFFFFFFull);
}

TEST(CellAnimationFileTest, TheLastRowThatFitsIsAcceptedAndTheNextRefused) {
  const auto maxRow = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  // Width 1: the index is the row. Reach maxRow exactly, then one more cell.
  auto steps = [&](std::uint64_t target) {
    PayloadWriter w = header(0, 1, 1);
    std::vector<std::uint32_t> parts;
    for (std::uint64_t left = target; left > 0;) {
      const auto s = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 0xFFFFFFFF));
      parts.push_back(s);
      left -= s;
    }
    w.varint(1).varint(0).varint(static_cast<std::uint32_t>(parts.size()));
    for (auto s : parts) w.varint(s).zigzag(1);
    return pxcaFile(w.bytes());
  };
  EXPECT_EQ(decodeFile(steps(maxRow)).frames.at(0).diffs.back().row, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(errorOf(steps(maxRow + 1))->kind(), Case::cellOutOfRange);
}

TEST(CellAnimationFileTest, CommonDurationAndIgnoredFlagBits) {
  // Flags 0x01: one duration for all frames, none stored per frame.
  const auto common = decodeFile(pxcaFile(header(0x01).varint(3).varint(120).varint(0).varint(0).varint(0).bytes()));
  ASSERT_EQ(common.frames.size(), 3u);
  for (const auto& frame : common.frames) EXPECT_EQ(frame.durationMs, 120u);

  // Flags 0x02 read like 0x00; 0x03 like 0x01.
  const std::string perFrame = header(0x00).varint(1).varint(45).varint(0).bytes();
  std::string withBit1 = perFrame;
  withBit1[0] = 0x02;
  EXPECT_EQ(decodeFile(pxcaFile(withBit1)), decodeFile(pxcaFile(perFrame)));
  EXPECT_EQ(decodeFile(pxcaFile(withBit1)).frames.at(0).durationMs, 45u);
  std::string commonWithBit1 = header(0x03).varint(1).varint(7).varint(0).bytes();
  EXPECT_EQ(decodeFile(pxcaFile(commonWithBit1)).frames.at(0).durationMs, 7u);
}

TEST(CellAnimationFileTest, EmptyPartsAndTrailingBytes) {
  // Height 0, empty source, no palette, a frame with no diffs, then bytes after the last frame.
  const auto animation = decodeFile(
      pxcaFile(header(0, 9, 0).varint(1).varint(5).varint(0).raw("trailing junk").bytes()));
  EXPECT_EQ(animation.width, 9);
  EXPECT_EQ(animation.height, 0);
  EXPECT_FALSE(animation.source.has_value());
  EXPECT_TRUE(animation.colorsAdded.empty());
  ASSERT_EQ(animation.frames.size(), 1u);
  EXPECT_TRUE(animation.frames[0].diffs.empty());

  const auto none = decodeFile(pxcaFile(header().varint(0).bytes()));
  EXPECT_TRUE(none.frames.empty());

  const auto named = decodeFile(
      pxcaFile(PayloadWriter().u8(0).u16(2).u16(2).text("héllo").varint(0).varint(0).bytes()));
  EXPECT_EQ(named.source, "héllo");
}

TEST(CellAnimationFileTest, EncodedAnimationsDecodeToTheSameValue) {
  PixelCellAnimation animation;
  animation.width = 300;
  animation.height = 200;
  animation.source = "studio";
  animation.colorsAdded = {{1, "#000000"}, {-4, "#12ab9f"}, {1000, "#ffffff"}};
  for (int f = 0; f < 20; ++f) {
    auto& frame = animation.frames.emplace_back();
    frame.durationMs = static_cast<std::uint32_t>(f * 33);
    for (int i = 0; i < 50; ++i) frame.diffs.push_back({(f + i * 3) / 7, (i * 37) % 300, (i % 5) - 2});
    std::sort(frame.diffs.begin(), frame.diffs.end(),
              [](const auto& a, const auto& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  }
  EXPECT_EQ(decodeFile(test::encodeAnimation(animation)), animation);
}

TEST(CellAnimationFileTest, DenseRunsAcrossRowsRoundTripForEveryWidth) {
  // Runs of small steps (the decoder's batched path), row boundaries inside a run, repeated cells,
  // colour keys of one and two varint bytes, long jumps, and frames ending near the payload's end.
  std::uint32_t rng = 7;
  auto next = [&rng](std::uint32_t bound) {
    rng = rng * 1664525u + 1013904223u;
    return (rng >> 8) % bound;
  };
  for (const int width : {1, 2, 3, 7, 8, 9, 31, 64, 300, 65535}) {
    SCOPED_TRACE(width);
    PixelCellAnimation animation;
    animation.width = width;
    animation.height = 10;
    for (int f = 0; f < 12; ++f) {
      auto& frame = animation.frames.emplace_back();
      frame.durationMs = next(1000);
      std::uint64_t index = next(40);
      const int count = static_cast<int>(next(200));
      for (int i = 0; i < count; ++i) {
        const std::uint32_t kind = next(20);
        const std::uint64_t step = kind == 0 ? 1000 + next(100000) : kind == 1 ? 0 : kind < 4 ? next(128) : 1 + next(3);
        if (i > 0) index += step;
        const std::int32_t color = kind == 5 ? static_cast<std::int32_t>(next(5000)) - 2500
                                             : static_cast<std::int32_t>(next(60)) - 30;
        frame.diffs.push_back(
            {static_cast<std::int32_t>(index / width), static_cast<std::int32_t>(index % width), color});
      }
    }
    EXPECT_EQ(decodeFile(test::encodeAnimation(animation)), animation);
    EXPECT_EQ(decodeFile(test::encodeAnimation(animation, 40)).frames.back().diffs, animation.frames.back().diffs);
  }
}

TEST(CellAnimationFileTest, LongRunsOfOneByteDiffsLandOnTheirCells) {
  // Long runs of diffs whose step and colour are one byte each: the decoder places these in
  // blocks, so every block must keep its row boundary (at any lane, exactly at a block's end, or
  // more than one inside a block), its colours (the whole one-byte range, negative ones included)
  // and the widths where the block arithmetic changes (16-bit columns up to 32768).
  struct Steps {
    const char* name;
    std::uint32_t (*step)(std::uint32_t i, std::uint32_t width, std::uint32_t random);
  };
  const Steps patterns[] = {
      {"ones", [](std::uint32_t, std::uint32_t, std::uint32_t) { return 1u; }},
      {"small", [](std::uint32_t, std::uint32_t, std::uint32_t r) { return r % 4; }},
      {"up to 127", [](std::uint32_t, std::uint32_t, std::uint32_t r) { return r % 128; }},
      {"an eighth of a row", [](std::uint32_t, std::uint32_t width, std::uint32_t) { return std::max(1u, width / 8); }},
      {"a row at times", [](std::uint32_t i, std::uint32_t width,
                            std::uint32_t r) { return i % 37 == 36 ? std::min(width, 127u) : r % 3; }},
  };
  std::uint32_t rng = 11;
  auto next = [&rng] {
    rng = rng * 1664525u + 1013904223u;
    return rng >> 8;
  };
  for (const int width : {1, 15, 16, 17, 32, 64, 127, 128, 1000, 32767, 32768, 32769, 65535}) {
    for (const auto& pattern : patterns) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", steps " << pattern.name);
      PixelCellAnimation animation;
      animation.width = width;
      animation.height = 1;
      // One frame per starting column, so the first row boundary falls on every lane of a block.
      for (std::uint32_t start = 0; start < 17; ++start) {
        auto& frame = animation.frames.emplace_back();
        std::uint64_t index = start * 7;
        const std::uint32_t count = 40 + next() % 200;
        for (std::uint32_t i = 0; i < count; ++i) {
          if (i > 0) index += pattern.step(i, static_cast<std::uint32_t>(width), next());
          const auto color = static_cast<std::int32_t>(next() % 128) - 64;
          frame.diffs.push_back(
              {static_cast<std::int32_t>(index / width), static_cast<std::int32_t>(index % width), color});
        }
      }
      ASSERT_EQ(decodeFile(test::encodeAnimation(animation)), animation);
    }
  }
}

TEST(CellAnimationFileTest, ARunIntoTheRowAfterTheLastThatFitsIsRefused) {
  // A run of small steps ending on the last cell of the last row that a diff can hold decodes;
  // one that goes on past it is refused, whether it ends a step or most of a row later. On a wide
  // row the run starts a row and a half before that row; on a narrow one, with steps of two, it
  // starts five rows before, so its blocks of sixteen diffs each cross two row boundaries.
  const auto maxRow = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  struct Run {
    const char* name;
    std::uint32_t width;
    std::uint32_t step;
    std::uint32_t fitting;  // steps from the run's start to the last cell that fits
    std::uint32_t tooMany[2];
  };
  const Run runs[] = {
      {"one-cell steps on 64-cell rows", 64, 1, 32 + 63, {32 + 128, 32 + 64 + 1}},
      {"two-cell steps on 16-cell rows", 16, 2, 40, {40 + 8, 40 + 1}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    const std::uint64_t lastCell = maxRow * r.width + r.width - 1;
    auto run = [&](std::uint32_t length) {
      PayloadWriter w = header(0, static_cast<std::uint16_t>(r.width), 1);
      std::vector<std::uint32_t> jumps;
      for (std::uint64_t left = lastCell - std::uint64_t{r.fitting} * r.step; left > 0;) {
        jumps.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 0xFFFFFFFF)));
        left -= jumps.back();
      }
      w.varint(1).varint(0).varint(static_cast<std::uint32_t>(jumps.size()) + length);
      for (auto jump : jumps) w.varint(jump).zigzag(1);
      for (std::uint32_t i = 0; i < length; ++i) w.varint(r.step).zigzag(2);
      // Ignored bytes after the frame, so that the run's last diffs are read like those before.
      w.raw(std::string(16, '\0'));
      return pxcaFile(w.bytes());
    };
    const auto fits = decodeFile(run(r.fitting)).frames.at(0).diffs;
    const auto lastRow = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(fits.back(), (PixelCellAnimationDiff{lastRow, static_cast<std::int32_t>(r.width) - 1, 2}));
    const std::size_t rowOfSteps = r.width / r.step;
    EXPECT_EQ(fits[fits.size() - rowOfSteps],
              (PixelCellAnimationDiff{lastRow,
                                      static_cast<std::int32_t>(r.width - 1) % static_cast<std::int32_t>(r.step), 2}));
    for (const std::uint32_t length : r.tooMany) {
      const auto error = errorOf(run(length));
      ASSERT_TRUE(error) << length;
      EXPECT_EQ(error->kind(), Case::cellOutOfRange) << length;
    }
  }
}

TEST(CellAnimationFileTest, InflationStopsAtTheCap) {
  // A payload of exactly `size` bytes: frames with no diffs, padded with ignored trailing bytes.
  const std::string payload = header().varint(0).raw(std::string(100000, '\0')).bytes();
  const std::string file = pxcaFile(payload);
  EXPECT_NO_THROW(decodeFile(file, payload.size()));
  EXPECT_EQ(errorOf(file, payload.size() - 1)->kind(), Case::payloadTooLarge);

  // A small file that expands a thousandfold stops at the cap, not at the end of its stream.
  const std::string bomb = pxcaFile(header().varint(0).raw(std::string(16u << 20, '\0')).bytes());
  EXPECT_LT(bomb.size(), 100000u);
  EXPECT_EQ(errorOf(bomb, 1u << 20)->kind(), Case::payloadTooLarge);
  EXPECT_EQ(errorOf(bomb)->kind(), Case::payloadTooLarge);  // the default cap holds it too
}

TEST(CellAnimationFileTest, CountsBeyondTheBytesLeftAllocateNothingBig) {
  // Each diff takes at least two payload bytes, so a huge count with few bytes is truncated at
  // once; this decodes in bounded memory (ASan would report a 48 GB reservation).
  const std::string file = pxcaFile(header().varint(1).varint(0).varint(0xFFFFFFF0).varint(0).zigzag(1).bytes());
  EXPECT_EQ(errorOf(file)->kind(), Case::truncated);
}

TEST(CellAnimationFileTest, TheSampleFilesDecode) {
  const auto folder = platform::Bundle::main().resourcePath() / "content" / "raw_files";
  int decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".pxca") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto bytes = platform::readFile(entry.path(), 1 << 20);
    ASSERT_TRUE(bytes);
    const auto animation = decodeFile(*bytes);
    EXPECT_FALSE(animation.frames.empty());
    ++decoded;
  }
  EXPECT_GE(decoded, 3);
}

}  // namespace
}  // namespace dotwell
