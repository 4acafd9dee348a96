#pragma once
// Scripted answers for tests: "answer the next N requests of POST /x with this status and body",
// or "hold them until released", so a client's error and time-out paths can be driven.
//
// A script matches the exact method and decoded path (no query) and runs before routing, so it
// also covers paths no module serves. Scripts for one route are used first-in, first-out. A
// scripted request never reaches its module: nothing is recorded in the state folder.
//
// Any thread: tests add scripts while worker threads take them.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace dotwell::services {

struct ScriptedAnswer {
  int status = 200;
  std::string body;
  /// How many of the next requests get this answer; at least 1.
  int times = 1;
  /// Hold the request until ScriptBook::releaseStalled() (or the server stops), then answer.
  bool stall = false;
  std::string contentType = "application/json";
};

class ScriptBook {
 public:
  /// Throws std::invalid_argument for a status outside 100-599, `times` below 1 or a path that
  /// does not start with "/".
  void add(std::string_view method, std::string_view path, ScriptedAnswer answer);
  /// The answer for this request, using up one of its times; nullopt when nothing is scripted.
  std::optional<ScriptedAnswer> take(std::string_view method, std::string_view path);
  void clear();

  /// Called by the worker answering a stalled request: blocks until released or closed.
  void holdUntilReleased();
  /// Lets every request held now go on.
  void releaseStalled();
  /// Waits (at most `timeout`) until `count` requests are held; true when they are.
  bool waitForStalled(std::size_t count, std::chrono::milliseconds timeout);
  std::size_t stalledCount() const;
  /// Releases everything held and makes later stalls answer at once (the server is stopping).
  void close();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::pair<std::string, std::string>, std::deque<ScriptedAnswer>, std::less<>> scripts_;
  std::size_t stalled_ = 0;
  std::uint64_t releases_ = 0;
  bool closed_ = false;
};

}  // namespace dotwell::services
