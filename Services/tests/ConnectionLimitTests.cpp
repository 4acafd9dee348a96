// Slow, greedy and malformed clients against the services' front end: bodies are counted as they
// arrive, silent and trickling connections are cut off, and the rest keep being served.
#include "ServicesFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::services::test {
namespace {

using namespace std::chrono_literals;

// A raw loopback connection that sends what the test says, when it says.
class RawConnection {
 public:
  explicit RawConnection(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // A guard against a server that never answers: the test fails instead of hanging.
    timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  bool send(std::string_view bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }

  /// Everything the server sends until it closes the connection (or the guard runs out).
  std::string readUntilClosed() {
    std::string all;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return all;
      all.append(buffer, static_cast<std::size_t>(n));
    }
  }

  /// Reads a few KiB every 100 ms until the server closes the connection (or `guard` passes);
  /// returns how many bytes came.
  std::size_t readSlowly(std::chrono::milliseconds guard) {
    std::size_t total = 0;
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + guard;
    while (std::chrono::steady_clock::now() < until) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return total;
  }

  static int statusOf(const std::string& answer) {
    return answer.size() > 12 && answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
  }

 private:
  int fd_;
  bool connected_ = false;
};

class ConnectionLimitTest : public ServicesFixture {
 protected:
  void restart(ServicesOptions options) {
    server().stop();
    startServer(std::move(options));
  }
};

TEST_F(ConnectionLimitTest, AnOversizedBodyIsRefusedBeforeItsRestIsSent) {
  ServicesOptions options;
  options.maxBodyBytes = 64;
  restart(options);

  struct Case {
    const char* name;
    std::string head;
    std::string sentBody;  // the request is left unfinished after this
  };
  const std::string chunk = "41\r\n" + std::string(65, 'x') + "\r\n";
  const Case cases[] = {
      {"one chunk past the limit",
       "POST /abtest/v1 HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
       chunk},
      {"small chunks adding up past it",
       "PUT /murra-storage/a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
       "20\r\n" + std::string(32, 'y') + "\r\n20\r\n" + std::string(32, 'y') + "\r\n1\r\nz\r\n"},
      {"a declared length past the limit", "POST /health HTTP/1.1\r\nHost: x\r\nContent-Length: 419430400\r\n\r\n",
       std::string(10, 'x')},
  };
  for (const Case& c : cases) {
    RawConnection connection(server().port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(c.head + c.sentBody)) << c.name;
    // The terminating chunk (or the rest of the declared length) is never sent: the answer has
    // to come without it.
    const std::string answer = connection.readUntilClosed();
    EXPECT_EQ(RawConnection::statusOf(answer), 413) << c.name << ": " << answer;
    EXPECT_THAT(answer, ::testing::HasSubstr("64 bytes")) << c.name;
  }
}

TEST_F(ConnectionLimitTest, MalformedRequestsGetTheDocumentedStatus) {
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const std::string abtest = "POST /abtest/v1 HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
  const auto post = [](std::string_view path, const std::string& body) {
    return "POST " + std::string(path) +
           " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  const Case cases[] = {
      {"two different lengths", abtest + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
      {"invalid UTF-8 in a JSON string",
       post("/attribution/token",
            "{\"token\":\"a\xff\",\"device_type\":\"ios\",\"app_key\":\"k\",\"installation_id\":\"i\"}"),
       400},
      {"invalid UTF-8 in a sign-in body",
       post("/account/anonymous/register", "{\"app_key\":\"k\xc3\",\"device_type\":\"ios\",\"installation_id\":\"i\"}"),
       400},
      {"a line feed in a raw-file id", "GET /raw_files/a%0ab HTTP/1.1\r\nHost: x\r\n\r\n", 400},
      {"a carriage return in a raw-file id", "GET /raw_files/a%0db HTTP/1.1\r\nHost: x\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    const HttpReply reply = client().sendRaw(c.request);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
    if (reply.status >= 400) {
      EXPECT_TRUE(nlohmann::json::accept(reply.body)) << c.name << ": " << reply.body;
    }
  }
}

TEST_F(ConnectionLimitTest, SilentAndTricklingClientsAreCutOffWhileOthersAreServed) {
  ServicesOptions options;
  options.silence = 300ms;
  options.requestDeadline = 600ms;
  restart(options);

  // More slow connections than the old worker pool had threads.
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 16; ++i) {
    silent.push_back(std::make_unique<RawConnection>(server().port()));
    ASSERT_TRUE(silent.back()->connected());
    silent.back()->send("GET /hea");
  }
  EXPECT_EQ(client().get("/health").status, 200);

  // Each silent connection is closed by the server without an answer.
  for (auto& connection : silent) EXPECT_EQ(connection->readUntilClosed(), "");

  // A client that keeps sending one byte at a time never goes silent, but the request deadline
  // still ends it long before its headers could be complete.
  RawConnection trickle(server().port());
  ASSERT_TRUE(trickle.connected());
  const std::string request = "GET /health HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
  std::size_t sent = 0;
  while (sent < request.size() && trickle.send(request.substr(sent, 1))) {
    ++sent;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_LT(sent, request.size()) << "the server kept reading a trickled request";
}

TEST_F(ConnectionLimitTest, ConnectionsBeyondTheBoundsAreAnswered503AtOnceWithoutAReset) {
  ServicesOptions options;
  options.workers = 4;
  options.connectionsPerAddress = 2;
  restart(options);

  RawConnection first(server().port());
  RawConnection second(server().port());
  ASSERT_TRUE(first.connected() && second.connected());
  first.send("GET /hea");
  second.send("GET /hea");
  // The listener takes connections in the order they came, so these two hold the address's places.
  RawConnection probe(server().port());
  const std::string refused = probe.readUntilClosed();
  EXPECT_EQ(RawConnection::statusOf(refused), 503) << refused;

  // Connections that send their whole request before they are refused read their 503 too:
  // closed at once, the unread request would turn the close into a reset that destroys it.
  std::vector<std::unique_ptr<RawConnection>> over;
  for (int i = 0; i < 40; ++i) {
    over.push_back(std::make_unique<RawConnection>(server().port()));
    over.back()->send("GET /health HTTP/1.1\r\nHost: x\r\nX-Padding: " + std::string(2000, 'p') + "\r\n\r\n");
  }
  int answered = 0;
  for (auto& connection : over) answered += RawConnection::statusOf(connection->readUntilClosed()) == 503;
  EXPECT_EQ(answered, 40);

  first.send("lth HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(RawConnection::statusOf(first.readUntilClosed()), 200);
  EXPECT_EQ(client().get("/health").status, 200) << "a freed place is used again";
}

TEST_F(ConnectionLimitTest, ASlowReaderIsDroppedWhileOthersAreServed) {
  ServicesOptions options;
  options.silence = 300ms;
  options.minWriteBytesPerSecond = 4 * 1024 * 1024;
  restart(options);
  const std::size_t size = 16 * 1024 * 1024 - 1024;
  writeFile(contentDir() / "big.bin", std::string(size, 'b'));
  RawConnection reader(server().port());
  ASSERT_TRUE(reader.connected());
  reader.send("GET /content/big.bin HTTP/1.1\r\nHost: x\r\n\r\n");
  std::thread others([&] {
    for (int i = 0; i < 10; ++i) EXPECT_EQ(client().get("/health").status, 200);
  });
  // About 40 KiB a second: far below the rate, so the server gives up on it.
  const auto start = std::chrono::steady_clock::now();
  const std::size_t got = reader.readSlowly(30s);
  others.join();
  EXPECT_LT(got, size) << "the slow reader was served to the end";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "the slow reader was not dropped";
}

}  // namespace
}  // namespace dotwell::services::test
