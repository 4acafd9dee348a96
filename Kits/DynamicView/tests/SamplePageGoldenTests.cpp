// The sample pages of the app package built into slides and rendered headless, compared with the
// reference PNGs in tests/golden (text compared loosely). Images come from the sample folder
// through a stand-in loader that maps an address's last path segment to a file there.
#include "RecordingFakes.h"

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/StatusHandler.h>
#include <DynamicScreenCore/Page.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace orvik {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

struct SampleFolderLoader : DistantAssetLoaderDelegate {
  fs::path folder;
  void loadImageWithiPhoneURLs(const nlohmann::json& iPhoneURLs, const nlohmann::json&, ui::ImageView*,
                               const std::string&, ImageCompletion completion) override {
    std::optional<ui::Image> image;
    if (iPhoneURLs.is_object() && !iPhoneURLs.empty() && iPhoneURLs.begin()->is_string()) {
      const std::string address = iPhoneURLs.begin()->get<std::string>();
      const auto name = address.substr(address.find_last_of('/') + 1);
      if (auto bitmap = ui::Bitmap::readPNG(folder / name)) image.emplace(std::move(*bitmap), 2);
    }
    completion(std::move(image));
  }
};

nlohmann::json portraitOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const auto page = Page::decode(bytes.str());
  EXPECT_TRUE(page) << file;
  const auto data = page ? page->pageData() : std::nullopt;
  EXPECT_TRUE(data) << file;
  return data ? nlohmann::json::parse(*data).value("portrait", nlohmann::json::object()) : nlohmann::json::object();
}

TEST(SamplePageGolden, PagesRenderAsTheirReferences) {
  // The onboarding names the app's rounded faces, which the app makes the rounded font where
  // they are not installed; the pages are drawn as the app shows them.
  ui::FontRegistry::registerFaceAlias("SFCompactRounded-Bold", ui::FontWeight::Bold);
  const fs::path resources = platform::Bundle::main().resourcePath() / "dynamicscreens";
  const fs::path golden = platform::test::sourceFolder(__FILE__) / "golden";
  struct Sample {
    const char* name;
    fs::path file;
    fs::path images;
  };
  const Sample samples[] = {
      {"onboarding_welcome", resources / "onboarding" / "welcome.json", resources / "onboarding"},
      {"onboarding_last", resources / "onboarding" / "last.json", resources / "onboarding"},
      {"sample_home", resources / "sample" / "pages" / "home.json", resources / "sample"},
      {"sample_step1", resources / "sample" / "pages" / "step1.json", resources / "sample"},
  };
  for (const auto& sample : samples) {
    platform::test::TestLoop loop;
    ui::TestDriver driver(loop, ui::TestDriver::customDevice({390, 844}, 1));
    auto status = std::make_shared<StatusHandler>();
    auto loader = std::make_shared<SampleFolderLoader>();
    loader->folder = sample.images;
    auto host = std::make_shared<testing::RecordingSlideHost>();
    auto slide = DynamicSlide::make(
        {.page = portraitOf(sample.file),
         .viewName = sample.name,
         .statusHandler = status,
         .contextManager = DynamicViewContextManagerInteractor::makeWithJsonObject({}, status),
         .assetLoaderDelegate = loader});
    slide->setDelegate(host);
    slide->prepareSlideUI();
    ASSERT_FALSE(slide->animatableViews().empty()) << sample.name;
    driver.install(slide);
    driver.settle();
    const ui::Bitmap shot = driver.render();
    EXPECT_TRUE(platform::test::matchesGoldenImage(shot, golden / (std::string(sample.name) + ".png"),
                                                   fs::path("golden-actual") / (std::string(sample.name) + ".png"),
                                                   {.pixel = 24, .looseShare = 0.03, .block = 24}))
        << sample.name;
  }
}

}  // namespace
}  // namespace orvik
