/*
 * Sends each read and write to the matching backend function when that one is set, and to memory_
 * otherwise; text written through a backend does not reach memory_, so dropping the backend brings
 * back what was there before.
 */
#include <Platform/System/Pasteboard.h>

#include <Platform/Core/RunLoop.h>

namespace platform::system {

Pasteboard& Pasteboard::general() {
  static Pasteboard pasteboard;
  return pasteboard;
}

std::optional<std::string> Pasteboard::string() const {
  assertOnMainLoop();
  if (backend_.read) return backend_.read();
  return memory_;
}

void Pasteboard::setString(std::string text) {
  assertOnMainLoop();
  if (backend_.write) return backend_.write(text);
  memory_ = std::move(text);
}

void Pasteboard::setBackend(Backend backend) { backend_ = std::move(backend); }

void Pasteboard::reset() {
  backend_ = {};
  memory_.reset();
}

}  // namespace platform::system
