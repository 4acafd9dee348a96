#pragma once
// What a page's script posts to a named message handler of its web view, and the one reply it
// gets back. The page's `postMessage` returns a promise; the reply resolves it with a JSON
// result (or no value) or rejects it with an Error carrying a text.
//
// Only the main frame has the handlers, so every message comes from the main frame; it carries
// the URL of the document that was in that frame when it posted, and that document's origin.
// Bodies are bounded before they are parsed (size and nesting depth); a body over a bound never
// reaches a handler and is rejected.
#include <Platform/Net/URL.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::web {

/// Scheme, lower-cased host and effective port: two documents may talk to each other's
/// handlers only when all three are equal.
struct SecurityOrigin {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;

  /// The origin of an http or https URL; none for other schemes (their documents have opaque
  /// origins, equal to nothing).
  static std::optional<SecurityOrigin> of(const net::URL& url);
  static std::optional<SecurityOrigin> of(std::string_view url);
  std::string toString() const;
  /// True for http on a loopback host (127.0.0.0/8, ::1, "localhost").
  bool isLoopback() const;
  friend bool operator==(const SecurityOrigin&, const SecurityOrigin&) = default;
};

struct ScriptMessage {
  std::string name;
  nlohmann::json body;
  bool isMainFrame = true;
  std::string frameURL;
  std::optional<SecurityOrigin> frameOrigin;
};

/// The bounds a message body must stay within before it is parsed.
struct ScriptMessageLimits {
  std::size_t maxBodyBytes = 1024 * 1024;
  std::size_t maxDepth = 32;
};

/// Parses a posted body within the limits; none when it is too large, too deep or not JSON.
std::optional<nlohmann::json> parseScriptMessageBody(std::string_view json, const ScriptMessageLimits& limits = {});

/// The one reply to a message. Copies share the reply; the first `resolve` or `reject` is sent,
/// later ones are ignored. Callable from any thread (the reply itself is sent on the main run
/// loop). When the last copy goes away with nothing sent, the message is rejected with
/// `kScriptReplyDroppedText`, so a page never waits for ever on a reply nobody will send.
class ScriptReply {
 public:
  using Sink = std::function<void(std::optional<nlohmann::json> result, std::optional<std::string> error)>;
  static constexpr std::string_view kScriptReplyDroppedText = "The message was dropped without a reply";

  explicit ScriptReply(Sink sink);
  /// Resolves the promise; `std::nullopt` resolves it with no value.
  void resolve(std::optional<nlohmann::json> result = std::nullopt) const;
  void reject(std::string error) const;
  bool isSent() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

/// A named handler of a web view's messages. Called on the main run loop, once per message.
class ScriptMessageHandler {
 public:
  virtual ~ScriptMessageHandler() = default;
  virtual void didReceiveScriptMessage(const ScriptMessage& message, ScriptReply reply) = 0;
};

}  // namespace platform::web
