// The device headless, and textures: zeroed at birth, whole and partial uploads with a row
// stride, exact read-back, bad regions refused, and PNG loading with either origin.
#include "GPUTestSupport.h"

#include <Platform/GPU/CommandBuffer.h>
#include <Platform/GPU/CommandQueue.h>
#include <Platform/GPU/Device.h>
#include <Platform/GPU/RenderCommandEncoder.h>
#include <Platform/GPU/GPUError.h>
#include <Platform/GPU/TextureLoader.h>
#include <Platform/GPU/detail/DeviceCore.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace platform::gpu {
namespace {

TEST(GPUDeviceTest, RunsHeadlessOnTheSoftwareRasteriser) {
  auto& device = Device::shared();
  EXPECT_NE(device.name().find("llvmpipe"), std::string::npos) << device.name();
  EXPECT_EQ(&device, &Device::shared());
}

// Freeing a large block would otherwise make glibc serve every block below its size from an arena,
// where freed texture storage stays resident; with the device open each such block is a mapping of
// its own, whatever was freed before it. (The sanitizer's allocator has no such threshold: under
// it this is skipped, and test.sh runs it in the build without the sanitizers.)
TEST(GPUDeviceTest, LargeBlocksStayMappedApartAfterALargerOneIsFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator maps its blocks itself (the plain preset runs this)";
#else
  (void)Device::shared();
  const auto mapped = [] { return ::mallinfo2().hblkhd; };
  void* large = std::malloc(std::size_t{24} << 20);
  ASSERT_NE(large, nullptr);
  std::memset(large, 1, 4096);
  std::free(large);
  for (const std::size_t size : {detail::DeviceCore::kMappedBlockBytes, std::size_t{1} << 20, std::size_t{12} << 20}) {
    const auto before = mapped();
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mapped(), before + size) << size << " bytes came from an arena";
    std::free(block);
    EXPECT_LE(mapped(), before) << size << " bytes stayed mapped after the free";
  }
#endif
}

// The quit path's drain: work committed and not waited for has run once it returns.
TEST(GPUDeviceTest, DrainingTheSharedDeviceWaitsForCommittedWork) {
  auto& device = Device::shared();
  auto texture = device.makeTexture({8, 8});
  ASSERT_TRUE(texture);
  auto queue = device.makeCommandQueue();
  std::vector<std::shared_ptr<CommandBuffer>> buffers;
  for (int i = 0; i < 4; ++i) {
    auto buffer = queue->makeCommandBuffer();
    RenderPassDescriptor pass;
    pass.colorAttachment.texture = texture;
    pass.colorAttachment.loadAction = LoadAction::Clear;
    pass.colorAttachment.clearColor = {0, 0, 1, 1};
    buffer->makeRenderCommandEncoder(pass)->endEncoding();
    buffer->commit();
    buffers.push_back(buffer);
  }
  Device::drainShared();
  for (const auto& buffer : buffers) EXPECT_EQ(buffer->status(), CommandBufferStatus::Completed);
}

