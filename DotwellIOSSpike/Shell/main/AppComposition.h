#pragma once
// The app's composition root: every seam whose owner has landed filled, the application
// delegate's start-up and preload services, and the launch sequence the launch view runs. The
// process entry (main.cpp) and the app's end-to-end tests assemble the app from these alone.
//
// Main run loop.
#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace dotwell {

class AppLaunchSequence;

/// The local services' origin (run.sh starts them on `DOTWELL_SERVICES_PORT`, set as the
/// origin at start, so every kit and client goes there too).
std::string servicesBase();

/// Fills every seam whose owner has landed; the others stay empty until their modules arrive.
void composeApp();

/// The application delegate with the publishing start-up, the legacy import and the progress
/// stores' preload; set on the shared application (launch with `finishLaunching`).
void installAppDelegate();

/// The start-up's warm-ups, off the first frame's path: the app's fonts checked and the board's
/// GPU pipelines built once, on the I/O pool, and the previews' GPU objects, the fonts and the
/// text views' layouts the last launch's screens used (the caches folder keeps their records)
/// made on the main loop while the launch waits. From here the fonts and layouts this launch's
/// text uses on the main loop are recorded. Before the launch callback, on the main loop.
void startLaunchWarmUps();
/// Once the preload has ended (the loader fills): the text views' layouts of the last launch that
/// the saves' wait left are made from here, when the launch's own steps are done. On the main loop.
void warmLaunchLayouts();
/// At the catalog's first frame: ends the records of the launch's text and keeps them for the
/// next launch (written on the I/O pool, atomically). Once; on the main loop.
void keepLaunchTextRecords();
/// Ends the warm-ups at quit: the pipeline being built finishes, the rest are skipped, and this
/// returns once nothing of them runs (a record being written included). Before the GPU is drained.
void stopLaunchWarmUps();

/// The kernel's memory pressure as the application's memory warnings, where the kernel reports
/// it (nothing where not); stopped at quit, before the main loop goes.
void watchMemoryPressure();
void stopWatchingMemoryPressure();

/// The permissions step (consent, tracking, reminders), then the preload and the drawing the
/// game screen opens with (`drawing`, when named).
std::shared_ptr<AppLaunchSequence> makeAppLaunchSequence(std::optional<std::string> drawing);

}  // namespace dotwell
