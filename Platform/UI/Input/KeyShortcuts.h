#pragma once
// The keys a desktop's person presses besides typing: editing keys for what holds the focus, and
// shortcuts (a key with or without modifiers) that screens and presentations register while they
// show, such as an editor's undo on control-Z or Escape closing a sheet.
//
// The hosts hand every such key to `KeyboardInjector::pressKey`: the focused text input takes its
// editing keys first; what it leaves goes to `KeyShortcuts::shared()`, where the latest
// registration of the chord that acts wins (a sheet shown over a screen answers Escape before
// the screen does). A registration lasts as long as its cancellable.
//
// Lives on the main run loop.
#include <Platform/Core/Cancellable.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::ui {

enum class Key { Letter, Backspace, Return, Left, Right, Home, End, Escape };

/// Modifier bits of a chord.
enum : unsigned { kNoModifier = 0, kControlModifier = 1, kShiftModifier = 2 };

struct KeyChord {
  Key key = Key::Letter;
  /// Lower-case 'a' to 'z' for `Key::Letter`, else 0.
  char letter = 0;
  unsigned modifiers = kNoModifier;

  static KeyChord of(Key key, unsigned modifiers = kNoModifier) { return {key, 0, modifiers}; }
  /// Control and a letter, with more modifiers when given (control-shift-Z).
  static KeyChord control(char letter, unsigned more = kNoModifier) {
    return {Key::Letter, letter, kControlModifier | more};
  }
  friend bool operator==(const KeyChord&, const KeyChord&) = default;
};

class KeyShortcuts {
 public:
  /// Answers whether it acted; one that did not leaves the key to earlier registrations.
  using Handler = std::function<bool()>;

  static KeyShortcuts& shared();
  /// Forgets every registration (tests).
  static void resetShared();

  [[nodiscard]] AnyCancellable add(KeyChord chord, Handler handler);
  /// Runs the handlers of the chord, the latest first, until one acts; false when none did.
  bool press(KeyChord chord);

 private:
  struct Entry {
    std::uint64_t id;
    KeyChord chord;
    Handler handler;
  };
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace platform::ui
