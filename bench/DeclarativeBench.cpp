// One state change on a screen of 100 styled buttons and 100 texts at 390 x 844 points, scale
// 3: the declarative level's rebuild, layout and draw, against redrawing the same tree without a
// rebuild (the peer), both into a frame buffer as the app's hosts draw. Target: the full rebuild
// and redraw under 16 ms.
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Views/Renderer.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

using namespace platform::ui;
using namespace platform::ui::decl;

constexpr double kScale = 3;
constexpr double kWidth = 390, kHeight = 844;

/// A lipped face under the label, pushed down while pressed.
std::shared_ptr<const ButtonStyle> pressStyle() {
  static const auto style = buttonStyle([](const ButtonConfiguration& c) {
    const double press = c.isPressed ? 3 : 0;
    return c.label.font(Font::system(11, FontWeight::Bold))
        .foregroundColor(Color::whiteColor())
        .textCase(TextCase::Uppercase)
        .frame({.maxWidth = kInfinity, .minHeight = 16})
        .background(RoundedRectangle(6).fill(Color::rgb(28, 176, 246)))
        .offset(0, press)
        .background(RoundedRectangle(6).fill(Color::rgb(23, 152, 213)).offset(0, 3));
  });
  return style;
}

struct Screen : decl::View<Screen> {
  std::shared_ptr<std::optional<Binding<int>>> tick;
  State<int> value{0};
  AnyView body() const {
    *tick = value.binding();
    std::vector<AnyView> items;
    for (int i = 0; i < 100; ++i) {
      items.push_back(Button([] {}, Text("Play " + std::to_string(i + *value))).buttonStyle(pressStyle()));
      items.push_back(
          Text("Level " + std::to_string(i)).font(Font::system(11)).foregroundColor(Color::rgb(75, 75, 75)));
    }
    return LazyVGrid({GridItem::flexible(), GridItem::flexible(), GridItem::flexible(), GridItem::flexible()}, items, 4)
        .padding(8);
  }
};

struct Fixture {
  std::shared_ptr<std::optional<Binding<int>>> tick = std::make_shared<std::optional<Binding<int>>>();
  std::shared_ptr<HostingView> host;
  // The pixel layout the app's hosts draw their frames into.
  FrameBuffer pixels{static_cast<int>(kWidth * kScale), static_cast<int>(kHeight* kScale)};

  Fixture() {
    onMain([&] {
      host = std::make_shared<HostingView>(AnyView(Screen{{}, tick}));
      host->setFrame({0, 0, kWidth, kHeight});
      host->updateNow();
    });
  }
  template <typename F>
  static void onMain(F&& f) {
    platform::RunLoop::main().post([&] { f(); });
    platform::RunLoop::main().runUntilIdle();
  }
  void draw() {
    Canvas canvas(pixels, kScale);
    canvas.clear(Color::whiteColor());
    renderView(*host, canvas);
    canvas.flush();
  }
};

void BM_DeclarativeRebuildLayoutDraw(benchmark::State& state) {
  Fixture f;
  int n = 0;
  for (auto _ : state) {
    Fixture::onMain([&] {
      (*f.tick)->set(++n);
      f.host->updateNow();
      f.draw();
    });
  }
}
BENCHMARK(BM_DeclarativeRebuildLayoutDraw)->Unit(benchmark::kMillisecond);

void BM_RedrawWithoutRebuild(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    Fixture::onMain([&] { f.draw(); });
  }
}
BENCHMARK(BM_RedrawWithoutRebuild)->Unit(benchmark::kMillisecond);

void BM_RebuildAndLayoutOnly(benchmark::State& state) {
  Fixture f;
  int n = 0;
  for (auto _ : state) {
    Fixture::onMain([&] {
      (*f.tick)->set(++n);
      f.host->updateNow();
    });
  }
}
BENCHMARK(BM_RebuildAndLayoutOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "rebuild, layout and draw of 200 views against 16 ms",
                    .ours = "BM_DeclarativeRebuildLayoutDraw", .peer = nullptr, .target = 0, .cpu = false,
                    .limitMs = 16);
DOTWELL_BENCH_RATIO(.what = "rebuild, layout and draw / redraw without rebuild",
                    .ours = "BM_DeclarativeRebuildLayoutDraw", .peer = "BM_RedrawWithoutRebuild", .target = 0);
