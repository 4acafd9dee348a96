#include "ImportWiring.h"

#include <Community/PixelMurraProviders.h>
#include <Progress/BonusInventory.h>
#include <Saves/Import/UnityMigrator.h>

namespace dotwell {

namespace {

UnityMigrator::Environment importEnvironment() {
  auto environment = UnityMigrator::Environment::standard(isProductionEnvironment());
  // The import rewrites "FeatureDiscovery"; the tool stock reads it again (or first, if it is new).
  environment.reloadDiscoveredFeatures = [] { BonusInventory::shared().loadDiscoveredFeatures(); };
  return environment;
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