// The process's end drains the shared device by itself; a forked child, which has the device's
// pointer but no GPU thread, ends without waiting for one. The child is forked while the GPU
// thread is inside a job: under the leak checker, which cannot read the stack of a thread the
// child does not have, the job's own state must still be reachable, or the child's exit reports
// it as leaked.
TEST(GPUDeviceTest, AForkedChildExitsWithoutWaitingForTheGPUThread) {
  auto& device = Device::shared();
  std::atomic<bool> inJob{false};
  std::atomic<bool> release{false};
  device.core()->post([&inJob, &release] {
    inJob = true;
    inJob.notify_one();
    release.wait(false);
  });
  // Whatever ends the test lets the job finish, so the drains at exit do not wait for ever.
  struct Release {
    std::atomic<bool>& release;
    ~Release() {
      release = true;
      release.notify_one();
      Device::drainShared();
    }
  } releaseAtEnd{release};
  inJob.wait(false);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Device::drainShared();
    std::exit(0);  // runs the drain at exit too
  }
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 3000 && ended == 0; ++i) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child still waits for a GPU thread it does not have";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(GPUTextureTest, UploadsWholeAndPartialRegionsWithARowStrideAndReadsBackExactBytes) {
  auto& device = Device::shared();
  auto texture = device.makeTexture({4, 3});
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->readBytes(), std::vector<std::uint8_t>(4 * 3 * 4, 0));

  std::vector<std::uint8_t> whole(4 * 3 * 4);
  std::iota(whole.begin(), whole.end(), std::uint8_t{0});
  texture->replace({0, 0, 4, 3}, whole.data(), 16);
  EXPECT_EQ(texture->readBytes(), whole);

  // A 2 × 2 patch at (1, 1) from rows 12 bytes apart (8 bytes of texels, 4 of padding).
  std::vector<std::uint8_t> patch = {200, 201, 202, 203, 204, 205, 206, 207, 9, 9, 9, 9,
                                     210, 211, 212, 213, 214, 215, 216, 217, 9, 9, 9, 9};
  texture->replace({1, 1, 2, 2}, patch.data(), 12);
  auto expected = whole;
  for (int row = 0; row < 2; ++row)
    std::copy_n(patch.begin() + row * 12, 8, expected.begin() + ((1 + row) * 4 + 1) * 4);
  EXPECT_EQ(texture->readBytes(), expected);
  EXPECT_EQ(texture->readBytes({1, 2, 2, 1}), (std::vector<std::uint8_t>{210, 211, 212, 213, 214, 215, 216, 217}));
}

// Uploads are copied before `replace` returns, into buffers the device keeps and hands out again:
// many queued at once, from sources at every offset within a cache line (with and without a row
// stride) that the caller scribbles over at once, each land whole and in order.
TEST(GPUTextureTest, QueuedUploadsFromAnyOffsetLandWholeAndInOrderThoughTheCallerReusesItsMemory) {
  auto& device = Device::shared();
  constexpr int kSide = 64;
  auto texture = device.makeTexture({kSide, kSide});
  ASSERT_TRUE(texture);
  std::vector<std::uint8_t> expected(kSide * kSide * 4, 0);
  std::vector<std::uint8_t> source(kSide * kSide * 4 * 2 + 128);
  for (int offset = 0; offset < 64; ++offset) {
    const bool strided = offset % 2 == 1;
    const int width = strided ? 40 : kSide, height = 8 + offset % 5;
    const int x = strided ? offset % (kSide - width + 1) : 0, y = offset % (kSide - height + 1);
    const std::size_t stride = static_cast<std::size_t>(width) * 4 + (strided ? 12 : 0);
    std::uint8_t* rows = source.data() + offset;
    for (int r = 0; r < height; ++r) {
      for (int b = 0; b < width * 4; ++b) {
        const auto value = static_cast<std::uint8_t>(offset * 7 + r * 31 + b);
        rows[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(b)] = value;
        expected[(static_cast<std::size_t>(y + r) * kSide + static_cast<std::size_t>(x)) * 4 +
                 static_cast<std::size_t>(b)] = value;
      }
    }
    texture->replace({x, y, width, height}, rows, stride);
    std::fill(source.begin(), source.end(), std::uint8_t{0xEE});  // the caller's memory is free again
  }
  EXPECT_EQ(texture->readBytes(), expected);
}

