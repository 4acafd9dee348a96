// The drawing offered at start: the one the colouring screen opened last, while its save exists
// and is neither complete nor at full progress (a progress that is not a number is not offered).
#include <Previews/DrawingResumePanel.h>

#include <Content/ProjectStore.h>
#include <Overlay/BannerVisibilityCenter.h>
#include <Previews/DrawingPreviewServices.h>

#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/GPU/Device.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Previews/PreviewGPU.h>

#include "ScriptedProjectStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace dotwell {
namespace {

// Only the stored id changes between cases while the store's contents stay fixed, so a wrong
// answer points at the rule for that one record.
TEST(DrawingResumePanel, PendingRecordIsTheLastOpenedUnfinishedDrawing) {
  platform::test::TestLoop loop;
  // pendingRecord() takes no argument and finds its records through the shared store, so the
  // scripted one has to be installed before the first call.
  auto store = std::make_shared<dotwell::test::ScriptedProjectStore>();
  ProjectStore::setShared(store);
  // Progress and completion rule a drawing out separately: 0.999 is still offered, 1.0 is refused
  // although not marked complete, and 0.5 is refused because it is marked complete.
  store->put("almost", 0.999, false);
  store->put("full", 1.0, false);
  store->put("done", 0.5, true);
  store->put("opened", 0, false);
  // Every ordered comparison with NaN is false, so a test such as "progress >= 1" alone would let
  // this record through.
  store->put("broken", std::numeric_limits<double>::quiet_NaN(), false);
  auto& defaults = platform::UserDefaults::standard();
  const char* key = DrawingResumePanelView::kProjectInProgressKey;

  // The standard defaults outlive a test, so a value left from earlier would spoil the "nothing
  // stored" check.
  defaults.remove(key);
  EXPECT_FALSE(DrawingResumePanelView::pendingRecord().has_value()) << "nothing stored";
  struct Case {
    const char* id;
    bool offered;
  };
  // "unknown" has a stored id but no save behind it, which must give no record.
  for (const auto& c : {Case{"almost", true}, Case{"opened", true}, Case{"full", false}, Case{"done", false},
                        Case{"broken", false}, Case{"unknown", false}}) {
    defaults.setString(key, c.id);
    const auto record = DrawingResumePanelView::pendingRecord();
    EXPECT_EQ(record.has_value(), c.offered) << c.id;
    if (record) {
      EXPECT_EQ(record->drawingId, c.id);
    }
  }
  // Both the key and the store are shared by the whole process; left in place they would leak into
  // later tests.
  defaults.remove(key);
  ProjectStore::setShared(nullptr);
}

TEST(DrawingResumePanel, TabletLayoutBelowRatioOnePointSeven) {
  EXPECT_TRUE(DrawingResumePanelView::isTabletLayout({1024, 1366}));
  EXPECT_FALSE(DrawingResumePanelView::isTabletLayout({390, 844}));
  // 170 / 100 is exactly 1.7, so the limit itself already belongs to the phone layout.
  EXPECT_FALSE(DrawingResumePanelView::isTabletLayout({100, 170}));
  // 1.5 / 1 gives 1.5, below the limit; dividing by the real width of 0 would give infinity and
  // the phone layout.
  EXPECT_TRUE(DrawingResumePanelView::isTabletLayout({0, 1.5}));  // a width below 1 counts as 1
}

TEST(DrawingResumePanel, ContinueHandsOnTheDrawingAndTheBackdropPostpones) {
  platform::test::TestLoop loop;
  GameSaveRecord record;
  record.drawingId = "d1";
  record.drawing = DrawingRaw{
      .id = "d1", .difficulty = std::nullopt, .colors = {{"1", "#FF0000"}}, .matrix = {{1, 0}, {0, 1}}};
  record.progress = 0.4;
  // The panel's callbacks hold references to these two, so they are declared outside the block
  // that holds the host.
  std::vector<std::string> continued;
  int later = 0;
  {
    platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
    auto host = std::make_shared<platform::ui::decl::HostingView>(platform::ui::decl::AnyView(DrawingResumePanelView(
        record, [&](const DrawingRaw& drawing) { continued.push_back(drawing.id); }, [&] { ++later; })));
    driver.install(host);
    driver.advance(0.3);
    // The callbacks only record, so the panel stays up and one host serves the three taps: the
    // first adds "d1", the other two each raise `later`.
    for (const char* id : {"resume.continue", "resume.later", "resume.backdrop"}) {
      auto* node = host->findNode(id);
      ASSERT_NE(node, nullptr) << id;
      // The backdrop is tapped above the card, where nothing covers it.
      const auto at = std::string(id) == "resume.backdrop" ? platform::ui::Point{20, 40} : node->frame().center();
      driver.tap(at);
      driver.advance(0.3);
    }
    // The previews' last frames finish, and tell the loop, before the loop goes.
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
  }
  EXPECT_EQ(continued, std::vector<std::string>{"d1"});
  EXPECT_EQ(later, 2);
}

/// Secret lists as the app's services answer them: one switch, announced when it changes.
class ResumeSecrets final : public DrawingPreviewServices {
 public:
  // Setting this alone tells nobody; the caller must also send a change through `signal`.
  bool secret = false;
  std::shared_ptr<platform::ui::decl::ObservableObject> signal =
      std::make_shared<platform::ui::decl::ObservableObject>();
  std::shared_ptr<platform::ui::decl::ObservableObject> changes() override { return signal; }
  bool isSecret(const CatalogPost& post) const override { return secret && post.post_id == "d1"; }
};

TEST(DrawingResumePanel, WhileShownItHidesTheBannerStaysLightAndFollowsTheSecretLists) {
  platform::test::TestLoop loop;
  auto secrets = std::make_shared<ResumeSecrets>();
  DrawingPreviewServices::setShared(secrets);
  // The suppressions are compared as a whole list below, so none may be left from before.
  BannerVisibilityCenter::resetShared();
  GameSaveRecord record;
  record.drawingId = "d1";
  std::vector<std::vector<std::int64_t>> matrix(30, std::vector<std::int64_t>(30, 1));
  record.drawing = DrawingRaw{.id = "d1", .difficulty = std::nullopt, .colors = {{"1", "#3366CC"}}, .matrix = matrix};
  record.progress = 0.4;
  // The tokens are dropped and the reasons kept, so a second suppression by the same panel would
  // show up as a second entry.
  const auto suppressedBy = [] {
    std::vector<BannerSuppressionReason> reasons;
    for (const auto& [token, reason] : BannerVisibilityCenter::shared().suppressions()) reasons.push_back(reason);
    return reasons;
  };
  {
    platform::ui::TestDriver driver(loop, platform::DeviceProfile::phone());
    // Dark is set around the panel, so the Light found on the button further down can only come
    // from inside it.
    auto host = std::make_shared<platform::ui::decl::HostingView>(
        platform::ui::decl::AnyView(DrawingResumePanelView(
                                        record, [](const DrawingRaw&) {}, [] {}))
            .environment<platform::ui::decl::ColorSchemeKey>(platform::ui::decl::ColorScheme::Dark));
    driver.install(host);
    driver.advance(0.3);
    EXPECT_EQ(suppressedBy(), std::vector<BannerSuppressionReason>{BannerSuppressionReason::drawingResume});
    auto* button = host->findNode("resume.continue");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->environment().get<platform::ui::decl::ColorSchemeKey>(), platform::ui::decl::ColorScheme::Light);

    // The preview, drawn plain, then with the secret overlay once the lists say so.
    auto* preview = host->findNode("resume.preview");
    ASSERT_NE(preview, nullptr);
    const auto area = host->windowFrame(*preview);
    // Frames are in points and the rendered bitmap is in pixels, so each sample position is
    // multiplied by this scale.
    const double scale = platform::DeviceProfile::phone().scale;
    const auto sample = [&] {
      // The preview's GPU frame finished and handed over, then a fresh frame of the screen.
      PreviewGPU::shared().device().waitUntilIdle();
      loop.runUntilIdle();
      const auto frame = driver.render();
      std::vector<platform::ui::Bitmap::RGBA> pixels;
      // Samples start 8 points inside the edges and lie 16 apart. Both passes use the same `area`,
      // so index i means the same spot in each.
      for (double y = area.minY() + 8; y < area.maxY() - 8; y += 16)
        for (double x = area.minX() + 8; x < area.maxX() - 8; x += 16)
          pixels.push_back(frame.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)));
      return pixels;
    };
    const auto plain = sample();
    // The flag changes before the signal goes out, so whoever asks again on the signal gets the
    // new answer.
    secrets->secret = true;
    secrets->signal->sendChange();
    driver.advance(0.3);
    const auto secret = sample();
    // The loop below indexes both lists by the size of the first, so a mismatch must end the test
    // here.
    ASSERT_EQ(plain.size(), secret.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) changed += plain[i] != secret[i];
    // With 100 samples at least 26 must differ. An empty sample list fails too, since 0 is not
    // greater than 0.
    EXPECT_GT(changed, plain.size() / 4) << "the secret overlay covers the preview";
    // The host goes first, then the GPU finishes and the loop delivers what that produced, all
    // while driver and loop still exist.
    host.reset();
    PreviewGPU::shared().device().waitUntilIdle();
    loop.runUntilIdle();
  }
  BannerVisibilityCenter::resetShared();
  DrawingPreviewServices::setShared(nullptr);
}

}  // namespace
}  // namespace dotwell
