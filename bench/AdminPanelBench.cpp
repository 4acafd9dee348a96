// The admin panel's first frame at 1170 x 2532 (390 x 844 points at scale 3), beside its peer in
// the same run: the panel built, laid out and drawn by a fresh hosting view (all eleven sections
// over the shared stores of an empty container), against a bare redraw of the screen it shows:
// the same rows at the same places with the same elements, as one plain stack of shapes and texts
// (see the peer's own comment). Target within 1.5x.
// DOTWELL_BENCH_DUMP=<prefix> writes each benchmark's last frame beside it as a PNG, so the two
// can be compared: they differ by no more than a few antialiased pixels.
#include "BenchScreens.h"

#include <Admin/AdminPanelView.h>

#include <Community/Account.h>
#include <TestSupport/QuietAccount.h>
#include <Content/ContentClient.h>
#include <OrvikPublishingSDK/AccountManager.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "BenchRatio.h"

namespace {

namespace decl = platform::ui::decl;
using platform::ui::Color;

class BenchAccountManager final : public dotwell::AccountManager {
 public:
  void accessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  bool isCurrentUserRegistered() const override { return false; }
  void addCurrentUserObserver(const std::shared_ptr<dotwell::CurrentUserObserver>&) override {}
  void signInFrom(Provider, std::string, SignInCompletion completion) override { completion(nullptr, nullptr); }
  void signOut(ErrorCompletion completion) override { completion(nullptr); }
};

/// `dumpName`: the last frame is written to `$DOTWELL_BENCH_DUMP-<dumpName>.png` when that is set,
/// to look at the panel and its peer side by side.
template <typename MakeRoot>
void drawAdminFirstFrames(benchmark::State& state, const char* dumpName, MakeRoot makeRoot) {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::LocalServices::setOrigin("http://127.0.0.1:9");  // the short events find nothing listening
  dotwell::ContentClient::setShared(nullptr);
  platform::Container::setUp(dir / "container");
  platform::ui::TestDriver driver(loop, platform::ui::TestDriver::customDevice({390, 844}, 3));
  platform::DeviceProfile::setCurrent(driver.device());
  auto account = dotwell::test::quietAccount(std::make_shared<BenchAccountManager>());
  dotwell::Account::setShared(account);
  platform::ui::FrameBuffer target(1170, 2532);
  for (auto _ : state) {
    auto host = std::make_shared<decl::HostingView>(makeRoot());
    host->setFrame({0, 0, 390, 844});
    host->updateNow();
    dotwell::bench::drawPhoneFrame(driver, target, *host);
    // Taking the screen down belongs to its closing, not to its first frame: the tree of one
    // run goes before the next is timed.
    state.PauseTiming();
    host.reset();
    state.ResumeTiming();
  }
  if (const char* dump = std::getenv("DOTWELL_BENCH_DUMP"))
    target.writePNG(std::string(dump) + "-" + dumpName + ".png");
  dotwell::Account::setShared(nullptr);
  dotwell::ContentClient::setShared(nullptr);
  platform::LocalServices::reset();
}

void BM_AdminPanelFirstFrame(benchmark::State& state) {
  drawAdminFirstFrames(state, "admin-panel", [] { return decl::AnyView(dotwell::admin::AdminPanelView()); });
}
BENCHMARK(BM_AdminPanelFirstFrame)->Unit(benchmark::kMillisecond);

// ---- The peer: the panel's screen as a bare stack of shapes and texts ------------------------
// What the panel shows over an empty container (the stores' first values, no game open): the bar
// with its title and "Done", the Debug and Gameplay sections (the Daily header lies below the
// screen), their white groups, separators and headers, titles, values, switch capsules with their
// knob and its shadow, steppers with their minus and plus glyphs and divider, pin glyphs, and the
// scroll indicator at rest. Each row is one horizontal stack; there is no scroll view, store,
// file, binding, button or gesture, and nothing is laid out or drawn that the screen does not
// show.

enum class Bare { Button, Disabled, Counter, Switch };

struct BareRow {
  const char* title;
  Bare kind;
  const char* value = "";
};

const Color kLabel = Color::black();
const Color kSecondary = Color::rgb(60, 60, 67, 0.6);
const Color kTertiary = Color::rgb(60, 60, 67, 0.3);
const Color kTrack = Color::rgb(118, 118, 128, 0.12);

decl::AnyView barePin() {
  return decl::AnyView(decl::Image::system("pin")).font(platform::ui::Font::system(14)).foregroundColor(kTertiary);
}

decl::AnyView bareSwitch() {
  return decl::ZStack({decl::AnyView(decl::Capsule().fill(Color::rgb(233, 233, 235))).frame(51, 31),
                       decl::AnyView(decl::Circle().fill(Color::whiteColor()))
                           .frame(27, 27)
                           .shadow(Color::rgb(0, 0, 0, 0.2), 1.5, 0, 1)
                           .offset(-10, 0)});
}

decl::AnyView bareStepper(bool atLowest) {
  const auto glyph = [](const char* symbol, bool enabled) {
    return decl::AnyView(decl::Image::system(symbol))
        .font(platform::ui::Font::system(15, platform::ui::FontWeight::Medium))
        .foregroundColor(enabled ? kLabel : kTertiary)
        .frame(47, 32);
  };
  return decl::ZStack({decl::AnyView(decl::RoundedRectangle(8).fill(kTrack)),
                       decl::HStack({glyph("minus", !atLowest),
                                     decl::AnyView(decl::Rectangle().fill(Color::rgb(60, 60, 67, 0.29))).frame(1, 18),
                                     glyph("plus", true)},
                                    0)})
      .frame(94, 32);
}

// The gaps are the panel's: 8 on either side of the space within a switch or a stepper (and its
// label), 10 before the pin.
decl::AnyView bareRow(const BareRow& row) {
  const auto title = [&](Color color) {
    return decl::AnyView(decl::Text(row.title)).foregroundColor(color).layoutPriority(1);
  };
  const auto afterGap = [](decl::AnyView v, double gap) { return v.padding(platform::ui::EdgeInsets{0, gap, 0, 0}); };
  switch (row.kind) {
    case Bare::Button:
    case Bare::Disabled:
      return decl::HStack({title(row.kind == Bare::Button ? kLabel : kTertiary), decl::Spacer(), barePin()}, 10);
    case Bare::Counter:
      return decl::HStack(
          {title(kLabel), decl::Spacer(16), decl::AnyView(decl::Text(row.value)).foregroundColor(kSecondary),
           afterGap(bareStepper(std::string_view(row.value) == "0"), 16), afterGap(barePin(), 10)},
          0);
    case Bare::Switch:
      return decl::HStack({title(kLabel), decl::Spacer(16), bareSwitch(), afterGap(barePin(), 10)}, 0);
  }
  return {};
}

decl::AnyView bareSection(const char* header, const std::vector<BareRow>& rows) {
  std::vector<decl::AnyView> group;
  for (const BareRow& row : rows) {
    if (!group.empty())
      group.push_back(decl::AnyView(Color::rgb(198, 198, 200))
                          .frame(std::nullopt, 0.5)
                          .padding(platform::ui::EdgeInsets{0, 16, 0, 0}));
    group.push_back(bareRow(row)
                        .frame(decl::FrameBounds{
                            .maxWidth = 1e9,
                            .minHeight = 44,
                            .alignment = {decl::HorizontalAlignment::Leading, decl::VerticalAlignment::Center}})
                        .padding(platform::ui::EdgeInsets{0, 16, 0, 16}));
  }
  return decl::VStack({decl::Text(header)
                           .font(platform::ui::Font::system(13, platform::ui::FontWeight::Regular, false))
                           .foregroundColor(Color::rgb(138, 138, 142))
                           .padding(platform::ui::EdgeInsets{0, 32, 0, 0}),
                       decl::VStack(std::move(group), 0)
                           .background(decl::RoundedRectangle(10).fill(Color::whiteColor()))
                           .padding(platform::ui::EdgeInsets{0, 16, 16, 16})},
                      6, decl::HorizontalAlignment::Leading);
}

decl::AnyView bareAdminScreen() {
  using B = Bare;
  std::vector<decl::AnyView> sections{
      bareSection("DEBUG", {{"No RVs (grant without ad)", B::Switch},
                            {"Set ML credit count", B::Counter, "5"},
                            {"AI Model: Gemini (off = GPT/DALL·E)", B::Switch},
                            {"Discover all", B::Button},
                            {"Open Daily Wheel", B::Button},
                            {"Extract drawing", B::Disabled}}),
      bareSection("GAMEPLAY", {{"Complete drawing", B::Disabled},
                               {"Complete current color", B::Disabled},
                               {"Bucket bonus count", B::Counter, "3"},
                               {"Bomb bonus count", B::Counter, "3"},
                               {"Magic Finger bonus count", B::Counter, "3"},
                               {"Fireworks bonus count", B::Counter, "3"},
                               {"Unlocked achievements count", B::Counter, "0"},
                               {"Pixels colored today", B::Counter, "0"},
                               {"Reset today's collected count", B::Button},
                               {"Disable music", B::Switch}}),
  };
  // The list's content at its ideal height, resting at the top of the 800 points below the bar.
  auto column = decl::VStack(std::move(sections), 6)
                    .padding(platform::ui::EdgeInsets{16, 0, 16, 0})
                    .fixedSize(false, true)
                    .frame(std::nullopt, 800,
                           decl::Alignment{decl::HorizontalAlignment::Center, decl::VerticalAlignment::Top});
  auto done = decl::Text("Done")
                  .font(platform::ui::Font::system(17, platform::ui::FontWeight::Semibold))
                  .foregroundColor(Color::rgb(0, 122, 255))
                  .padding(platform::ui::EdgeInsets{0, 16, 0, 16})
                  .frame(std::nullopt, 44);
  // The scroll indicator at rest, as long as the panel's: 800 x 800 / 2734.5 points (the height of
  // the panel's whole list).
  auto indicator = decl::AnyView(decl::RoundedRectangle(1.5).fill(Color::rgb(0, 0, 0, 0.35)))
                       .frame(3, 800.0 * 800.0 / 2734.5)
                       .padding(platform::ui::EdgeInsets{44, 0, 0, 2});
  const decl::Alignment topTrailing{decl::HorizontalAlignment::Trailing, decl::VerticalAlignment::Top};
  return decl::VStack({decl::Text("Admin")
                           .font(platform::ui::Font::system(17, platform::ui::FontWeight::Semibold, false))
                           .frame(std::nullopt, 44),
                       std::move(column)},
                      0)
      .overlay(done, topTrailing)
      .overlay(indicator, topTrailing)
      .background(decl::AnyView(Color::rgb(242, 242, 247)));
}

void BM_AdminRowsBareRedrawPeer(benchmark::State& state) {
  drawAdminFirstFrames(state, "admin-peer", [] { return bareAdminScreen(); });
}
BENCHMARK(BM_AdminRowsBareRedrawPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "admin panel first frame / bare redraw of its rows", .ours = "BM_AdminPanelFirstFrame",
                    .peer = "BM_AdminRowsBareRedrawPeer", .target = 1.5);
