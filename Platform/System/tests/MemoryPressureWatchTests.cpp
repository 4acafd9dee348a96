// The memory-pressure watch: where the kernel's file is missing nothing watches, a trigger goes in
// as the kernel reads it, and a watch stops promptly when let go. The warning it delivers is the
// application's own, which tests post directly.
#include <Platform/System/MemoryPressureWatch.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace platform::system {
namespace {

TEST(MemoryPressureWatch, AMissingPressureFileMeansNoWatch) {
  test::TempDir dir;
  EXPECT_EQ(MemoryPressureWatch::start(dir.path() / "pressure" / "memory"), nullptr);
}

TEST(MemoryPressureWatch, TheTriggerIsWrittenAsTheKernelReadsItAndTheWatchStopsWhenLetGo) {
  test::TempDir dir;
  const auto file = dir.path() / "memory";
  std::ofstream(file).close();
  bool told = false;
  auto watch = MemoryPressureWatch::start(
      file, {.stall = std::chrono::microseconds(100'000), .window = std::chrono::seconds(2)}, [&told] { told = true; });
  ASSERT_NE(watch, nullptr);
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, std::string("some 100000 2000000") + '\0');
  watch.reset();  // joins the watch's thread: a hang here is the fault
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace platform::system
