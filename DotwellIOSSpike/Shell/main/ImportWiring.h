#pragma once
// The import of the previous generation's data in the start-up: phase one first in the launch
// callback, its queued reports once the publishing facade runs, phase two right after the
// community bootstrap in the preload.
#include <Shell/AppDelegate.h>
#include <Shell/AppPreloader.h>

namespace dotwell {

void installLegacyImport(StartupServices& startup, PreloadServices& preload);

}  // namespace dotwell
