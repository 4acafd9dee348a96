#include "ImportWiring.h"

#include <Community/PixelMurraProviders.h>
#include <Saves/Import/UnityMigrator.h>

namespace dotwell {

namespace {

UnityMigrator::Environment importEnvironment() {
  return UnityMigrator::Environment::standard(isProductionEnvironment());
}

platform::Task<void> runImportPhaseTwo() {
  UnityMigrator::runPhase2(importEnvironment());
  co_return;
}

}  // namespace

void installLegacyImport(StartupServices& startup, PreloadServices& preload) {
  startup.runMigrationPhaseOne = [] { UnityMigrator::runPhase1(importEnvironment()); };
  startup.flushMigrationTelemetry = [] { UnityMigrator::sendPendingTelemetry(importEnvironment()); };
  preload.runMigrationPhaseTwo = &runImportPhaseTwo;
}

}  // namespace dotwell