// Uploads large enough to go in two bands (the first on its way while the second is copied) land
// whole and in order, from tight and strided sources the caller scribbles over at once, and queued
// behind a held GPU thread as well as sent to an idle one.
TEST(GPUTextureTest, LargeUploadsLandWholeInOrderThoughTheCallerReusesItsMemory) {
  auto& device = Device::shared();
  constexpr int kWidth = 160, kHeight = 130;  // 83,200 bytes a whole upload
  auto texture = device.makeTexture({kWidth, kHeight});
  ASSERT_TRUE(texture);
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
  std::vector<std::uint8_t> source(expected.size() * 2);
  for (const bool held : {false, true}) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    if (held) device.core()->post([released] { released.wait(); });
    for (int pass = 0; pass < 3; ++pass) {
      const bool strided = pass == 1;
      const int height = pass == 2 ? kHeight - 1 : kHeight;  // odd: bands of unequal rows
      const std::size_t stride = static_cast<std::size_t>(kWidth) * 4 + (strided ? 36 : 0);
      for (int r = 0; r < height; ++r)
        for (int b = 0; b < kWidth * 4; ++b) {
          const auto value = static_cast<std::uint8_t>(pass * 41 + r * 7 + b + (held ? 5 : 0));
          source[static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(b)] = value;
          expected[static_cast<std::size_t>(r) * kWidth * 4 + static_cast<std::size_t>(b)] = value;
        }
      texture->replace({0, 0, kWidth, height}, source.data(), stride);
      std::fill(source.begin(), source.end(), std::uint8_t{0xEE});
    }
    release.set_value();
    EXPECT_EQ(texture->readBytes(), expected) << (held ? "behind a held GPU thread" : "to an idle GPU thread");
  }
}

// Shared rows are read in place when the upload runs: while one still waits (the GPU thread held
// up here), the owner writing again gets new storage and the waiting upload keeps the rows it was
// given; once it has run, the owner gets the same storage back, and while the next one waits, the
// rows before (long uploaded) rather than new ones. Strided sub-regions land in their place, and
// rows too few for the region are refused.
TEST(GPUTextureTest, SharedRowsAreUploadedInPlaceAndRenewedOnlyWhileAnUploadWaits) {
  auto& device = Device::shared();
  auto texture = device.makeTexture({4, 3});
  ASSERT_TRUE(texture);
  SharedRows rows;
  auto& first = rows.forWriting();
  first.assign(3 * 24, 0);
  for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<std::uint8_t>(i);
  const std::uint8_t* storage = first.data();

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  device.core()->post([released] { released.wait(); });
  texture->replace({0, 0, 4, 3}, rows, 24);  // 8 bytes a row past the region's 16
  auto& second = rows.forWriting();
  EXPECT_NE(second.data(), storage) << "the waiting upload still reads the first rows";
  second.assign(3 * 24, 0xEE);
  release.set_value();
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 3; ++y)
    for (int b = 0; b < 16; ++b) expected.push_back(static_cast<std::uint8_t>(y * 24 + b));
  EXPECT_EQ(texture->readBytes(), expected);

  // Rows 1 … 2, columns 1 … 2 from the second rows; nothing waits any more, so they are reused.
  texture->replace({1, 1, 2, 2}, rows, 24);
  device.waitUntilIdle();
  const std::uint8_t* secondStorage = rows.bytes().data();
  EXPECT_EQ(rows.forWriting().data(), secondStorage);
  // An upload of them waiting again: the first rows, long uploaded, are taken back instead of new.
  {
    std::promise<void> hold;
    std::shared_future<void> held = hold.get_future().share();
    device.core()->post([held] { held.wait(); });
    texture->replace({1, 1, 2, 2}, rows, 24);
    EXPECT_EQ(rows.forWriting().data(), storage);
    rows.forWriting().assign(3 * 24, 0xEE);
    hold.set_value();
    device.waitUntilIdle();
    EXPECT_EQ(rows.forWriting().data(), storage) << "the rows last written, free again";
  }
  for (int y = 1; y < 3; ++y)
    for (int b = 4; b < 12; ++b) expected[static_cast<std::size_t>(y * 16 + b)] = 0xEE;
  EXPECT_EQ(texture->readBytes(), expected);

  rows.forWriting().resize(24 * 2);
  EXPECT_THROW(texture->replace({0, 0, 4, 3}, rows, 24), std::invalid_argument);
  EXPECT_THROW(texture->replace({0, 0, 4, 2}, rows, 8), std::invalid_argument);
}

