#include <Platform/Core/Log.h>
#include <Platform/Core/LogExcerpt.h>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {
namespace {

LogLevel initialLevel() {
  const char* env = std::getenv("DOTWELL_LOG");
  if (env == nullptr) return LogLevel::Info;
  const std::string_view v(env);
  if (v == "debug") return LogLevel::Debug;
  if (v == "warning") return LogLevel::Warning;
  if (v == "error") return LogLevel::Error;
  if (v == "off") return LogLevel::Off;
  return LogLevel::Info;
}

std::atomic<LogLevel>& levelSlot() {
  static std::atomic<LogLevel> level{initialLevel()};
  return level;
}

struct SinkState {
  std::mutex mutex;
  LogSink sink;
  std::shared_ptr<spdlog::logger> stderrLogger;
};

SinkState& sinkState() {
  // Lives for the whole process: a pool thread may still log while the exit handlers run (a
  // request retrying as a test program or the app quits), after a static would have gone.
  static SinkState* const state = new SinkState;
  return *state;
}

spdlog::level::level_enum toSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return spdlog::level::debug;
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Notice:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
    case LogLevel::Fault:
      return spdlog::level::critical;
    case LogLevel::Off:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

// The length of the well-formed UTF-8 sequence at `text[i]` (an ASCII byte counts 1), or 0.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return length;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void appendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
  }
}

/// `message` as one line of text: bytes a terminal or a log reader would take as commands or
/// line ends, and bytes that are not UTF-8, are written as escapes.
std::string escapedForLog(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size();) {
    const std::size_t length = utf8SequenceAt(message, i);
    const auto c = static_cast<unsigned char>(message[i]);
    if (length == 0 || (length == 1 && isControl(c))) {
      appendEscaped(out, c);
      ++i;
      continue;
    }
    out.append(message.substr(i, length));
    i += length;
  }
  return out;
}

bool needsEscape(std::string_view message) {
  for (const char ch : message) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || isControl(c)) return true;
  }
  return false;
}

}  // namespace

std::string logExcerpt(std::string_view bytes, std::size_t maxBytes) {
  // Cut before escaping, at a whole UTF-8 sequence, so the excerpt never ends in half a character.
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t length = std::max<std::size_t>(1, utf8SequenceAt(bytes, end));
    if (end + length > maxBytes) break;
    end += length;
  }
  std::string out = escapedForLog(bytes.substr(0, end));
  if (end < bytes.size()) out += "...";
  return out;
}

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Notice:
      return "notice";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Fault:
      return "fault";
    case LogLevel::Off:
      return "off";
  }
  return "info";
}

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

bool Logger::isEnabled(LogLevel level) {
  return level != LogLevel::Off && level >= levelSlot().load(std::memory_order_relaxed);
}

void Logger::log(LogLevel level, std::string_view message) const {
  if (!isEnabled(level)) return;
  // A line may quote what a file or a server held: it must stay one line of readable text.
  std::string escaped;
  if (needsEscape(message)) {
    escaped = escapedForLog(message);
    message = escaped;
  }
  auto& state = sinkState();
  std::lock_guard lock(state.mutex);
  if (state.sink) {
    state.sink(LogRecord{level, subsystem_, category_, std::string(message)});
    return;
  }
  if (!state.stderrLogger) {
    // Not registered by name: the community library carries its own copy of this layer, and
    // the two would otherwise meet in spdlog's one registry and refuse the second "dotwell".
    state.stderrLogger = std::make_shared<spdlog::logger>("dotwell",
                                                          std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    state.stderrLogger->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
    state.stderrLogger->set_level(spdlog::level::trace);
  }
  state.stderrLogger->log(toSpd(level), "[{}:{}] {}", subsystem_, category_, message);
}

void setLogLevel(LogLevel level) { levelSlot().store(level); }
LogLevel logLevel() { return levelSlot().load(); }

void setLogSink(LogSink sink) {
  auto& state = sinkState();
  std::lock_guard lock(state.mutex);
  state.sink = std::move(sink);
}

}  // namespace platform
