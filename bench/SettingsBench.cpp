// The settings screens' two costs, each beside its peer in the same run:
// - the settings screen's first frame at 1170 x 2532 (390 x 844 points at scale 3): the view
//   built, laid out and drawn by a fresh hosting view, against a bare redraw of the same rows
//   (the same texts in the same font, the close image, switches drawn as capsules and knobs,
//   underlined links) as a plain stack;
//   target within 1.5x;
// (The wipe of data deletion is measured in SettingsWipeBench.cpp, over the library's internals.)
#include <Settings/SettingsStore.h>
#include <Settings/UI/SettingsView.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/AttributedText.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

namespace decl = platform::ui::decl;
using platform::ui::Color;

constexpr double kSettingsBenchWidth = 390;
constexpr double kSettingsBenchHeight = 844;

template <typename MakeRoot>
void drawFirstFrames(benchmark::State& state, MakeRoot makeRoot) {
  platform::test::TestLoop loop;
  platform::ui::TestDriver driver(
      loop, platform::ui::TestDriver::customDevice({kSettingsBenchWidth, kSettingsBenchHeight}, 3));
  platform::DeviceProfile::setCurrent(driver.device());
  platform::test::TempDir dir;
  platform::UserDefaults defaults("settings-bench", dir / "prefs");
  dotwell::SettingsStore::setShared(std::make_unique<dotwell::SettingsStore>(defaults, [](bool) {}));
  platform::ui::Bitmap target(1170, 2532);
  for (auto _ : state) {
    auto host = std::make_shared<decl::HostingView>(makeRoot());
    host->setFrame({0, 0, kSettingsBenchWidth, kSettingsBenchHeight});
    host->updateNow();
    platform::ui::Canvas canvas(target, 3);
    host->draw(canvas, {0, 0, kSettingsBenchWidth, kSettingsBenchHeight});
    canvas.flush();
    benchmark::DoNotOptimize(target.data());
  }
  dotwell::SettingsStore::setShared(nullptr);
}

void BM_SettingsScreenFirstFrame(benchmark::State& state) {
  drawFirstFrames(state, [] { return decl::AnyView(dotwell::SettingsView([] {})); });
}
BENCHMARK(BM_SettingsScreenFirstFrame)->Unit(benchmark::kMillisecond);

decl::AnyView bareSwitchRow(const char* title, double ds) {
  return decl::HStack(
             {decl::Text(title).font(dotwell::AppFont::appRounded(17 * ds, platform::ui::FontWeight::Bold)),
              decl::Spacer(),
              decl::ZStack({decl::AnyView(decl::Capsule().fill(Color::rgb(28, 176, 246))).frame(51, 31),
                            decl::AnyView(decl::Circle().fill(Color::whiteColor())).frame(27, 27).offset(10, 0)})})
      .frame(std::nullopt, 32 * ds);
}

decl::AnyView bareLinkRow(const char* title, double ds) {
  return decl::UnderlinedText(title)
      .font(dotwell::AppFont::appRounded(17 * ds, platform::ui::FontWeight::Bold))
      .foregroundColor(Color::rgb(28, 176, 246))
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .alignment = decl::Alignment::leading()})
      .frame(std::nullopt, 32 * ds);
}

void BM_SettingsRowsBareRedrawPeer(benchmark::State& state) {
  const double ds = kSettingsBenchWidth / 375;
  drawFirstFrames(state, [ds] {
    return decl::AnyView(
        decl::VStack({decl::AnyView(decl::Image("close").resizable()).frame(24, 24),
                      decl::Text("Settings")
                          .font(dotwell::AppFont::appRounded(20 * ds, platform::ui::FontWeight::Bold))
                          .frame(std::nullopt, 56 * ds),
                      decl::VStack({bareSwitchRow("Music", ds), bareSwitchRow("Sounds", ds),
                                    bareSwitchRow("Vibrations", ds), bareSwitchRow("Drawing animations", ds),
                                    decl::Text("CONFIDENTIALITY")
                                        .font(dotwell::AppFont::appRounded(15 * ds, platform::ui::FontWeight::Bold)),
                                    bareLinkRow("Manage my data", ds), bareLinkRow("Privacy policy", ds),
                                    bareLinkRow("Terms of use", ds)},
                                   20 * ds, decl::HorizontalAlignment::Leading)
                          .padding(16 * ds),
                      decl::Spacer()},
                     0)
            .background(Color::whiteColor()));
  });
}
BENCHMARK(BM_SettingsRowsBareRedrawPeer)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "settings screen first frame / bare redraw of its rows",
                    .ours = "BM_SettingsScreenFirstFrame", .peer = "BM_SettingsRowsBareRedrawPeer", .target = 1.5);

// Repetitions (--benchmark_repetitions) interleaved: on a shared machine a block of one case's
// repetitions can meet a busier spell than its peer's.
int main(int argc, char** argv) {
  dotwell::bench::RatioReporter reporter;
  dotwell::bench::runInterleaved(argc, argv, reporter);
  dotwell::bench::printDeclaredRatios(reporter);
  return reporter.exitCode();
}