// Rows written band by band while the upload is under way land whole, the caller never waiting
// for the GPU thread (held up here until the writing is done); a writer that throws leaves the
// bands it wrote replaced and the rest as they were, and its exception reaches the caller. Small
// uploads are written in one band.
TEST(GPUTextureTest, RowsWrittenDuringTheirUploadLandWholeOrUpToAWriterThatThrows) {
  auto& device = Device::shared();
  constexpr int kWidth = 160, kHeight = 130;  // 83,200 bytes: two bands
  constexpr std::size_t kStride = kWidth * 4 + 16;
  auto texture = device.makeTexture({kWidth, kHeight});
  ASSERT_TRUE(texture);
  SharedRows rows;
  std::vector<std::pair<int, int>> bands;
  const auto pattern = [&](std::uint8_t base) {
    return [&bands, base](int first, int count, std::uint8_t* at) {
      bands.emplace_back(first, count);
      for (int y = 0; y < count; ++y)
        for (int b = 0; b < kWidth * 4; ++b)
          at[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(
              base + (first + y) * 3 + b);
    };
  };
  const auto expectedRows = [](std::uint8_t base, int rowCount, std::vector<std::uint8_t> into) {
    for (int y = 0; y < rowCount; ++y)
      for (int b = 0; b < kWidth * 4; ++b)
        into[static_cast<std::size_t>(y * kWidth * 4 + b)] = static_cast<std::uint8_t>(base + y * 3 + b);
    return into;
  };
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  device.core()->post([released] { released.wait(); });
  texture->replace({0, 0, kWidth, kHeight}, rows, kStride, pattern(0));  // returns, the GPU thread still held
  release.set_value();
  auto expected = expectedRows(0, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4));
  EXPECT_EQ(texture->readBytes(), expected);
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 65}, {65, 65}}));

  bands.clear();
  auto writeThenFail = pattern(100);
  EXPECT_THROW(texture->replace({0, 0, kWidth, kHeight}, rows, kStride,
                                [&](int first, int count, std::uint8_t* at) {
                                  if (first > 0) throw std::runtime_error("no more rows");
                                  writeThenFail(first, count, at);
                                }),
               std::runtime_error);
  ASSERT_EQ(bands.size(), 1u);
  expected = expectedRows(100, bands.front().second, expected);
  EXPECT_EQ(texture->readBytes(), expected);

  auto small = device.makeTexture({3, 5});
  bands.clear();
  small->replace({0, 0, 3, 5}, rows, kStride, pattern(0));
  EXPECT_EQ(bands, (std::vector<std::pair<int, int>>{{0, 5}}));
  std::vector<std::uint8_t> smallExpected;
  for (int y = 0; y < 5; ++y)
    for (int b = 0; b < 12; ++b) smallExpected.push_back(static_cast<std::uint8_t>(y * 3 + b));
  EXPECT_EQ(small->readBytes(), smallExpected);
}

// Whoever calls the writer (the calling thread, or an idle GPU thread while the caller waits), by
// the time `replace` returns it has written every row once, in order, and its captures may go;
// the rows land whole. Sent to an idle GPU thread, to one held up behind other work, and many in
// a row, so the hand-over meets the GPU thread spinning, asleep and busy.
TEST(GPUTextureTest, AWritersRowsAreAllWrittenInOrderWhenReplaceReturnsIdleOrBusy) {
  auto& device = Device::shared();
  constexpr int kWidth = 256, kHeight = 200;  // 200 KiB: handed over whole when the thread is idle
  auto texture = device.makeTexture({kWidth, kHeight});
  ASSERT_TRUE(texture);
  SharedRows rows;
  const std::size_t stride = kWidth * 4;
  for (const bool held : {false, true}) {
    for (int pass = 0; pass < 20; ++pass) {
      std::promise<void> release;
      std::shared_future<void> released = release.get_future().share();
      if (held) device.core()->post([released] { released.wait(); });
      auto next = std::make_unique<int>(0);  // gone once replace returns
      const auto base = static_cast<std::uint8_t>(pass * 11 + (held ? 3 : 0));
      texture->replace({0, 0, kWidth, kHeight}, rows, stride, [&next, base](int first, int count, std::uint8_t* at) {
        ASSERT_EQ(first, *next) << "bands out of order";
        *next += count;
        for (int y = 0; y < count; ++y)
          std::memset(at + static_cast<std::size_t>(y) * stride, base + first + y, stride);
      });
      EXPECT_EQ(*next, kHeight) << (held ? "behind a held GPU thread" : "to an idle GPU thread");
      next.reset();
      release.set_value();
      if (pass % 5 != 4) continue;
      const auto bytes = texture->readBytes();
      for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(bytes[static_cast<std::size_t>(y) * stride + stride - 1], static_cast<std::uint8_t>(base + y))
            << "row " << y << (held ? " behind a held GPU thread" : " to an idle GPU thread");
    }
  }
}

