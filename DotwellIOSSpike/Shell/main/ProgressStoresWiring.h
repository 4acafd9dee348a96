#pragma once
// The progress stores in the app: the gift list in the preload, the once-per-launch work of the
// root view's first appearance (the login accounting, the secret and unlock lists), the catalog
// taking in unlocked gift drawings, the bookmark store's bridge and account, the catalog header's
// counters and panels read from the stores, and the streak panel with the play streak for the
// root view's launch chain.

namespace dotwell {

struct PreloadServices;

/// Fills the preload's gift refresh and installs the rest; call before the preload starts.
void installProgressStores(PreloadServices& preload);

/// At quit, while the main loop still runs: the stores' tasks and subscriptions end first.
void shutDownProgressStores();

}  // namespace dotwell
