#pragma once
// The start-up's steps as log lines, one as each step ends, in the order they end:
// "[Launch] step=<name> ms=<since the process entered main>". Where a slow launch spends its
// time shows in the app's own log, and the launch benchmark reads the same lines; the last is
// "catalog-first-frame", the first frame of the catalog with its tiles drawn.
//
// Any thread (the steps end on the main loop).
#include <string_view>

namespace dotwell {

/// The first line a launch logs, the origin of every later line's milliseconds.
inline constexpr std::string_view kLaunchStepMain = "main";
/// The last: the catalog shown with the previews of its tiles drawn.
inline constexpr std::string_view kLaunchStepCatalogFirstFrame = "catalog-first-frame";

/// Logs that `step` ended now. The first call (`kLaunchStepMain`, at the top of main) sets the
/// origin.
void markLaunchStep(std::string_view step);

}  // namespace dotwell
