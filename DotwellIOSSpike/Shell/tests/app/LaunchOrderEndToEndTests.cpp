// The launch's work side by side where nothing orders it, end to end: the catalog's first page
// starts loading beside the preload's timed wait for the saves (the page waits on nothing that wait
// brings), while the preload keeps its own order: the app's content, and with it the catalog, comes
// only once the whole preload is over. The launch runs in a process of its own (`AppLaunch`).
#include "AppLaunch.h"

#include <Catalog/CatalogModel.h>
#include <Content/ProjectStore.h>
#include <Shell/AppPreloader.h>
#include <Shell/main/CatalogWiring.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

namespace dotwell::test {
namespace {

[[noreturn]] void launchAndLookDuringTheSavesWait(const fs::path& root) {
  AppLaunch::withContainer(root);
  platform::UserDefaults::standard().setBool(onboardingShownKey(), true);
  platform::UserDefaults::flushAllSuites();
  AppLaunch app(root);
  // No virtual time passes here: the preload runs up to its wait for the saves, which for a person
  // without a project lasts 0.6 s, and stays in it.
  app.driver().settle();
  app.require(ProjectStore::shared() != nullptr, "the saves installed");
  app.require(!AppPreloader::isPreloadDone(), "the preload still waiting for the saves");
  app.require(catalogFeedStarted(), "the catalog's model made beside the wait");
  const auto& catalog = CatalogModel::shared();
  app.require(catalog.selected.get() == "__for_you__", "For You selected");
  app.require(catalog.loading.get() || !catalog.posts.get().empty(), "For You loading or loaded");
  app.require(!app.nodeFrame("root").has_value(), "no app content while the preload runs");

  app.waitFor("the catalog", [&] { return app.catalogShown(); });
  app.require(AppPreloader::isPreloadDone(), "the catalog shown after the preload");
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(LaunchOrderEndToEnd, TheCatalogsFirstPageLoadsBesideTheSavesWait) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::test::TempDir dir;
  const SharedLaunchRoot root(dir.path());
  EXPECT_EXIT(launchAndLookDuringTheSavesWait(root.path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dotwell::test
