// Saves survive SIGKILL at any moment: a child process paints a large drawing a cell at a time,
// saving after each (the journal's full entries and its changes in place both run), and tells the
// parent each save the store acknowledged; the parent kills it at a random moment, mid-write as
// likely as not, and the journal then holds at least every cell of the last acknowledged save.
//
// The child is this program run again on the child's test alone (the kill must meet a process
// of its own, with no test framework state shared); real time is used for the kill only, a few
// hundred milliseconds per round.
#include "SavesTestFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace dotwell::saves_test {
namespace {

constexpr const char* kChildFolderVariable = "DOTWELL_SIGKILL_CHILD_FOLDER";
constexpr const char* kChildPipeVariable = "DOTWELL_SIGKILL_CHILD_PIPE";
constexpr std::int64_t kSide = 48;

DrawingRaw sigkillDrawing() {
  DrawingRaw drawing{.id = "sigkill", .difficulty = std::nullopt, .colors = {{"1", "#FF0000"}}, .matrix = {}};
  drawing.matrix.assign(kSide, std::vector<std::int64_t>(kSide, 1));
  return drawing;
}

using ProjectStoreSigkillChild = SavesFixture;

// The child: paints and saves until it is killed.
TEST_F(ProjectStoreSigkillChild, PaintsUntilKilled) {
  const char* folder = std::getenv(kChildFolderVariable);
  const char* pipeText = std::getenv(kChildPipeVariable);
  if (folder == nullptr || pipeText == nullptr) GTEST_SKIP() << "run by SavesSurviveSigkillAtAnyMoment";
  const int pipe = std::atoi(pipeText);
  auto made = ProjectStoreImpl::make({.bridge = library,
                                      .journalFolder = std::filesystem::path(folder),
                                      .toolDiscovery = nullptr,
                                      .contentWorkers = 2});
  loop.runUntil([&] { return made->projectedOnce() && !made->contentPhaseRunning(); });
  library->losesActions = true;  // the journal alone keeps the saves
  const DrawingRaw drawing = sigkillDrawing();
  std::vector<std::int64_t> cells;
  for (std::int64_t i = 0; i < kSide * kSide; ++i) {
    cells.push_back(i);
    made->upsertSave(savesSave(drawing, cells, static_cast<double>(cells.size()) / (kSide * kSide)));
    const auto acknowledged = static_cast<std::uint32_t>(cells.size());
    if (::write(pipe, &acknowledged, sizeof acknowledged) != sizeof acknowledged) break;
    loop.runUntilIdle();
    // A person's pace is far slower; this keeps the child painting past the latest kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::_Exit(0);
}

TEST(ProjectStoreSigkill, SavesSurviveSigkillAtAnyMoment) {
  platform::test::TempDir dir;
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 6; ++round) {
    const auto folder = dir / ("journal-" + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      const int kept = ::dup(fds[1]);  // without close-on-exec
      ::setenv(kChildFolderVariable, folder.c_str(), 1);
      ::setenv(kChildPipeVariable, std::to_string(kept).c_str(), 1);
      // The child's own temporary folders stay inside this test's, which goes when it ends.
      ::setenv("TMPDIR", dir.path().c_str(), 1);
      ::execl("/proc/self/exe", "saves-tests", "--gtest_filter=ProjectStoreSigkillChild.PaintsUntilKilled", nullptr);
      std::_Exit(127);
    }
    ::close(fds[1]);
    // Once the child saves, a kill between 50 and 400 ms later.
    std::uint32_t acknowledged = 0;
    ASSERT_EQ(::read(fds[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged))
        << "the child never saved";
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 400)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed, not ended on its own";
    std::uint32_t next = 0;
    while (::read(fds[0], &next, sizeof next) == static_cast<ssize_t>(sizeof next)) acknowledged = next;
    ::close(fds[0]);

    const auto loaded = PendingSaveJournal(folder).loadAll();
    ASSERT_TRUE(loaded.contains("sigkill")) << "round " << round;
    const auto& painted = loaded.at("sigkill").save.paintedIndices;
    EXPECT_GE(painted.size(), acknowledged) << "round " << round << ": a save acknowledged before the kill was lost";
    for (std::size_t i = 0; i < painted.size(); ++i) ASSERT_EQ(painted[i], static_cast<std::int64_t>(i));
  }
}

}  // namespace
}  // namespace dotwell::saves_test
