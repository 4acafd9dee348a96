// The admin panel's first frame at 1170 x 2532 (390 x 844 points at scale 3), beside its peer in
// the same run: the panel built, laid out and drawn by a fresh hosting view (all eleven sections
// over the shared stores of an empty container), against a bare redraw of the same rows (their
// titles in the system font, switches as capsules and knobs, steppers as grey pills, the pin
// glyphs, section headers and white groups, all eleven sections) as a plain stack. Target
// within 1.5x.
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

#include <memory>
#include <string>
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

template <typename MakeRoot>
void drawAdminFirstFrames(benchmark::State& state, MakeRoot makeRoot) {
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
  dotwell::Account::setShared(nullptr);
  dotwell::ContentClient::setShared(nullptr);
  platform::LocalServices::reset();
}

void BM_AdminPanelFirstFrame(benchmark::State& state) {
  drawAdminFirstFrames(state, [] { return decl::AnyView(dotwell::admin::AdminPanelView()); });
}
BENCHMARK(BM_AdminPanelFirstFrame)->Unit(benchmark::kMillisecond);

enum class BareControl { Switch, Stepper, Plain };

decl::AnyView bareRow(const std::string& title, BareControl control) {
  std::vector<decl::AnyView> parts{decl::Text(title), decl::Spacer()};
  if (control == BareControl::Switch) {
    parts.push_back(
        decl::ZStack({decl::AnyView(decl::Capsule().fill(Color::rgb(233, 233, 235))).frame(51, 31),
                      decl::AnyView(decl::Circle().fill(Color::whiteColor())).frame(27, 27).offset(-10, 0)}));
  } else if (control == BareControl::Stepper) {
    parts.push_back(decl::AnyView(decl::RoundedRectangle(8).fill(Color::rgb(238, 238, 239))).frame(94, 32));
  }
  parts.push_back(decl::AnyView(decl::Image::system("pin")).foregroundColor(Color::rgb(60, 60, 67, 0.3)));
  return decl::HStack(std::move(parts), 10).frame(std::nullopt, 44).padding(platform::ui::EdgeInsets{0, 16, 0, 16});
}

decl::AnyView bareSection(const std::string& header, const std::vector<std::pair<std::string, BareControl>>& rows) {
  std::vector<decl::AnyView> column;
  for (const auto& [title, control] : rows) column.push_back(bareRow(title, control));
  return decl::VStack({decl::Text(header)
                           .font(platform::ui::Font::system(13))
                           .foregroundColor(Color::rgb(138, 138, 142))
                           .padding(platform::ui::EdgeInsets{0, 32, 0, 32}),
                       decl::VStack(std::move(column), 0)
                           .background(decl::RoundedRectangle(10).fill(Color::whiteColor()))
                           .padding(platform::ui::EdgeInsets{0, 16, 16, 16})},
                      6, decl::HorizontalAlignment::Leading);
}

void BM_AdminRowsBareRedrawPeer(benchmark::State& state) {
  using C = BareControl;
  drawAdminFirstFrames(state, [] {
    return decl::AnyView(
        decl::VStack({decl::Text("Admin").frame(std::nullopt, 44),
                      bareSection("DEBUG", {{"No RVs (grant without ad)", C::Switch},
                                            {"Set ML credit count", C::Stepper},
                                            {"AI Model: Gemini (off = GPT/DALL·E)", C::Switch},
                                            {"Discover all", C::Plain},
                                            {"Open Daily Wheel", C::Plain},
                                            {"Extract drawing", C::Plain}}),
                      bareSection("GAMEPLAY", {{"Complete drawing", C::Plain},
                                               {"Complete current color", C::Plain},
                                               {"Bucket bonus count", C::Stepper},
                                               {"Bomb bonus count", C::Stepper},
                                               {"Magic Finger bonus count", C::Stepper},
                                               {"Fireworks bonus count", C::Stepper},
                                               {"Unlocked achievements count", C::Stepper},
                                               {"Pixels colored today", C::Stepper},
                                               {"Reset today's collected count", C::Plain},
                                               {"Disable music", C::Switch}}),
                      bareSection("DAILY", {{"Include future dates", C::Switch}, {"Short rewards", C::Switch}}),
                      bareSection("SHORT EVENT", {{"Override event", C::Switch}, {"Short rewards", C::Switch}}),
                      bareSection("STREAK", {{"Current streak", C::Stepper},
                                             {"Freeze count", C::Stepper},
                                             {"Streak start day", C::Stepper},
                                             {"Simulate lost streak", C::Plain},
                                             {"Collect all rewards", C::Plain},
                                             {"Reset streak", C::Plain},
                                             {"Show streak panel", C::Plain}}),
                      bareSection("WALLET", {{"Available Coins", C::Stepper},
                                             {"Reset coins to wallet value", C::Plain},
                                             {"Reset all coins to zero", C::Plain},
                                             {"Fetch balance", C::Plain}}),
                      bareSection("ADS", {{"Banner", C::Stepper},
                                          {"Open Mediation Debugger", C::Plain},
                                          {"PSDK build validation report", C::Plain}}),
                      bareSection("UA", {{"Quick clear button", C::Switch}, {"Color fade preview", C::Switch}}),
                      bareSection("SYSTEM", {{"Sign out", C::Plain},
                                             {"Log access token", C::Plain},
                                             {"Use longest localizations", C::Switch},
                                             {"Localization changes apply on next launch", C::Plain},
                                             {"Clear local files", C::Plain}}),
                      bareSection("INFO", {{"Version", C::Plain},
                                           {"UA build", C::Plain},
                                           {"Language", C::Plain},
                                           {"Device", C::Plain},
                                           {"Installation Id", C::Plain},
                                           {"Signed in", C::Plain}}),
                      bareSection("CHILD MODE", {{"Baby mode", C::Switch},
                                                 {"Hide bonus buttons", C::Switch},
                                                 {"Baby mode hides creation and settings", C::Plain}}),
                      decl::Spacer()},
                     0, decl::HorizontalAlignment::Leading)
            .background(decl::AnyView(Color::rgb(242, 242, 247))));
  });
}
BENCHMARK(BM_AdminRowsBareRedrawPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "admin panel first frame / bare redraw of its rows", .ours = "BM_AdminPanelFirstFrame",
                    .peer = "BM_AdminRowsBareRedrawPeer", .target = 1.5);
