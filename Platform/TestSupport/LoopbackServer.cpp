/*
 * Runs two kinds of test server on background threads. In the HTTP one, handle() records each
 * request, finds its route, then either sets the whole body at once or installs a provider that
 * the server library calls for one piece after another. The raw socket one accepts on one thread
 * and serves each connection on another. Scripted delays and held connections wait on a StopFlag,
 * which both destructors raise before they join their threads.
 */
#include <Platform/TestSupport/LoopbackServer.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace platform::test {

namespace {

bool namesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Pauses that end early when the owner stops, so no test waits on a server's sleep. Any thread.
class StopFlag {
 public:
  // True when the whole pause went by, false when a stop cut it short or came before it. The
  // predicate also keeps a spurious wake-up from ending the pause early.
  bool waitFor(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return !cv_.wait_for(lock, d, [&] { return stopped_; });
  }
  void waitForever() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return stopped_; });
  }
  void stop() {
    {
      // Set under the mutex: otherwise a waiter that had just found the flag false, but was not
      // yet asleep, could miss the notification and sleep on.
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    cv_.notify_all();
  }
  bool stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
};

// Returns a bound socket that the caller must close. Port 0 lets the kernel pick a free port, so
// tests running side by side do not collide; a backlog of 0 skips listen().
int listenOnLoopback(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (backlog > 0 && ::listen(fd, backlog) != 0)) {
    ::close(fd);
    throw std::runtime_error("cannot listen on loopback");
  }
  return fd;
}

int boundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

}  // namespace

std::optional<std::string> LoopbackRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (namesEqual(n, name)) return v;
  return std::nullopt;
}

LoopbackAnswer LoopbackAnswer::text(std::string body, int status) {
  LoopbackAnswer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}

LoopbackAnswer LoopbackAnswer::redirect(int status, std::string location) {
  LoopbackAnswer a;
  a.status = status;
  a.headers.emplace_back("Location", std::move(location));
  return a;
}

// MARK: - LoopbackServer

struct LoopbackServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  StopFlag stop;

  mutable std::mutex mutex;
  std::map<std::string, Handler> routes;  // "METHOD path"
  Handler fallback;
  std::vector<LoopbackRequest> requests;
  std::set<int> ports;

  // Content-Length 5 with an empty body gives true, no such header gives false. A length that does
  // not parse counts as unread.
  static bool unreadBody(const httplib::Request& req) {
    const std::string length = req.get_header_value("Content-Length");
    if (length.empty()) return false;
    try {
      return std::stoull(length) > req.body.size();
    } catch (const std::exception&) {
      return true;
    }
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    LoopbackRequest r;
    r.method = req.method;
    // The target is still percent-encoded, as routes are: "/items/a%2Fb?x=1" gives the path
    // "/items/a%2Fb" and the query "x=1". Without a '?', substr takes it all.
    const auto q = req.target.find('?');
    r.path = req.target.substr(0, q);
    if (q != std::string::npos) r.query = req.target.substr(q + 1);
    // The server library adds entries of its own under these prefixes, about the two ends of the
    // connection; the client did not send them.
    for (const auto& [n, v] : req.headers)
      if (!n.starts_with("REMOTE_") && !n.starts_with("LOCAL_")) r.headers.emplace_back(n, v);
    r.body = req.body;
    for (const auto& [name, part] : req.files)
      r.formParts.push_back({part.name, part.filename, part.content_type, part.content});
    r.remotePort = req.remote_port;

    Handler handler;
    {
      // Recorded before it is answered, so a test can see the request while its answer is still
      // delayed. The handler is copied here and called after the lock is released, so it may
      // itself call on() or requests() without a deadlock.
      std::lock_guard lock(mutex);
      requests.push_back(r);
      ports.insert(req.remote_port);
      auto it = routes.find(r.method + " " + r.path);
      if (it != routes.end())
        handler = it->second;
      else
        handler = fallback;
    }
    LoopbackAnswer answer = handler ? handler(r) : LoopbackAnswer::text("not found", 404);
    if (answer.delay.count() > 0 && !stop.waitFor(answer.delay)) return;
    res.status = answer.status;
    for (const auto& [n, v] : answer.headers) res.set_header(n.c_str(), v);
    // The server library reads no body of a GET or HEAD; left in the connection, a body would
    // be read as the start of the next request on it (a 400). Closing the connection drops it.
    if (unreadBody(req)) res.set_header("Connection", "close");

    const bool streamed = answer.chunked || answer.chunkSize > 0 || answer.delayBetweenChunks.count() > 0 ||
                          answer.dropAfter.has_value();
    if (!streamed) {
      res.set_content(answer.body, answer.contentType.c_str());
      return;
    }
    // The library calls the provider after handle() has returned, so the answer has to outlive
    // this call; the copies of `write` share it.
    auto shared = std::make_shared<LoopbackAnswer>(std::move(answer));
    auto write = [this, shared](std::size_t offset, httplib::DataSink& sink) {
      const auto& a = *shared;
      // With a 10-byte body, chunkSize 4 and dropAfter 6, the calls at offsets 0 and 4 send 4 and
      // 2 bytes, and the call at 6 returns false, which ends the connection. A dropAfter at or
      // past the body's size lets the body finish normally.
      const std::size_t limit = a.dropAfter.value_or(a.body.size());
      if (offset >= limit && offset < a.body.size()) return false;  // drop the connection
      if (offset > 0 && a.delayBetweenChunks.count() > 0 && !stop.waitFor(a.delayBetweenChunks)) return false;
      const std::size_t piece = a.chunkSize > 0 ? a.chunkSize : a.body.size();
      const std::size_t n = std::min({piece, a.body.size() - offset, limit - offset});
      if (n > 0 && !sink.write(a.body.data() + offset, n)) return false;
      if (offset + n == a.body.size() && sink.done) sink.done();
      return true;
    };
    if (shared->chunked) {
      res.set_chunked_content_provider(
          shared->contentType.c_str(),
          [write](std::size_t offset, httplib::DataSink& sink) { return write(offset, sink); });
    } else {
      // Announces the full body size even when dropAfter is smaller, so the client can tell that
      // the body was cut short.
      res.set_content_provider(
          shared->body.size(), shared->contentType.c_str(),
          [write](std::size_t offset, std::size_t, httplib::DataSink& sink) { return write(offset, sink); });
    }
  }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  auto handler = [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
  // The pattern matches any path, as handle() does the routing. The library sends HEAD here too,
  // but the method stays "HEAD", so a route set for GET does not answer it.
  impl_->server.Get(".*", handler);
  impl_->server.Post(".*", handler);
  impl_->server.Put(".*", handler);
  impl_->server.Patch(".*", handler);
  impl_->server.Delete(".*", handler);
  impl_->server.Options(".*", handler);
  impl_->server.set_keep_alive_max_count(100000);
  // Without it the head and the body go out as two small segments and the second waits for the
  // client's delayed ACK, some 40 ms per request.
  impl_->server.set_tcp_nodelay(true);
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("LoopbackServer: cannot bind to loopback");
  // listen_after_bind() blocks until the server stops, hence the thread. The wait below matters to
  // the destructor: stop() has no effect on a server that is not yet running, and join() would
  // then hang.
  impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
  while (!impl_->server.is_running()) std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
  // The flag goes first: the listening thread ends only once the library's workers are done, and
  // one of them may be in a scripted pause.
  impl_->stop.stop();
  impl_->server.stop();
  impl_->thread.join();
}

