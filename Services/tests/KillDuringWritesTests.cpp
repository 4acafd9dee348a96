// The services' process killed (SIGKILL) in the middle of a burst of writes: every write it had
// acknowledged is there when the state folder is opened again. Loopback only, and bounded in
// time: the burst stops at a fixed number of acknowledgements or after a few seconds.
#include "TestHttpClient.h"

#include <Platform/TestSupport/TempDir.h>
#include <Services/AnalyticsModule.h>
#include <Services/StateStore.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Starts the services' executable as a child process, learns its port from its standard output,
// and lets four threads post analytics events until the child is killed. Each thread notes a value
// once its reply says 200, in a set shared under a mutex. Only when the child has been reaped and
// the threads are joined does the test open the same state folder and look for every noted value
// among the stored records.
extern char** environ;

namespace dotwell::services::test {
namespace {

using namespace std::chrono_literals;

// The services' executable, started with --port 0; its port is read from the line it prints.
class ServicesProcess {
 public:
  ServicesProcess(const std::filesystem::path& content, const std::filesystem::path& state) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, so the line naming the port
    // arrives at readPort.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string executable = DOTWELL_SERVICES_EXECUTABLE;
    const std::string contentArg = content.string();
    const std::string stateArg = state.string();
    // posix_spawn wants writable char pointers and a closing null entry. The named strings above
    // own the text the pointers refer to, so they must live until the call returns.
    std::vector<char*> argv = {const_cast<char*>(executable.c_str()),
                               const_cast<char*>("--port"),
                               const_cast<char*>("0"),
                               const_cast<char*>("--content"),
                               const_cast<char*>(contentArg.c_str()),
                               const_cast<char*>("--state"),
                               const_cast<char*>(stateArg.c_str()),
                               nullptr};
    // posix_spawn reports failure through its return value. With pid_ at -1 neither readPort's
    // loop nor kill() does anything, and the port stays 0.
    if (posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent has closed its own write end by now, so a child that exits early ends the stream
    // at once instead of costing the whole 20 seconds.
    readPort(out[0]);
    ::close(out[0]);
  }
  ~ServicesProcess() { kill(); }

  std::uint16_t port() const { return port_; }
  // Waiting after SIGKILL makes sure the process is gone, not merely signalled, before the caller
  // opens its folder. Resetting pid_ lets the destructor call this again without effect.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  // Leaves port_ at 0 when the child exits or the time runs out before the line is complete.
  void readPort(int fd) {
    const std::string marker = "listening on http://127.0.0.1:";
    std::string text;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
      pollfd entry{fd, POLLIN, 0};
      // The short wait brings the loop back to its deadline even if the child prints nothing.
      if (::poll(&entry, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) return;
      text.append(buffer, static_cast<std::size_t>(got));
      const auto at = text.find(marker);
      // A read may end in the middle of the line, so the text is gathered and the newline awaited:
      // "…:54" followed by "321\n" must give 54321, not 54.
      if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
        port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + marker.size())));
        return;
      }
    }
  }

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

TEST(KillDuringWritesTest, EveryAcknowledgedWriteIsThereAfterAKill) {
  platform::test::TempDir dir;
  std::filesystem::create_directories(dir / "content");
  const auto state = dir / "state";
  ServicesProcess services(dir / "content", state);
  ASSERT_NE(services.port(), 0) << "the services did not start";

  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    // The writer's number is captured by value because the loop changes it; the rest is shared by
    // reference and outlives the threads, which are joined below.
    writers.emplace_back([&, writer] {
      TestHttpClient client(services.port());
      for (int n = 0; !stop; ++n) {
        // Values are unique across threads and requests: event 3 of writer 2's request 17 is
        // "w2-17.3", so one kept record cannot stand in for another that was lost.
        const std::string value = "w" + std::to_string(writer) + "-" + std::to_string(n);
        nlohmann::json events = nlohmann::json::array();
        for (int i = 0; i < 5; ++i) {
          events.push_back({{"event_type", "burst"},
                            {"value", value + "." + std::to_string(i)},
                            {"local_event_index", i},
                            {"local_ts_millis", 1},
                            {"online", true}});
        }
        try {
          const HttpReply reply = client.postJson(
              "/analytics/p/ios/insert", nlohmann::json{{"events", events}}.dump(),
              {{"X-Device-Type", "ios"}, {"X-App-Version", "1"}, {"X-App-Key", "k"}});
          // An answer other than 200 promises nothing, so its values are not noted, and the next
          // round uses new ones.
          if (reply.status != 200) continue;
        } catch (const std::exception&) {
          return;  // the process is gone
        }
        std::lock_guard lock(mutex);
        for (int i = 0; i < 5; ++i) acknowledged.insert(value + "." + std::to_string(i));
      }
    });
  }
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard lock(mutex);
      // Five values per request make this 200 acknowledged requests.
      if (acknowledged.size() >= 1000) break;
    }
    std::this_thread::sleep_for(5ms);
  }
  services.kill();  // while the writers are still sending
  // Set only after the kill: stopping the writers first would let their requests finish, and the
  // kill would hit an idle process.
  stop = true;
  for (auto& writer : writers) writer.join();
  ASSERT_FALSE(acknowledged.empty());

  StateStore reopened(state);
  std::set<std::string> kept;
  for (const auto& record : reopened.records(AnalyticsModule::kRecordsFile))
    kept.insert(record["event"]["value"].get<std::string>());
  // Checked in one direction only. The folder may also hold events whose reply never reached the
  // client, and those are no error.
  for (const auto& value : acknowledged) EXPECT_TRUE(kept.count(value)) << value << " was acknowledged and lost";
}

}  // namespace
}  // namespace dotwell::services::test
