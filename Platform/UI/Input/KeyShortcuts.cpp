#include <Platform/UI/Input/KeyShortcuts.h>

#include <Platform/Core/RunLoop.h>

#include <algorithm>

namespace platform::ui {

KeyShortcuts& KeyShortcuts::shared() {
  // Never destroyed: a registration cancelled while the process's statics go still finds it.
  static KeyShortcuts* const instance = new KeyShortcuts();
  return *instance;
}

void KeyShortcuts::resetShared() { shared().entries_.clear(); }

AnyCancellable KeyShortcuts::add(KeyChord chord, Handler handler) {
  assertOnMainLoop();
  if (!handler) return {};
  const std::uint64_t id = nextId_++;
  entries_.push_back({id, chord, std::move(handler)});
  return AnyCancellable([this, id] { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); });
}

bool KeyShortcuts::press(KeyChord chord) {
  assertOnMainLoop();
  // A copy: a handler may register or cancel shortcuts (a sheet it closes goes with its own).
  std::vector<std::pair<std::uint64_t, Handler>> matching;
  for (const auto& e : entries_)
    if (e.chord == chord) matching.emplace_back(e.id, e.handler);
  for (auto it = matching.rbegin(); it != matching.rend(); ++it) {
    // One cancelled by an earlier handler of this press no longer answers.
    const bool live = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == it->first; });
    if (live && it->second()) return true;
  }
  return false;
}

}  // namespace platform::ui
