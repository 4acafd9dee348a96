#pragma once
// The catalog screen's wiring in the app: the model's texts and event override from the shell,
// the router actions the screen asks for, and the catalog tab's screen.

namespace dotwell {

/// Installs the catalog model's sources and the catalog tab's screen.
void composeCatalog();

/// At quit, while the main loop still runs: the model's tasks end before the process's statics.
void shutDownCatalog();

}  // namespace dotwell