// The words a canvas draws from equal what the bitmap route made of the same texels (rows read
// bottom first, turned over, then red and blue swapped into Cairo's words), byte for byte: from
// textures stored R, G, B, A and in the canvas's order, through the driver's B, G, R, A read and
// through the conversion used where a driver refuses it, with a block read right way up in one
// call and row by row, for whole textures and for some of their rows (the others left alone).
// Other readers of a canvas-order texture see the texels as uploaded.
TEST(GPUTextureTest, PixelWordsTopFirstEqualTheBitmapRouteByteForByte) {
  auto& device = Device::shared();
  const auto core = device.core();
  bool driverReadsBGRA = false, driverReversesRows = false, driverRendersCanvasOrder = false;
  core->sync([&] {
    driverReadsBGRA = core->readsBGRA();
    driverReversesRows = core->readsRowsReversed();
  });
  driverRendersCanvasOrder = core->rendersCanvasOrder();
  struct Restore {
    std::shared_ptr<detail::DeviceCore> core;
    bool reads, reverses;
    ~Restore() {
      core->sync([this] {
        core->setReadsBGRA(reads);
        core->setReadsRowsReversed(reverses);
      });
    }
  } restore{core, driverReadsBGRA, driverReversesRows};
  struct Case {
    bool canvasOrder, bgraRead, reversed;
    int width, height;
    std::optional<std::pair<int, int>> rows;  // from the top; all of them when unset
  } cases[] = {
      {false, true, true, 1, 1, {}},
      {false, true, true, 3, 5, {}},
      {false, true, true, 17, 2, {}},
      {false, true, true, 64, 33, {}},
      {false, true, false, 3, 5, {}},
      {false, false, true, 3, 5, {}},
      {false, false, false, 64, 33, {}},
      {true, true, true, 1, 1, {}},
      {true, true, true, 3, 5, {}},
      {true, true, true, 17, 2, {}},
      {true, true, true, 64, 33, {}},
      {true, true, false, 17, 2, {}},
      {true, false, true, 3, 5, {}},
      {true, false, false, 64, 33, {}},
      {true, true, true, 5, 7, {{2, 3}}},
      {true, true, true, 64, 33, {{0, 1}}},
      {true, true, true, 64, 33, {{32, 1}}},
      {true, true, false, 5, 7, {{1, 5}}},
      {true, false, true, 5, 7, {{6, 1}}},
      {false, true, true, 5, 7, {{2, 3}}},
      {false, true, false, 5, 7, {{0, 7}}},
      {false, false, true, 17, 9, {{3, 4}}},
      {true, true, true, 5, 7, {{4, 0}}},
      // Wide enough that a read handed over band by band takes several bands.
      {true, true, true, 1024, 100, {{10, 80}}},
      {false, false, false, 1024, 70, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.canvasOrder ? ", canvas order" : "")
                                    << (c.bgraRead ? "" : ", RGBA read") << (c.reversed ? "" : ", row by row")
                                    << (c.rows ? ", rows " + std::to_string(c.rows->first) + " + " +
                                                     std::to_string(c.rows->second)
                                               : std::string()));
    core->sync([&] {
      core->setReadsBGRA(c.bgraRead && driverReadsBGRA);
      core->setReadsRowsReversed(c.reversed && driverReversesRows);
    });
    auto texture = device.makeTexture({.width = c.width, .height = c.height, .canvasOrder = c.canvasOrder});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->storesCanvasOrder(), c.canvasOrder && driverRendersCanvasOrder);
    // Premultiplied texels: opaque, clear, half-covered and every byte value in some channel.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(c.width * c.height) * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
      const auto a = static_cast<std::uint8_t>(i % 3 == 0 ? 255 : (i * 7) % 256);
      texels[i] = static_cast<std::uint8_t>(std::min<std::size_t>(a, (i * 13) % 256));
      texels[i + 1] = static_cast<std::uint8_t>(std::min<std::size_t>(a, (i * 29 + 5) % 256));
      texels[i + 2] = static_cast<std::uint8_t>(std::min<std::size_t>(a, (i * 41 + 9) % 256));
      texels[i + 3] = a;
    }
    texture->replace({0, 0, c.width, c.height}, texels.data(), static_cast<std::size_t>(c.width) * 4);

    const std::vector<std::uint8_t> rows = texture->readBytes();
    ASSERT_EQ(rows, texels);
    ui::Bitmap turned(c.width, c.height);
    const std::size_t rowBytes = turned.stride();
    for (int y = 0; y < c.height; ++y)
      std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(c.height - 1 - y)),
                  rowBytes, turned.data() + rowBytes * static_cast<std::size_t>(y));
    ui::FrameBuffer expected;
    expected.assign(turned);

    constexpr std::uint32_t kUntouched = 0xDEADBEEFu;
    std::vector<std::uint32_t> words(static_cast<std::size_t>(c.width * c.height), kUntouched);
    texture->readPixelWordsTopFirst(words, c.rows);
    const auto [top, count] = c.rows.value_or(std::pair{0, c.height});
    for (int y = 0; y < c.height; ++y) {
      SCOPED_TRACE(testing::Message() << "row " << y);
      const std::uint32_t* got = words.data() + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(y);
      if (y >= top && y < top + count) {
        ASSERT_EQ(std::memcmp(got, expected.data() + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(y),
                              static_cast<std::size_t>(c.width) * 4),
                  0);
      } else {
        ASSERT_TRUE(std::all_of(got, got + c.width, [](std::uint32_t w) { return w == kUntouched; }));
      }
    }
    // Straight into a wider picture's rows (a screen's): the same words, and nothing written
    // between the rows or past the last.
    const std::size_t stride = static_cast<std::size_t>(c.width) + 3;
    std::vector<std::uint32_t> wide(stride * static_cast<std::size_t>(count + 1), kUntouched);
    // Handed over band by band, top to bottom, every row once, each band landed when told.
    int banded = 0;
    texture->readPixelWordsTopFirst(wide.data(), stride, {top, count}, [&](std::uint32_t* band, int n) {
      EXPECT_EQ(band, wide.data() + stride * static_cast<std::size_t>(banded));
      EXPECT_GT(n, 0);
      for (int y = 0; y < n; ++y)
        EXPECT_EQ(std::memcmp(
                      band + stride * static_cast<std::size_t>(y),
                      expected.data() + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(top + banded + y),
                      static_cast<std::size_t>(c.width) * 4),
                  0);
      banded += n;
    });
    EXPECT_EQ(banded, count);
    for (int y = 0; y <= count; ++y) {
      SCOPED_TRACE(testing::Message() << "row " << top + y << " of a wider picture");
      const std::uint32_t* got = wide.data() + stride * static_cast<std::size_t>(y);
      const std::size_t written = y < count ? static_cast<std::size_t>(c.width) : 0;
      if (written > 0) {
        ASSERT_EQ(
            std::memcmp(got, expected.data() + static_cast<std::size_t>(c.width) * static_cast<std::size_t>(top + y),
                        written * 4),
            0);
      }
      ASSERT_TRUE(std::all_of(got + written, got + stride, [](std::uint32_t w) { return w == kUntouched; }));
    }
  }
  std::vector<std::uint32_t> wrongSize(3);
  EXPECT_THROW(Device::shared().makeTexture({2, 2})->readPixelWordsTopFirst(wrongSize), std::invalid_argument);
  std::vector<std::uint32_t> shortRows(8);
  EXPECT_THROW(Device::shared().makeTexture({2, 2})->readPixelWordsTopFirst(shortRows.data(), 1, {0, 2}),
               std::invalid_argument);
}

