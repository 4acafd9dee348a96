/*
 * Runs a loopback HTTP server whose requests are answered by a scripted answer when one is
 * waiting, and by the router otherwise. The constructor settles the folders, opens the state store
 * and lets the built-in modules register their routes; start() then binds the port and runs the
 * accept loop on a listener thread. Handlers run on worker threads and share the router, the
 * script book and the state store through Impl. stop() opens the gate for held requests before it
 * waits for the workers, and the destructor calls it too.
 */
#include <Services/ServicesServer.h>

#include <Services/ServicesLog.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/Container.h>

#include <Services/BuiltInModules.h>
#include <Services/Mailbox.h>
#include <Services/Router.h>
#include <Services/ServiceModule.h>
#include <Services/StateStore.h>

#include <Services/GuardedHttpServer.h>

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace dotwell::services {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// A path comes from the client: control bytes would let it forge log lines, bytes outside ASCII
// could be taken for other characters by whatever reads the log, and its length is the client's
// choice.
std::string printablePath(std::string_view path) {
  constexpr std::size_t kMaxLogged = 256;
  std::string out;
  // A path of 300 bytes is logged as its first 256 followed by three dots; a tab or a byte of a
  // UTF-8 sequence shows as a question mark.
  for (char c : path.substr(0, kMaxLogged)) {
    const auto byte = static_cast<unsigned char>(c);
    out += (byte < 0x20 || byte >= 0x7f) ? '?' : c;
  }
  if (path.size() > kMaxLogged) out += "...";
  return out;
}

Request toRequest(const httplib::Request& from) {
  Request request;
  request.method = from.method;
  request.path = from.path;
  request.body = from.body;
  request.remoteAddress = from.remote_addr;
  request.headers.reserve(from.headers.size());
  // httplib keeps headers and parameters in multimaps, so a name sent twice gives two entries here
  // rather than one overwriting the other.
  for (const auto& [name, value] : from.headers) request.headers.emplace_back(name, value);
  for (const auto& [name, value] : from.params) request.query.emplace_back(name, value);
  return request;
}

void apply(const Response& from, httplib::Response& to) {
  to.status = from.status;
  for (const auto& [name, value] : from.headers) to.set_header(name, value);
  to.set_content(from.body, from.contentType);
}

// Normalizes by text alone, so links in the path are not resolved. When the current folder cannot
// be determined the path comes back as it was given.
fs::path absolutePath(const fs::path& path) {
  std::error_code ec;
  fs::path result = fs::absolute(path, ec);
  return ec ? path : result.lexically_normal();
}

}  // namespace

// Members are destroyed in reverse order, and the order here counts: the HTTP server goes before
// the scripts, router and modules its handler uses, and the modules go before the state store
// their context refers to.
struct ServicesServer::Impl {
  ServicesOptions options;
  std::unique_ptr<StateStore> state;
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
  std::vector<std::unique_ptr<ServiceModule>> modules;
  Router router;
  ScriptBook scripts;
  std::unique_ptr<GuardedHttpServer> http;
  std::thread listener;
  // Atomic because port() may be asked from other threads while start() stores it. The two flags
  // below are plain, so start(), stop() and isRunning() belong to the owning thread.
  std::atomic<std::uint16_t> port{0};
  bool started = false;
  bool stopped = false;

  void answer(const httplib::Request& from, httplib::Response& to) {
    // take() has already used up one time of the script when the request is held, so requests
    // arriving meanwhile get the next answer in the queue. The scripts' lock is not held while the
    // answer is built.
    if (auto scripted = scripts.take(from.method, from.path)) {
      if (scripted->stall) scripts.holdUntilReleased();
      apply(Response::bytes(scripted->body, scripted->contentType, scripted->status), to);
      return;
    }
    Request request = toRequest(from);
    apply(router.dispatch(request), to);
  }
};

ServicesServer::ServicesServer(ServicesOptions options) : impl_(std::make_unique<Impl>()) {
  if (options.contentDir.empty()) options.contentDir = defaultContentDir();
  if (options.stateDir.empty()) options.stateDir = defaultStateDir();
  options.contentDir = absolutePath(options.contentDir);
  options.stateDir = absolutePath(options.stateDir);
  std::error_code ec;
  // The content folder has to exist beforehand, while the state folder is created by the store.
  // Checking it first means a wrong content path leaves no new state folder behind.
  if (!fs::is_directory(options.contentDir, ec)) {
    throw ServicesError("content folder not found: " + options.contentDir.string());
  }
  try {
    impl_->state = std::make_unique<StateStore>(options.stateDir);
  } catch (const StateError& e) {
    throw ServicesError(e.what());
  }
  // The options move into Impl before the modules are built, since the context takes its content
  // folder from there. The context also refers to the state store, which therefore has to exist by
  // now.
  impl_->options = std::move(options);
  for (auto& module : makeBuiltInModules(ServiceContext{*impl_->state, impl_->options.contentDir, impl_->mailbox})) {
    addModule(std::move(module));
  }
}

