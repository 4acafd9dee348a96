#pragma once
// The progress stores in the app: the gift list in the preload, the once-per-launch work of the
// root view's first appearance (the login accounting, the secret and unlock lists), the catalog
// taking in unlocked gift drawings, the bookmark store's bridge and account, and the catalog
// header's counters read from the stores.

namespace dotwell {

struct PreloadServices;

/// Fills the preload's gift refresh and installs the rest; call before the preload starts.
void installProgressStores(PreloadServices& preload);

/// At quit, while the main loop still runs: the stores' tasks and subscriptions end first.
void shutDownProgressStores();

}  // namespace dotwell