// Float texels keep values an 8-bit texel cannot hold (fractions finer than 1/255, negatives,
// values above 1) exactly, in whole and partial uploads with a row stride of their own.
TEST(GPUTextureTest, FloatTexelsRoundTripExactly) {
  auto texture = Device::shared().makeTexture({3, 2, PixelFormat::RGBA32Float});
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->pixelFormat(), PixelFormat::RGBA32Float);
  const auto floats = [](const std::vector<std::uint8_t>& bytes) {
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  };
  EXPECT_EQ(floats(texture->readBytes()), std::vector<float>(3 * 2 * 4, 0.0f));

  std::vector<float> whole(3 * 2 * 4);
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<float>(i) * 0.1234567f - 1.5f;
  texture->replace({0, 0, 3, 2}, whole.data(), 3 * 16);
  EXPECT_EQ(floats(texture->readBytes()), whole);

  // One texel at (2, 1) from a row with 8 bytes of padding after it.
  const float patch[6] = {1e-6f, -4096.25f, 1.0f / 3.0f, 65504.5f, 9, 9};
  texture->replace({2, 1, 1, 1}, patch, 24);
  auto expected = whole;
  std::copy_n(patch, 4, expected.begin() + (1 * 3 + 2) * 4);
  EXPECT_EQ(floats(texture->readBytes()), expected);
  EXPECT_EQ(floats(texture->readBytes({2, 1, 1, 1})), std::vector<float>(patch, patch + 4));

  std::vector<std::uint8_t> shortRow(16);
  EXPECT_THROW(texture->replace({0, 0, 2, 1}, shortRow.data(), 16), std::invalid_argument);
  std::vector<std::uint32_t> words(6);
  EXPECT_THROW(texture->readPixelWordsTopFirst(words), std::logic_error);
}

