#pragma once
// The catalog screen headless on a phone over the scripted sources, on the virtual clock: the
// router's catalog tab as a published flag for the screen's hooks, the screen installed in a
// hosting view, taps on its nodes, and a teardown that lets the previews' last frames finish
// before the loop goes.
#include "CatalogTestSupport.h"

#include <Catalog/CatalogView.h>
#include <Previews/PreviewGPU.h>

#include <Platform/Core/Published.h>
#include <Platform/GPU/Device.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace dotwell::catalog_test {

class CatalogScreenTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<FakeCatalogSources> fake = std::make_shared<FakeCatalogSources>();
  std::shared_ptr<CatalogModel> model;
  platform::Published<bool> catalogTab{true};
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<platform::ui::decl::HostingView> host;

  ~CatalogScreenTest() override {
    takeDown();
    CatalogView::setScreenHooks({});
    // The previews' last frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    t.runUntilIdle();
    if (model) model->shutdown();
    t.runUntilIdle();
  }

  /// Tells the screen the router's tab through `catalogTab`.
  void followCatalogTab(CatalogScreenHooks& hooks) {
    hooks.catalogTabSelected = [this] { return catalogTab.publisher(); };
  }
  /// Installs `screen` on a phone and lets it settle for `seconds`.
  void install(platform::ui::decl::AnyView screen, double seconds) {
    driver = std::make_unique<platform::ui::TestDriver>(t, platform::DeviceProfile::phone());
    host = std::make_shared<platform::ui::decl::HostingView>(std::move(screen));
    driver->install(host);
    driver->advance(seconds);
  }
  void takeDown() {
    host.reset();
    driver.reset();
  }
  /// Taps the node of `identifier` and lets half a second pass.
  void tapNode(std::string_view identifier) {
    auto* node = host->findNode(identifier);
    ASSERT_NE(node, nullptr) << identifier;
    driver->tap(node->frame().center());
    driver->advance(0.5);
  }
};

}  // namespace dotwell::catalog_test
