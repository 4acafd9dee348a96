#pragma once
// What the editor screen's tests share: the UI kit's fixture (a virtual-clock loop, a test driver
// on a 375 × 667 screen of scale 1, the press feedback logged as "click" and "default-tap" with
// haptics felt through a real player, a fresh panel slot), plus finding views by identifier and
// comparing renderings with the reference PNGs in tests/golden.
#include "OverlayTestSupport.h"

#include <Content/MurraBridge.h>
#include <Overlay/OverlayStrings.h>

#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/Node.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::test {

using platform::ui::Rect;

/// The community bridge as publishing reaches it: the types of the projects it was asked to make.
class PublishRecordingBridge final : public MurraBridge {
 public:
  void executeProjectCreate(const std::string&, const std::string& type, const std::string&) override {
    types.push_back(type);
  }
  void rememberNativeCreatedProject(const std::string&) override {}
  std::vector<std::string> types;
};

class EditorViewFixture : public OverlayFixture {
 protected:
  decl::Node& node(std::string_view id) {
    decl::Node* n = host->findNode(id);
    if (!n) throw std::runtime_error("no node " + std::string(id));
    return *n;
  }
  bool has(std::string_view id) const { return host && host->findNode(id) != nullptr; }
  Rect frameOf(std::string_view id) { return host->windowFrame(node(id)); }
  using OverlayFixture::tap;
  void tap(std::string_view id) { tap(frameOf(id).center()); }
};

/// The app package's string table of `language` ("en", "fr", ...) as the kit's lookup and language
/// code, for as long as the value lives (then the built-in English texts again).
class PackageTexts {
 public:
  explicit PackageTexts(const std::string& language) {
    std::ifstream in(platform::test::sourceFolder(__FILE__) / "../../../Resources/strings" / (language + ".json"));
    auto strings = std::make_shared<const nlohmann::json>(nlohmann::json::parse(in));
    OverlayStrings::setLookup([strings](std::string_view key) -> std::string {
      const auto it = strings->find(key);
      return it != strings->end() && it->is_string() ? it->get<std::string>() : std::string(key);
    });
    OverlayStrings::setLanguageCode([language] { return language; });
  }
  ~PackageTexts() {
    OverlayStrings::setLookup(nullptr);
    OverlayStrings::setLanguageCode(nullptr);
  }
  PackageTexts(const PackageTexts&) = delete;
  PackageTexts& operator=(const PackageTexts&) = delete;
};

/// The languages the app package has string tables for.
inline const std::vector<std::string> kPackageLanguages{"en", "fr", "de", "es", "it", "pt", "ja", "ko"};

/// Compares `actual` with tests/golden/<name>.png (text edges may move: a small share of pixels
/// may differ more); writes what was rendered under the build folder, and
/// DOTWELL_UPDATE_GOLDEN=1 rewrites the reference.
inline ::testing::AssertionResult matchesEditorGolden(const Bitmap& actual, const std::string& name,
                                                      double looseShare = 0.02) {
  return platform::test::matchesGoldenImage(actual, platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                            std::filesystem::path(DOTWELL_EDITOR_ACTUAL_DIR) / (name + ".png"),
                                            {.pixel = 2, .looseShare = looseShare, .alwaysWriteActual = true});
}

}  // namespace dotwell::test

#include <Editor/Engine/PixelEditorArgs.h>
#include <Editor/Engine/PixelEditorStore.h>
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/Storage/Container.h>

namespace dotwell::test {

/// An editor screen model over a fresh container: a new 10 × 10 draft on white, so the palette
/// holds white and black with black selected.
class EditorModelFixture : public EditorViewFixture {
 protected:
  std::shared_ptr<PixelEditorScreenModel> model;
  std::shared_ptr<bool> chrome = std::make_shared<bool>(false);
  decl::Binding<bool> chromeBinding{[c = chrome] { return *c; }, [c = chrome](bool v) { *c = v; }};

  void SetUp() override {
    EditorViewFixture::SetUp();
    platform::Container::setUp(dir / "container");
    model = PixelEditorScreenModel::make(PixelEditorOpenMode::newDraft("Test", 10, RGBA32::opaque(255, 255, 255)));
    ASSERT_TRUE(model);
  }
  void TearDown() override {
    host.reset();
    model.reset();
    loop.runUntilIdle();
    PixelEditorStore::resetShared();
    EditorViewFixture::TearDown();
  }
  /// One brush stroke on a cell.
  void paint(std::int64_t row, std::int64_t col) {
    model->session->beginStroke(row, col);
    model->session->endStroke();
    settle();
  }
};

}  // namespace dotwell::test
