#pragma once
// The root view's launch chain in the app: the daily wheel, the resume panel and the game screen
// it opens, the play streak and the save to offer; the bootstrap recovery window; the reminders'
// painted cells, picture and tap report.
namespace dotwell {

/// Installs them; before the window's content is built.
void composeRoot();
/// At quit, while the main loop still runs: the recovery window and the installed views go.
void shutDownRoot();

}  // namespace dotwell
