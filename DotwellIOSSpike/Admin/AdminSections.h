#pragma once
// What the admin panel's parts hand each other: the row pieces every section is made of, the
// sections the panel lays out in order, and the operations that the panel's rows and the floating
// dock's options share (one implementation serves both).
//
// Everything here is built and called on the main run loop.
#include <BoardModel/BoardTool.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dotwell::admin {

// --- Row pieces ---------------------------------------------------------------------------

/// The control, then the pin button for `pinId` (a horizontal stack, centred, spacing 10).
platform::ui::decl::AnyView optionRow(platform::ui::decl::AnyView control, const std::string& pinId);
/// A plain button (title in the label colour, then flexible space), with its pin button.
platform::ui::decl::AnyView buttonRow(const std::string& title, std::function<void()> action, const std::string& pinId);
/// As `buttonRow`, greyed and disabled while no colouring game is open.
platform::ui::decl::AnyView boardButtonRow(const std::string& title, std::function<void()> action,
                                           const std::string& pinId);
/// A stepper from 0 to 1,000,000 in `step`s, labelled with the title and the getter's value.
platform::ui::decl::AnyView counterRow(const std::string& title, std::function<std::int64_t()> get,
                                       std::function<void(std::int64_t)> set, std::int64_t step,
                                       const std::string& pinId);
/// A switch labelled with the title; without a pin id the row has no pin button.
platform::ui::decl::AnyView toggleRow(const std::string& title, std::function<bool()> get,
                                      std::function<void(bool)> set, const std::optional<std::string>& pinId);
/// A section caption (rounded 13 medium, secondary).
platform::ui::decl::AnyView caption(const std::string& text);

// --- Sections, in the panel's order -------------------------------------------------------
// Each returns the section's rows; the panel puts them under the section's title.

std::vector<platform::ui::decl::AnyView> debugRows();
std::vector<platform::ui::decl::AnyView> gameplayRows();
std::vector<platform::ui::decl::AnyView> dailyRows();
/// `events` and `loaded` are the panel's loaded short events (see `loadShortEvents`).
std::vector<platform::ui::decl::AnyView> shortEventRows(const std::vector<ShortEvent>& events, bool loaded);
/// The panel's one load of the short events per appearance: nothing when `loaded` is already
/// true; otherwise `events` becomes what `fetch` answers (the shared content client's short
/// events when none is given), or the empty list when it fails, and then `loaded` becomes true.
/// Both are set on the main loop.
platform::Task<void> loadShortEvents(platform::ui::decl::Binding<std::vector<ShortEvent>> events,
                                     platform::ui::decl::Binding<bool> loaded,
                                     std::function<platform::Task<std::vector<ShortEvent>>()> fetch = nullptr);
std::vector<platform::ui::decl::AnyView> streakRows();
std::vector<platform::ui::decl::AnyView> walletRows();
std::vector<platform::ui::decl::AnyView> adsRows();
std::vector<platform::ui::decl::AnyView> uaRows();
/// `askToClear` runs when "Clear local files" asks for the wipe confirmation.
std::vector<platform::ui::decl::AnyView> systemRows(std::function<void()> askToClear);
std::vector<platform::ui::decl::AnyView> infoRows();
std::vector<platform::ui::decl::AnyView> childModeRows();

// --- Operations shared by the panel's rows and the dock's options --------------------------
// None of them opens or closes the panel: a panel row that closes it first calls `closePanel`.

// The entry and the system section:
/// Closes the panel from code (the installed observer's sheet, when one is shown); the pin store
/// then knows the panel is closed.
void closePanel();
/// Wipes the documents folder's entries and the app's defaults domain (no confirmation).
void clearLocalFiles();
/// Starts the shared account's sign-out on the main loop and returns at once.
void signOut();

// The debug, gameplay, streak, wallet and ads options:
/// Adds 1 to the open board's complete-drawing (or complete-colour) token; nothing without one.
void completeDrawing();
void completeCurrentColor();
/// The stock of a board tool (its stored quantity, else its initial one; 0 without a definition),
/// and setting it (at least 0, saved; nothing without a definition).
std::int64_t boardToolQuantity(BoardTool tool);
void setBoardToolQuantity(BoardTool tool, std::int64_t quantity);
/// Every board tool and the first-drawing and texture-menu tutorials count as discovered.
void discoverAll();
/// Shares the open board's drawing as a JSON file; nothing without one.
void extractDrawing();
/// Posts "admin.showWheel" / "admin.showStreakPanel" for the root view.
void openWheel();
void showStreakPanel();
/// Today's collected milestone count back to 0 (stored).
void resetCollectedToday();
/// Local coins to 0, then the server balance spent to 0; one such task at a time.
void clearAllCoins();
/// The wallet's server balance fetched again and the balance recomputed.
void fetchBalance();
/// Closes the panel, then runs `work` on the main loop 0.4 s later, once the panel's sheet has
/// gone (the panel's rows that present a page over the app).
void runAfterPanelCloses(std::function<void()> work);
/// The mediation SDK's debugger and the publishing kit's build validation report, at once.
void showMediationDebugger();
void presentBuildValidationReport();

}  // namespace dotwell::admin
