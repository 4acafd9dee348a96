#pragma once
// An HTTP server on 127.0.0.1 for tests of network code: it answers from a script (per method and
// percent-encoded path, or a handler function) and records every request it receives.
//
//   LoopbackServer server;
//   server.on("GET", "/items/a%2Fb", LoopbackAnswer::text("hello"));
//   ... request server.baseURL() + "/items/a%2Fb" ...
//   EXPECT_EQ(server.requests().at(0).path, "/items/a%2Fb");
//
// Answers can wait before they start, stream their body in chunks with pauses between them, or
// drop the connection part way through the body. Pauses run on the server's own threads (the
// server is the other party, so real time is fine there) and end early when the server stops.
// `LoopbackSocketServer` covers what a well-behaved HTTP server never does: answering garbage, or
// accepting a connection and never answering. Both start in their constructors; any thread may
// script and read them; they answer on their own threads.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::test {

struct LoopbackRequest {
  struct FormPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
  };

  std::string method;
  std::string path;   // as sent: percent-encoded, without the query
  std::string query;  // as sent, without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                 // empty for multipart/form-data: those arrive parsed in `formParts`
  std::vector<FormPart> formParts;  // ordered by name
  int remotePort = 0;               // the client's port: one port per connection

  /// The first value of the header `name` (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
};

struct LoopbackAnswer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType = "text/plain";
  /// Waited before the status line is sent.
  std::chrono::milliseconds delay{0};
  /// Sends the body with Transfer-Encoding: chunked instead of Content-Length.
  bool chunked = false;
  /// Writes the body in pieces of this size (0: one piece), pausing between them.
  std::size_t chunkSize = 0;
  std::chrono::milliseconds delayBetweenChunks{0};
  /// Closes the connection once this many body bytes went out.
  std::optional<std::size_t> dropAfter;

  static LoopbackAnswer text(std::string body, int status = 200);
  static LoopbackAnswer redirect(int status, std::string location);
};

class LoopbackServer {
 public:
  using Handler = std::function<LoopbackAnswer(const LoopbackRequest&)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const;
  /// "http://127.0.0.1:<port>", without a trailing slash.
  std::string baseURL() const;

  /// Answers `method` requests to `path` (percent-encoded, as sent; no query) with `answer`.
  void on(std::string method, std::string path, LoopbackAnswer answer);
  void on(std::string method, std::string path, Handler handler);
  /// Answers requests no route matches (404 when unset).
  void setFallback(Handler handler);

  std::vector<LoopbackRequest> requests() const;
  /// How many distinct connections requests arrived on.
  std::size_t connectionCount() const;

  /// A URL on a loopback port where nothing listens.
  static std::string closedPortURL();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// A bare TCP server on 127.0.0.1: each connection's request head is read, then `reply` is
/// written as is and the connection is held open until the server is destroyed. An empty reply
/// means the server never answers.
class LoopbackSocketServer {
 public:
  explicit LoopbackSocketServer(std::string reply = {});
  ~LoopbackSocketServer();
  LoopbackSocketServer(const LoopbackSocketServer&) = delete;
  LoopbackSocketServer& operator=(const LoopbackSocketServer&) = delete;

  int port() const;
  std::string baseURL() const;
  std::size_t connectionCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::test
