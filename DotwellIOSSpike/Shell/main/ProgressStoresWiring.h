#pragma once
// The progress stores in the app: the gift list in the preload, the once-per-launch work of the
// root view's first appearance (the login accounting, the secret and unlock lists), the bookmark
// store's bridge and account, what the catalog reads of the stores (the header's counters and
// panels, the gift store's drawings and refresh), and the streak panel with the play streak for
// the root view's launch chain.

namespace dotwell {

struct PreloadServices;

/// Fills the preload's gift refresh and installs the rest; call before the preload starts.
void installProgressStores(PreloadServices& preload);

/// At quit, while the main loop still runs: the stores' tasks and subscriptions end first.
void shutDownProgressStores();

}  // namespace dotwell
