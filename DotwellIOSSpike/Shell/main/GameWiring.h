#pragma once
// The game screen's wiring in the app: its services from the shell's own router, crash context,
// reminders and admin switches, the result services over the catalog, previews, gift, bookmark,
// profile and ads owners (the other owners are installed over these by their own wiring), the
// project store, and the screen the root view shows at start.
#include <Game/GameContent.h>
#include <Game/GameServices.h>

#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace dotwell {

/// The game screen's services the shell owns (its router, crash context, reminders, admin
/// switches, result services) over the progress stores; the panels, reward panels and ads are
/// added by their own wiring before the whole set is installed.
GameServices composeGame();
/// Installs the project store (with its journal in Application Support/"pending_saves") over the
/// community bridge, the summary store and the previews' save records, once; without a bridge, a
/// stand-in that answers empty.
void installSaves();
/// The preload's wait for saves, right after the community bootstrap: installs them and waits up
/// to 3 s for the first records.
platform::Task<void> installSavesAndWait();

/// Fetches `postId` from the local services for the start screen; on failure prints why and
/// ends the run (`startDrawingFailed`): a drawing asked for that cannot be opened is an error,
/// never silently another drawing. Services that do not answer only take the start screen away
/// (the app starts offline on its first screen).
platform::Task<void> loadStartDrawing(std::string servicesBase, std::string postId);
/// Whether the drawing named at start could not be opened (the app then exits with 2).
bool startDrawingFailed();

/// Shows the game screen over the root view from the start.
void installStartGameScreen();

/// At quit, while the main loop still runs: the screen's running work and the installed stores
/// and services go before the process's statics.
void shutDownGame();

}  // namespace dotwell
