#pragma once
// What the host of a server-driven screen hands the presenter, and the presenter's one entry,
// `DynamicScreenWireframe::createModule`: the user status, tracking request, network access and
// event sink the runtime answers for, the host parameters and dependencies of a screen, and the
// module made for one placement.
//
// The presenter itself has not landed: until it does, `createModule` is served by a stand-in that
// acts as a presenter with no page to show. It shows its loader, runs the extra loading steps
// (so a launch sequence given as one still runs), and then ends the screen at once, reporting
// that no page container was displayed. The presenter replaces it through `setModuleFactory`.
//
// Main run loop: modules are made and end there.
#include <DynamicScreen/AdditionalDynamicScreenLoadingStep.h>
#include <DynamicScreen/DistantAssetProvider.h>
#include <DynamicScreen/DynamicScreenHost.h>
#include <DynamicScreen/DynamicScreenLoader.h>

#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace orvik {

/// Called once when a screen ends: its controller, whether a page container was displayed, and
/// whether the dismissal should be animated.
using DynamicScreenEndCallback =
    std::function<void(std::shared_ptr<platform::ui::ViewController> screen, bool didDisplay, bool animated)>;

/// Everything `createModule` takes, in its order.
struct DynamicScreenModuleRequest {
  std::string placementKey{};
  /// Never null.
  std::shared_ptr<DynamicScreenLoader> loader{};
  bool showHomeIndicator = true;
  bool allowDismiss = false;
  DynamicScreenHostParameters hostParameters{};
  DynamicScreenDependencies dependencies{};
  std::vector<std::shared_ptr<AdditionalDynamicScreenLoadingStep>> additionalLoadingSteps{};
  DynamicScreenEndCallback dismissHandler{};
};

class DynamicScreenWireframe {
 public:
  using ModuleFactory = std::function<std::shared_ptr<platform::ui::ViewController>(DynamicScreenModuleRequest)>;

  /// The screen's view controller, not presented. Main run loop.
  static std::shared_ptr<platform::ui::ViewController> createModule(DynamicScreenModuleRequest request);

  /// Installs the presenter (none: back to the stand-in). Main run loop, before screens are made.
  static void setModuleFactory(ModuleFactory factory);
};

/// The presenter's default loader: a plain controller that shows nothing of its own.
std::shared_ptr<DynamicScreenLoader> makeDynamicScreenDefaultLoader();

}  // namespace orvik
