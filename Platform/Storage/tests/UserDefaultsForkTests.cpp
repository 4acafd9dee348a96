// A process that forks (a library starting a helper, a test's child) must not allocate or lock
// between the fork and the child's own code: the allocator's lock, or any other, may be held by a
// thread of the parent that the child does not have. The suites' writer therefore registers no
// at-fork handler; a child makes its writer when it first writes.
//
// The allocations are counted by this program's own operator new, which only counts while the
// child's at-fork handlers run (bracketed by two handlers of this test registered around the
// writer's first use). The suite runs in a process of its own, so the writer is first used here.
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> countingAllocations{false};
std::atomic<int> allocationsWhileCounting{0};

void* countedAllocation(std::size_t size) {
  if (countingAllocations.load(std::memory_order_relaxed))
    allocationsWhileCounting.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAllocation(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAllocation(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace platform {
namespace {

TEST(UserDefaultsForkHandlerTests, AForkedChildAllocatesNothingBeforeItsOwnCodeRuns) {
  test::TempDir dir;
  ::pthread_atfork(nullptr, nullptr, [] { countingAllocations.store(true); });
  {
    // The first write of the process starts the writer (and, with a handler, registers it).
    UserDefaults defaults("fork", dir.path());
    defaults.setInteger("parent", 1);
    defaults.flush();
  }
  ::pthread_atfork(nullptr, nullptr, [] { countingAllocations.store(false); });
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int allocated = allocationsWhileCounting.load();
    ::alarm(20);
    // The child still writes, through a writer of its own.
    UserDefaults own("fork", dir.path());
    own.setInteger("child", 2);
    own.flush();
    const bool written = UserDefaults("fork", dir.path()).integer("child") == 2;
    std::_Exit(allocated != 0 ? 10 : written ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 10) << "the child's at-fork handlers allocated";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
