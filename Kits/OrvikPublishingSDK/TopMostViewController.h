#pragma once
// The controller on top of everything the key window shows: the key window's root controller,
// followed through its chain of presented controllers to the end. Where the SDK presents its own
// screens (the build-validation report, for one).
namespace platform::ui {
class ViewController;
}

namespace orvik {

/// Null when there is no key window, or it has no root controller. Main run loop only.
platform::ui::ViewController* topMostViewController();

}  // namespace orvik
