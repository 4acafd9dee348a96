#pragma once
// The mediation SDK's debugger: a page over everything else that names the SDK's state (whether
// it is initialised) and lists the ad units the app has created so far, each with its format
// label, in the order of their ids. Its "Close" button takes it down again. Shown through
// `MediationSdk::showMediationDebugger`; one page at a time (a second request while one is shown
// leaves that one).
//
// Main run loop.
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class Window;
}

namespace platform::vendors::mediation {

class MediationDebuggerPage : public std::enable_shared_from_this<MediationDebuggerPage> {
 public:
  /// `lines` are the ad units' rows, as shown.
  explicit MediationDebuggerPage(bool initialized, std::vector<std::string> lines);
  ~MediationDebuggerPage();

  void show();
  /// What the close button does.
  void close();
  bool isShown() const { return window_ && !closed_; }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::shared_ptr<platform::ui::Window>& window() const { return window_; }

 private:
  bool initialized_;
  std::vector<std::string> lines_;
  std::shared_ptr<platform::ui::Window> window_;
  bool closed_ = false;
};

}  // namespace platform::vendors::mediation
