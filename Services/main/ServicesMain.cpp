// dotwell-services: runs the local services on loopback until SIGINT or SIGTERM.
//
//   dotwell-services [--port N] [--content DIR] [--state DIR]
//
// Prints "dotwell-services listening on http://127.0.0.1:<port>" once it accepts connections,
// so a script can wait for that line. Bad options print the usage and exit with 2.
#include <Services/ServicesServer.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: dotwell-services [--port N] [--content DIR] [--state DIR]\n"
    "  --port N       port on 127.0.0.1 (0, the default, picks a free one)\n"
    "  --content DIR  folder served read-only under /content/ (default: the app's sample content)\n"
    "  --state DIR    folder for the services' records (default: under the app container)\n";

std::optional<std::uint16_t> parsePort(std::string_view text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// nullopt after printing why, when the arguments are not usable.
std::optional<dotwell::services::ServicesOptions> parseOptions(int argc, char** argv, bool& help) {
  dotwell::services::ServicesOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return options;
    }
    if (arg != "--port" && arg != "--content" && arg != "--state") {
      std::cerr << "dotwell-services: unknown option " << arg << "\n";
      return std::nullopt;
    }
    if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
      std::cerr << "dotwell-services: " << arg << " needs a value\n";
      return std::nullopt;
    }
    const std::string_view value = argv[++i];
    if (arg == "--port") {
      auto port = parsePort(value);
      if (!port) {
        std::cerr << "dotwell-services: not a port: " << value << "\n";
        return std::nullopt;
      }
      options.port = *port;
    } else if (arg == "--content") {
      options.contentDir = value;
    } else {
      options.stateDir = value;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // Workers start as connections need them, and each thread may take a malloc arena of its own
  // that keeps what it freed: a large body (a 4 MiB project) handled on worker after worker then
  // grew the process by its size each time. A fixed threshold gives such buffers back to the
  // system when they are freed (glibc otherwise raises it past them), and a few arenas stay warm.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 4);

  bool help = false;
  auto options = parseOptions(argc, argv, help);
  if (help) {
    std::cout << kUsage;
    return 0;
  }
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }

  // Blocked before any thread starts, so every thread inherits the mask and the signals wait
  // for sigwait below instead of interrupting a worker.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    dotwell::services::ServicesServer server(std::move(*options));
    server.start();
    std::cout << "dotwell-services listening on " << server.baseUrl() << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
  } catch (const std::exception& e) {
    std::cerr << "dotwell-services: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
