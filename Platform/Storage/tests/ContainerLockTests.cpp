// One process per container: the lock is held by one process at a time, is told apart per
// container, and goes with its process however the process ends.
#include <Platform/Storage/ContainerLock.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// Runs `body` in a child process and returns its exit status.
template <typename Body>
int inChild(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    std::_Exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ContainerLockTests, ASecondProcessIsToldTheContainerIsInUse) {
  test::TempDir dir;
  auto held = ContainerLock::acquire(dir.path());
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(inChild([&] { return ContainerLock::acquire(dir.path()) ? 1 : 0; }), 0);
  // Another container is not this one.
  test::TempDir other;
  EXPECT_EQ(inChild([&] { return ContainerLock::acquire(other.path()) ? 0 : 1; }), 0);
  // Let go, the container is free again.
  held.reset();
  EXPECT_EQ(inChild([&] { return ContainerLock::acquire(dir.path()) ? 0 : 1; }), 0);
}

TEST(ContainerLockTests, ADamagedLockFileNeverStopsTheLaunch) {
  // Whatever sits where the lock belongs (any content, a folder), the container is locked.
  test::TempDir dir;
  const auto path = dir / ContainerLock::kFileName;
  std::ofstream(path) << "garbage";
  EXPECT_TRUE(ContainerLock::acquire(dir.path()).has_value());
  std::filesystem::remove(path);
  std::filesystem::create_directories(path / "inner");
  const auto lock = ContainerLock::acquire(dir.path());
  ASSERT_TRUE(lock.has_value());
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(inChild([&] { return ContainerLock::acquire(dir.path()) ? 1 : 0; }), 0) << "and it holds";
}

TEST(ContainerLockTests, AKilledHolderLeavesTheContainerFree) {
  test::TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::alarm(20);
    auto lock = ContainerLock::acquire(dir.path());
    const char byte = lock ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    ::pause();
    std::_Exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(byte, 'y');
  EXPECT_FALSE(ContainerLock::acquire(dir.path()).has_value());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(ContainerLock::acquire(dir.path()).has_value());
}

}  // namespace
}  // namespace platform