TEST(GPUTextureTest, RefusesRegionsOutsideTheTextureAndShortStrides) {
  auto texture = Device::shared().makeTexture({4, 4});
  std::vector<std::uint8_t> bytes(64);
  struct Case {
    Region region;
    std::size_t stride;
  } cases[] = {{{3, 0, 2, 1}, 16}, {{0, 4, 1, 1}, 16}, {{-1, 0, 1, 1}, 16}, {{0, 0, 0, 1}, 16}, {{0, 0, 4, 1}, 15}};
  for (const auto& c : cases) EXPECT_THROW(texture->replace(c.region, bytes.data(), c.stride), std::invalid_argument);
  EXPECT_THROW(texture->readBytes({2, 2, 3, 3}), std::invalid_argument);
  EXPECT_EQ(texture->readBytes(), std::vector<std::uint8_t>(64, 0));  // nothing half-applied

  EXPECT_FALSE(Device::shared().makeTexture({0, 4}));
  EXPECT_FALSE(Device::shared().makeTexture({1 << 20, 1}));
}

TEST(GPUTextureTest, LoadsAPNGWithStraightAlphaAtEitherOrigin) {
  platform::test::TempDir dir;
  ui::Bitmap bitmap(1, 2);
  bitmap.setPixel(0, 0, {255, 0, 0, 255});  // top: red
  bitmap.setPixel(0, 1, {0, 0, 255, 128});  // bottom: half-transparent blue
  const auto file = dir.path() / "image.png";
  bitmap.writePNG(file);

  TextureLoader loader(Device::shared());
  const std::vector<std::uint8_t> topFirst = {255, 0, 0, 255, 0, 0, 255, 128};
  const std::vector<std::uint8_t> bottomFirst = {0, 0, 255, 128, 255, 0, 0, 255};
  EXPECT_EQ(loader.newTexture(file)->readBytes(), topFirst);
  EXPECT_EQ(loader.newTexture(file, {.origin = TextureOrigin::BottomLeft})->readBytes(), bottomFirst);

  std::filesystem::path missing = dir.path() / "missing.png";
  EXPECT_THROW(loader.newTexture(missing), GPUError);
  std::filesystem::path notPNG = dir.path() / "text.png";
  std::ofstream(notPNG) << "not an image";
  EXPECT_THROW(loader.newTexture(notPNG), GPUError);
  EXPECT_THROW(loader.newTexture(file, {.sRGB = true}), GPUError);
}

}  // namespace
}  // namespace platform::gpu
