#include <Platform/Web/ScriptMessage.h>

#include <atomic>
#include <charconv>

namespace platform::web {

std::optional<SecurityOrigin> SecurityOrigin::of(const net::URL& url) {
  if (!url.isHTTP() || url.host().empty()) return std::nullopt;
  return SecurityOrigin{url.scheme(), url.host(), url.effectivePort()};
}

std::optional<SecurityOrigin> SecurityOrigin::of(std::string_view url) {
  const auto parsed = net::URL::parse(url);
  if (!parsed) return std::nullopt;
  return of(*parsed);
}

std::string SecurityOrigin::toString() const { return scheme + "://" + host + ":" + std::to_string(port); }

bool SecurityOrigin::isLoopback() const {
  if (scheme != "http") return false;
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  // 127.0.0.0/8, written as four decimal parts.
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  const char* p = host.data();
  const char* end = host.data() + host.size();
  while (p < end) {
    unsigned value = 0;
    const auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || next == p || value > 255) return false;
    ++parts;
    p = next;
    if (p == end) break;
    if (*p != '.') return false;
    ++p;
    if (p == end) return false;
  }
  return parts == 4;
}

std::optional<nlohmann::json> parseScriptMessageBody(std::string_view json, const ScriptMessageLimits& limits) {
  if (json.size() > limits.maxBodyBytes) return std::nullopt;
  bool tooDeep = false;
  const nlohmann::json::parser_callback_t checkDepth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (static_cast<std::size_t>(depth) > limits.maxDepth) tooDeep = true;
    return !tooDeep;
  };
  auto parsed = nlohmann::json::parse(json, checkDepth, /*allow_exceptions=*/false);
  if (tooDeep || parsed.is_discarded()) return std::nullopt;
  return parsed;
}

struct ScriptReply::State {
  explicit State(Sink s) : sink(std::move(s)) {}
  ~State() {
    if (!sent.exchange(true) && sink) sink(std::nullopt, std::string(kScriptReplyDroppedText));
  }
  Sink sink;
  std::atomic<bool> sent{false};
};

ScriptReply::ScriptReply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

void ScriptReply::resolve(std::optional<nlohmann::json> result) const {
  if (state_->sent.exchange(true)) return;
  if (state_->sink) state_->sink(std::move(result), std::nullopt);
}

void ScriptReply::reject(std::string error) const {
  if (state_->sent.exchange(true)) return;
  if (state_->sink) state_->sink(std::nullopt, std::move(error));
}

bool ScriptReply::isSent() const { return state_->sent.load(); }

}  // namespace platform::web