ServicesServer::~ServicesServer() { stop(); }

fs::path ServicesServer::defaultContentDir() { return platform::Bundle::main().resourcePath() / "content"; }

fs::path ServicesServer::defaultStateDir() {
  return platform::Container::shared().applicationSupport() / "LocalServices";
}

void ServicesServer::addModule(std::unique_ptr<ServiceModule> module) {
  if (impl_->started) throw std::logic_error("modules are added before the server starts");
  module->registerRoutes(impl_->router);
  impl_->modules.push_back(std::move(module));
}

void ServicesServer::start() {
  Impl& impl = *impl_;
  if (impl.started) throw std::logic_error("ServicesServer::start called twice");
  // Set before the bind can fail, so a server whose port could not be bound refuses a second
  // start() as well.
  impl.started = true;

  // One request per connection: an idle keep-alive connection would hold its worker, and so
  // stop(), until the client let go of it. On loopback a new connection costs next to nothing.
  impl.http = std::make_unique<GuardedHttpServer>(
      ConnectionLimits{.silence = impl.options.silence,
                       .requestDeadline = impl.options.requestDeadline,
                       .workers = impl.options.workers,
                       .perAddress = impl.options.connectionsPerAddress,
                       .maxBodyBytes = impl.options.maxBodyBytes,
                       .minWriteBytesPerSecond = impl.options.minWriteBytesPerSecond});
  // One catch-all per method: routing, path parameters and 404/405 are the Router's.
  impl.http->route([&impl](const httplib::Request& req, httplib::Response& res) { impl.answer(req, res); });
  const std::size_t maxBody = impl.options.maxBodyBytes;
  // Answers httplib makes itself (413, malformed requests) get the same JSON error body.
  const httplib::Server::HandlerWithResponse errorHandler = [maxBody](const httplib::Request&, httplib::Response& res) {
    // Errors made by the router or by a script already carry a body and are passed on untouched; a
    // body is built here just for the empty ones.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const std::string message = res.status == 413
                                    ? "request body larger than " + std::to_string(maxBody) + " bytes"
                                    : "the request could not be served (HTTP " + std::to_string(res.status) + ")";
    apply(Response::error(res.status, message), res);
    return httplib::Server::HandlerResponse::Handled;
  };
  impl.http->set_error_handler(errorHandler);
  // Method, path and status only: bodies and headers (Authorization) never reach the log.
  impl.http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    servicesLog().info("{} {} {}", printablePath(req.method), printablePath(req.path), res.status);
  });

  const int port = impl.http->bindLoopback(impl.options.port);
  if (port <= 0) {
    throw ServicesError("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(impl.options.port));
  }
  // Stored before the log line below, because baseUrl() reads it. With the option at 0 this is the
  // port the system picked.
  impl.port = static_cast<std::uint16_t>(port);
  // The socket listens from bindLoopback() on: connections made before the thread runs wait in
  // the backlog.
  impl.listener = std::thread([&impl] { impl.http->acceptUntilStopped(); });
  servicesLog().info("serving {} (content {}, state {})", baseUrl(), impl.options.contentDir.string(),
                     impl.options.stateDir.string());
}

void ServicesServer::stop() {
  Impl& impl = *impl_;
  if (!impl.started || impl.stopped) return;
  impl.stopped = true;
  // Held requests must finish first: stopping waits for every worker.
  impl.scripts.close();
  // stopAccepting() makes the accept loop return, so the join has to come after it. The handler
  // uses Impl, which must outlive the listener thread and its workers.
  impl.http->stopAccepting();
  if (impl.listener.joinable()) impl.listener.join();
}

bool ServicesServer::isRunning() const { return impl_->started && !impl_->stopped; }

std::uint16_t ServicesServer::port() const { return impl_->port.load(); }

std::string ServicesServer::baseUrl() const {
  return "http://" + std::string(kLoopback) + ":" + std::to_string(port());
}

const fs::path& ServicesServer::contentDir() const { return impl_->options.contentDir; }

const fs::path& ServicesServer::stateDir() const { return impl_->options.stateDir; }

StateStore& ServicesServer::state() { return *impl_->state; }

Mailbox& ServicesServer::mailbox() { return *impl_->mailbox; }

std::vector<std::string> ServicesServer::routes() const { return impl_->router.routes(); }

void ServicesServer::script(std::string_view method, std::string_view path, ScriptedAnswer answer) {
  impl_->scripts.add(method, path, std::move(answer));
}

void ServicesServer::clearScripts() { impl_->scripts.clear(); }

void ServicesServer::releaseStalled() { impl_->scripts.releaseStalled(); }

bool ServicesServer::waitForStalled(std::size_t count, std::chrono::milliseconds timeout) {
  return impl_->scripts.waitForStalled(count, timeout);
}

}  // namespace dotwell::services
