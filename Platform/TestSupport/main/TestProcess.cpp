// Compiled into every test program: the process-wide settings that must be in place before any
// test runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Tests that draw with the GPU run headless on Mesa's software rasteriser: the surfaceless EGL
// platform and llvmpipe are chosen before anything touches EGL. Programs that never use EGL are
// not affected.
const bool kHeadlessGPU = [] {
  setenv("EGL_PLATFORM", "surfaceless", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  return true;
}();

// Every temporary folder of this program (and of the processes it starts, which inherit the
// variable) lives in one folder that goes when the program exits, so a test process that dies
// on purpose (a death test's child) leaves nothing behind in the machine's temporary folder.
pid_t gTestRootOwner = 0;

// Removes the folder at exit. Work of the program that still runs then (a thread finishing a
// write, a helper process of a library) can add an entry while the removal walks the tree, so a
// failed removal is tried again a few times. A folder that still cannot go fails the program,
// naming what is in it: a passing test that leaves files behind would otherwise only show as a
// nameless folder in the machine's temporary folder.
void removeTestRoot() {
  if (::getpid() != gTestRootOwner) return;  // a forked child exiting is not the owner
  const char* root = std::getenv("DOTWELL_TEST_ROOT");
  if (root == nullptr) return;
  std::error_code ec;
  for (int attempt = 0; attempt < 10; ++attempt) {
    ec.clear();
    std::filesystem::remove_all(root, ec);
    if (!std::filesystem::exists(root, ec)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "the test program's temporary folder %s could not be removed; it holds:\n", root);
  int listed = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator() && listed < 40; it.increment(ec), ++listed)
    std::fprintf(stderr, "  %s\n", it->path().c_str());
  std::fflush(stderr);
  ::_exit(1);
}

const bool kTestRoot = [] {
  if (std::getenv("DOTWELL_TEST_ROOT") != nullptr) return false;  // a child: the parent's folder
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "dotwell-tests-XXXXXX").string();
  if (ec || ::mkdtemp(pattern.data()) == nullptr) return false;
  setenv("DOTWELL_TEST_ROOT", pattern.c_str(), 1);
  gTestRootOwner = ::getpid();
  std::atexit(removeTestRoot);
  return true;
}();

// A test suite's tests share one process, so a test that hangs must be stopped by the program,
// naming it, rather than by the test runner's limit for the whole suite. Each test gets
// kTestSeconds; the program's end (static destructors, the leak checker's scan) gets the same.
// SIGALRM is used because its handler needs no thread (death tests fork) and the alarm does not
// pass to a forked child.
constexpr unsigned kTestSeconds = 120;
char gOverrunMessage[512] = "";

void onOverrun(int) {
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, gOverrunMessage, std::strlen(gOverrunMessage));
  ::_exit(1);
}

class TimeLimit : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    std::snprintf(gOverrunMessage, sizeof gOverrunMessage, "\n%s.%s did not end within %u s: the program is stopped\n",
                  test.test_suite_name(), test.name(), kTestSeconds);
    ::alarm(kTestSeconds);
  }
  void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(0); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    std::snprintf(gOverrunMessage, sizeof gOverrunMessage,
                  "\nthe program did not end within %u s after its last test\n", kTestSeconds);
    ::alarm(kTestSeconds);
  }
};

const bool kTimeLimit = [] {
  struct sigaction action {};
  action.sa_handler = onOverrun;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TimeLimit);
  return true;
}();

}  // namespace
