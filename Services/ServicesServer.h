#pragma once
// The local services: one HTTP server on 127.0.0.1 that stands in for every remote service the
// app talks to, for running the app offline and for integration tests (in-process).
//
// The server owns the built-in service modules (BuiltInModules.cpp), a content folder served
// read-only under "/content/", a state folder where the modules keep JSON records, and a script
// book that lets tests dictate the next answers of a route. It binds loopback only, never all
// interfaces.
//
// Lives on the thread that builds it (construct, addModule, start, stop, destroy); requests are
// answered on its own worker threads. state(), the script calls and port() may be used from any
// thread.
#include <Services/ScriptBook.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::services {

class Mailbox;
class ServiceModule;
class StateStore;

class ServicesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServicesOptions {
  /// 0 picks a free port; port() tells which.
  std::uint16_t port = 0;
  /// Served under "/content/"; empty means the app package's Resources/content.
  std::filesystem::path contentDir;
  /// Where the modules keep their records; empty means defaultStateDir(). Created if missing.
  std::filesystem::path stateDir;
  /// Larger request bodies are answered 413; they never reach a module or the disk.
  std::size_t maxBodyBytes = 16 * 1024 * 1024;
  /// A connection that sends nothing for this long is closed.
  std::chrono::milliseconds silence{3000};
  /// A whole request (line, headers and body) must arrive within this, so a client trickling
  /// bytes cannot hold a worker either.
  std::chrono::milliseconds requestDeadline{10000};
  /// Connections served at once, and at most this many from one client address; more are
  /// answered 503 at once. The server listens on loopback only, where every client has the same
  /// address, so by default the two bounds are one.
  std::size_t workers = 256;
  std::size_t connectionsPerAddress = 256;
  /// An answer read slower than this (after the silence allowance) is dropped.
  std::size_t minWriteBytesPerSecond = 1024 * 1024;
};

class ServicesServer {
 public:
  /// Resolves and checks the folders and builds the built-in modules. Throws ServicesError when
  /// the content folder is not a folder or the state folder cannot be created.
  explicit ServicesServer(ServicesOptions options = {});
  /// Stops the server when it still runs.
  ~ServicesServer();
  ServicesServer(const ServicesServer&) = delete;
  ServicesServer& operator=(const ServicesServer&) = delete;

  /// The app package's sample content.
  static std::filesystem::path defaultContentDir();
  /// "LocalServices" under the app container's Application Support folder.
  static std::filesystem::path defaultStateDir();

  /// Adds a module besides the built-in ones; only before start(). Throws std::logic_error after.
  void addModule(std::unique_ptr<ServiceModule> module);

  /// Binds 127.0.0.1 and starts answering on worker threads; returns once the port accepts
  /// connections. Throws ServicesError when the port cannot be bound, std::logic_error when
  /// called twice.
  void start();
  /// Releases stalled requests, stops accepting and waits for the answers in flight. Idempotent.
  void stop();
  bool isRunning() const;

  /// The bound port; 0 before start().
  std::uint16_t port() const;
  /// "http://127.0.0.1:<port>"
  std::string baseUrl() const;
  const std::filesystem::path& contentDir() const;
  const std::filesystem::path& stateDir() const;
  StateStore& state();
  /// The mails the services sent (codes and links of the account service), for the process
  /// that runs the server to read.
  Mailbox& mailbox();
  /// "METHOD pattern" of every route served.
  std::vector<std::string> routes() const;

  /// Answers the next `answer.times` requests of `method` `path` with `answer` (see ScriptBook).
  void script(std::string_view method, std::string_view path, ScriptedAnswer answer);
  void clearScripts();
  void releaseStalled();
  bool waitForStalled(std::size_t count, std::chrono::milliseconds timeout);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dotwell::services
