#pragma once
// The catalog screen's wiring in the app: the model's texts and event override from the shell,
// the router actions the screen asks for, and the catalog tab's screen.

namespace dotwell {

struct PreloadServices;

/// The preload's catalog steps: the short event and the bounded wait for the first page.
void installCatalogPreload(PreloadServices& preload);

/// Makes the catalog's model, which starts loading its first page (For You): once the saves are
/// installed, beside the preload's wait for them, since the page waits on nothing the wait brings
/// (the model follows the saves' summaries as they come). Once; on the main loop.
void startCatalogFeed();
/// Whether `startCatalogFeed` has run: before it nothing may make the model (the community bridge
/// and the saves it reads come first).
bool catalogFeedStarted();

/// Installs the catalog model's sources and the catalog tab's screen.
void composeCatalog();

/// At quit, while the main loop still runs: the model's tasks end before the process's statics.
void shutDownCatalog();

}  // namespace dotwell
