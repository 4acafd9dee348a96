#pragma once
// The composition root of the library: created from the configuration and a driver factory, it
// holds every client, repository, queue and utility as a component built the first time something
// needs it, and hands out the one manager.
//
// - `create` builds nothing: no database file, no folder, no download worker exists until the
//   first manager request, which builds, in dependency order, the database, the HTTP client, the
//   service clients, the repositories, the action executor (which replays the stored actions
//   first), the remote file system and the manager, then queues the garbage collection (when the
//   configuration asks for it) and the disk-usage report, after the replayed actions.
// - Each component has its own lock: concurrent first reads build it once. A builder that fails
//   stores nothing, so the next read tries again; components already built stay built.
// - Every `create` with another storage root returns a new, independent graph. A second
//   `create` for a root whose graph still lives answers that graph: two graphs on one root would
//   run two executors over one action store, each replaying (and so sending) every stored action.
// - The library's console log destination is installed by the first `create` of a thread for a
//   DEBUG build or a log level other than NONE; otherwise nothing is installed and the library
//   writes no log line (core/MurraLog.h).
// - A stored action that cannot be decoded is left in the store, logged and skipped by the
//   executor; it never fails the manager build.
//
// - `shutdown` (the app's quit) stops the library's own work: the action executor's loops and
//   jobs, the performance tracker's sends and the downloads are cancelled and joined, so none runs
//   on after it returns, nor reaches a library object; the running action stays stored for the
//   next process. The stores and flows stay readable; a component never built is not built any
//   more (asking for it throws). A second call does nothing.
//
// Any thread; the app calls `create` and the first manager request on its main thread, and
// `shutdown` on it too (never from the library's own work).
#include <v2/MurraManager.h>
#include <v2/config/MurraConfig.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace murra::database {
class MurraDatabase;
class MurraDriver;
}  // namespace murra::database

namespace murra::v2 {

/// Makes the SQL driver of the database file, creating its folder (with its parents) on the way.
class DriverFactory {
 public:
  /// The library's file, <application support>/databases/murra_database.db, unless a test names
  /// another.
  explicit DriverFactory(std::optional<std::filesystem::path> file = std::nullopt);
  std::shared_ptr<database::MurraDriver> createDriver() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

/// The failure of `getMurraManagerOrThrow`: "Error while getting murra manager: " and the cause's
/// message ("null" when it has none), with the cause.
class GetMurraManagerException : public std::runtime_error {
 public:
  GetMurraManagerException(const std::string& message, std::exception_ptr cause)
      : std::runtime_error(message), cause_(std::move(cause)) {}
  const std::exception_ptr& cause() const { return cause_; }

 private:
  std::exception_ptr cause_;
};

class MurraGraph {
 public:
  /// The library version sent with performance reports.
  static constexpr const char* kLibraryVersion = "0.32.00";

  /// The factory of graphs; one per thread, made the first time that thread asks for it.
  class Companion {
   public:
    static Companion& current();
    /// See the header comment; never builds a component.
    std::shared_ptr<MurraGraph> create(config::MurraConfig config, std::shared_ptr<DriverFactory> driverFactory);
    /// Whether this thread's `create` installed the console log destination.
    bool isLoggerInstalled() const { return loggerInstalled_; }

   private:
    bool loggerInstalled_ = false;
  };

  ~MurraGraph();
  MurraGraph(const MurraGraph&) = delete;
  MurraGraph& operator=(const MurraGraph&) = delete;

  const config::MurraConfig& configuration() const { return config_; }

  /// The manager, built on first use (any failure of the build comes out as it was raised).
  std::shared_ptr<MurraManager> getMurraManager();
  /// As `getMurraManager`, with any failure wrapped in GetMurraManagerException.
  std::shared_ptr<MurraManager> getMurraManagerOrThrow();
  /// The graph's one database (built on first use, like every component).
  std::shared_ptr<database::MurraDatabase> database();

  /// See the header comment. Waits at most a few seconds per component (logged).
  void shutdown();

  struct Components;

 private:
  MurraGraph(config::MurraConfig config, std::shared_ptr<DriverFactory> driverFactory);

  config::MurraConfig config_;
  std::shared_ptr<DriverFactory> driverFactory_;
  std::unique_ptr<Components> components_;
  std::atomic<bool> shutDown_{false};
};

}  // namespace murra::v2
