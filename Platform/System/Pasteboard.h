#pragma once
// The general pasteboard: one text that the app copies to and reads from. Without a desktop
// window it lives in memory for the process; a window host that can reach the desktop's
// clipboard installs that as the pasteboard's backend while its window is open.
//
// Lives on the main run loop.
#include <functional>
#include <optional>
#include <string>

namespace platform::system {

class Pasteboard {
 public:
  /// Where the text goes and comes from (the desktop's clipboard in a window host).
  struct Backend {
    std::function<std::optional<std::string>()> read;
    std::function<void(const std::string&)> write;
  };

  static Pasteboard& general();

  /// The text on the pasteboard, none when it holds none.
  std::optional<std::string> string() const;
  void setString(std::string text);

  /// Installs a backend (an empty one goes back to memory, keeping nothing of the old one).
  void setBackend(Backend backend);
  /// Memory again, emptied (tests).
  void reset();

 private:
  Backend backend_;
  std::optional<std::string> memory_;
};

}  // namespace platform::system