int LoopbackServer::port() const { return impl_->port; }

std::string LoopbackServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void LoopbackServer::on(std::string method, std::string path, LoopbackAnswer answer) {
  on(std::move(method), std::move(path), [answer = std::move(answer)](const LoopbackRequest&) { return answer; });
}

void LoopbackServer::on(std::string method, std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[method + " " + path] = std::move(handler);
}

void LoopbackServer::setFallback(Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(handler);
}

std::vector<LoopbackRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::size_t LoopbackServer::connectionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ports.size();
}

std::string LoopbackServer::closedPortURL() {
  // Bound without listening, then closed: connections to the port are refused.
  const int fd = listenOnLoopback(0);
  const int port = boundPort(fd);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

// MARK: - LoopbackSocketServer

struct LoopbackSocketServer::Impl {
  std::string reply;
  int listenFd = -1;
  int port = 0;
  StopFlag stop;
  std::thread acceptor;
  std::mutex mutex;
  std::vector<std::thread> connections;
  std::atomic<std::size_t> accepted{0};

  void acceptLoop() {
    while (!stop.stopped()) {
      pollfd p{listenFd, POLLIN, 0};
      // The 20 ms limit lets the loop look at the stop flag even when nobody connects; a blocking
      // accept would hold up the destructor's join.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++accepted;
      std::lock_guard lock(mutex);
      connections.emplace_back([this, fd] { serve(fd); });
    }
  }

  void serve(int fd) {
    std::string head;
    char buffer[4096];
    // The head may come in several reads, so the blank line is looked for in everything received
    // so far.
    while (!stop.stopped() && head.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const auto n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      head.append(buffer, static_cast<std::size_t>(n));
    }
    if (!reply.empty()) {
      // Without MSG_NOSIGNAL, a client that has already gone would raise SIGPIPE, which by default
      // ends the whole test program.
      const auto sent = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      (void)sent;
    }
    stop.waitForever();
    ::close(fd);
  }
};

LoopbackSocketServer::LoopbackSocketServer(std::string reply) : impl_(std::make_unique<Impl>()) {
  impl_->reply = std::move(reply);
  impl_->listenFd = listenOnLoopback(64);
  impl_->port = boundPort(impl_->listenFd);
  impl_->acceptor = std::thread([impl = impl_.get()] { impl->acceptLoop(); });
}

LoopbackSocketServer::~LoopbackSocketServer() {
  impl_->stop.stop();
  // The acceptor must end first: until then it may still add to `connections`, which the next line
  // walks without the mutex.
  impl_->acceptor.join();
  for (auto& t : impl_->connections) t.join();
  ::close(impl_->listenFd);
}

int LoopbackSocketServer::port() const { return impl_->port; }

std::string LoopbackSocketServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::size_t LoopbackSocketServer::connectionCount() const { return impl_->accepted.load(); }

}  // namespace platform::test
