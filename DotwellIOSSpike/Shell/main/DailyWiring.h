#pragma once
// The daily tab's wiring in the app: the daily model's sources with the admin switch for future
// dates, the screen's hooks (texts, language, router tab, admin switches, the game screen), the
// admin overrides' reloads (the daily months, the catalog's short event), the preload's months
// step, the navigation bar's daily dot and the daily tutorial with its first-visit rule.
#include <Shell/AppPreloader.h>

namespace dotwell {

struct RootPresentations;

/// Installs the daily model's sources, the screen's hooks and the admin reloads.
void composeDaily();
/// The preload's daily months step.
void installDailyPreload(PreloadServices& preload);
/// The root view's daily parts: the tutorial overlay, its first-visit rule and the bar's dot.
void installDailyRoot(RootPresentations& presentations);

/// At quit, while the main loop still runs: the model's fetches end before the process's statics.
void shutDownDaily();

}  // namespace dotwell
