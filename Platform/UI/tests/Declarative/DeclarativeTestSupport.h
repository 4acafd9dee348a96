#pragma once
// A hosting view shown by the test driver on a small screen, with helpers to read nodes.
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace platform::ui::decl::test {

class DeclarativeFixture : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  TestDriver driver{loop, TestDriver::customDevice({200, 300}, 1)};
  std::shared_ptr<HostingView> host;

  HostingView& show(AnyView root) {
    host = std::make_shared<HostingView>(std::move(root));
    driver.install(host);
    settle();
    return *host;
  }
  /// Runs posted rebuilds (and what they post) without moving time.
  void settle() {
    driver.settle();
    if (host && host->hasPendingUpdate()) host->updateNow();
    driver.settle();
  }
  Node& node(std::string_view id) {
    Node* n = host->findNode(id);
    if (!n) throw std::runtime_error("no node " + std::string(id) + "\n" + describeTree(*host->rootNode()));
    return *n;
  }
  bool showsText(std::string_view text) const { return host->findText(text) != nullptr; }
  Point center(std::string_view id) { return host->windowFrame(node(id)).center(); }
};

}  // namespace platform::ui::decl::test
