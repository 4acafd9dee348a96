#pragma once
// The hidden admin entry in the app: on every appearance of the root view the installation runs
// (gated by region in production), putting the tap observer on the app's window, the floating
// dock up when options are pinned, and, with "-openAdminPanel", the panel one second later.

#include <string>
#include <vector>

namespace dotwell {

/// Installs the root view's appearance hook and makes the dock follow the pin store.
void composeAdmin(std::vector<std::string> launchArguments);
/// At quit: the hook goes and the observer is forgotten.
void shutDownAdmin();

}  // namespace dotwell
