/*
 * Exercises the shared DynamicView object and the logger that passes lines to a delegate. The
 * tests touch process-wide state, so they reset the shared instance or clear the logger's delegate
 * when done. Delegates are owned by the test through a shared_ptr, and dropping that pointer is
 * how the weak holding is checked.
 */
#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvik {
namespace {

// Keeps each forwarded call as one Line so a test can check the fields afterwards; the error
// argument is not recorded.
struct RecordingLoggerDelegate : DynamicViewLoggerDelegate {
  struct Line {
    std::int64_t level;
    std::string message, subsystem, category, function, file;
    std::int64_t line;
  };
  std::vector<Line> lines;
  void log(std::int64_t level, const std::string& message, DynamicViewErrorRef, const std::string& subsystem,
           const std::string& category, const std::string& function, const std::string& file,
           std::int64_t line) override {
    lines.push_back({level, message, subsystem, category, function, file, line});
  }
};

struct FakeTrackingInfo : DynamicViewTrackingInfoDelegate {
  std::optional<std::string> getInstallationID() override { return "install-1"; }
};

TEST(DynamicViewFacade, SharedInstanceIsOneAcrossThreads) {
  std::vector<DynamicView*> seen(8);
  std::vector<std::thread> threads;
  // The vector has its full size before the threads start and each thread writes its own element,
  // so no lock is needed; the joins come before the reads.
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &DynamicView::shared(); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen.front());
}

TEST(DynamicViewFacade, DelegatesAreHeldWeaklyAndProvidersStrongly) {
  // Starts from a fresh instance so that delegates set by an earlier test cannot influence this
  // one.
  DynamicView::resetForTesting();
  auto tracking = std::make_shared<FakeTrackingInfo>();
  DynamicView::shared().setTrackingInfoDelegate(tracking);
  ASSERT_TRUE(DynamicView::shared().trackingInfoDelegate());
  EXPECT_EQ(DynamicView::shared().trackingInfoDelegate()->getInstallationID(), "install-1");
  // This drops the last strong reference, so the getter must now return an empty pointer.
  tracking.reset();
  EXPECT_FALSE(DynamicView::shared().trackingInfoDelegate());
  DynamicView::resetForTesting();
}

TEST(DynamicViewFacade, LoggerForwardsInfoWithSubsystemAndFileNameOnly) {
  DynamicViewLogger::info("nobody listens", "f", "/a/b.cpp", 1);  // no delegate: nothing, no failure
  auto delegate = std::make_shared<RecordingLoggerDelegate>();
  DynamicViewLogger::setDelegate(delegate);
  DYNAMIC_VIEW_LOG_INFO("DynamicSlide onRequestNext");
  ASSERT_EQ(delegate->lines.size(), 1u);
  const auto& line = delegate->lines.front();
  // Info lines carry level 2.
  EXPECT_EQ(line.level, 2);
  EXPECT_EQ(line.message, "DynamicSlide onRequestNext");
  EXPECT_EQ(line.subsystem, "com.orvik.OrvikPublishingSDK.DynamicView");
  EXPECT_EQ(line.category, "DynamicView");
  // The macro hands over this source file's path, and the logger keeps the part after the last
  // separator.
  EXPECT_EQ(line.file, "DynamicViewFacadeTests.cpp");
  delegate.reset();
  DYNAMIC_VIEW_LOG_INFO("gone");  // a released delegate is not called
  // Clears the process-wide delegate for the tests that follow.
  DynamicViewLogger::setDelegate({});
}

}  // namespace
}  // namespace orvik
