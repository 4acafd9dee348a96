// A 100-element server-driven page (labels, gradient cards, rounded cards with shadows) built and
// laid out from page data by the renderer, against the same view tree built with direct
// Platform/UI calls (the same constraints solved by the same layout, layers and labels set up
// by hand): target ratio at most 1.5. The page data is decoded from its text into the page's
// records as the app reads it, outside the timed part (as the text's parse was before); the
// decode itself is timed on its own against parsing the text into a tree and reading that.
// And the slide's first full render at 390 x 844 points, scale 3: target under 16 ms.
#include <DynamicView/DynamicSlide.h>
#include <DynamicView/PageDecoding.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/Core/Json.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/Constraint.h>
#include <Platform/UI/Views/GradientLayer.h>
#include <Platform/UI/Views/Renderer.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>
#include "BenchRatio.h"

namespace {

using nlohmann::json;
namespace ui = platform::ui;

constexpr double kWidth = 390, kHeight = 844, kScale = 3;
constexpr int kElements = 100, kColumns = 5;
constexpr double kCellW = 1.0 / kColumns, kCellH = 1.0 / (kElements / kColumns);

struct Cell {
  double x, y, w, h;  // fractions of the page
};

Cell cellOf(int i) {
  return {(i % kColumns) * kCellW + 0.01, (i / kColumns) * kCellH + 0.002, kCellW - 0.02, kCellH - 0.004};
}

json constraintOf(const std::string& id, const char* first, const char* second, double multiplier) {
  return {
      {"firstViewID", id},   {"firstViewAttribute", first}, {"secondViewID", "page"}, {"secondViewAttribute", second},
      {"relation", "equal"}, {"multiplier", multiplier},    {"constant", 0}};
}

json pageData() {
  json views = json::array(), constraints = json::array();
  for (int i = 0; i < kElements; ++i) {
    const std::string id = "e" + std::to_string(i);
    json element = {{"id", id}};
    switch (i % 3) {
      case 0:
        element["type"] = "label";
        element["viewParameters"] = {{"alpha", 1}};
        element["typeParameters"] = {{"text", "Label " + std::to_string(i)},
                                     {"fontColor", "#202020"},
                                     {"fontSize", 11},
                                     {"fontType", "system"},
                                     {"alignment", "center"}};
        break;
      case 1:
        element["type"] = "view";
        element["viewParameters"] = {
            {"alpha", 1},
            {"gradientParameter", {{"gradientColors", json::array({"#FF8800", "#8800FF"})}, {"angle", 45}}}};
        break;
      default:
        element["type"] = "view";
        element["viewParameters"] = {{"alpha", 1},
                                     {"cornerRadius", 0.3},
                                     {"backgroundColor", "#FFFFFF"},
                                     {"shadowOpacity", 0.25},
                                     {"shadowOffset", {0, 2}},
                                     {"shadowRadius", 4}};
        break;
    }
    views.push_back(element);
    const Cell c = cellOf(i);
    constraints.push_back(constraintOf(id, "left", "right", c.x));
    constraints.push_back(constraintOf(id, "top", "bottom", c.y));
    constraints.push_back(constraintOf(id, "width", "width", c.w));
    constraints.push_back(constraintOf(id, "height", "height", c.h));
  }
  return {{"viewID", "page"}, {"backgroundColor", "#F6F6F6"}, {"views", views}, {"viewConstraints", constraints}};
}

// The page data text as a page container holds it.
std::string pageText() { return json{{"portrait", pageData()}}.dump(); }

std::shared_ptr<orvik::DynamicSlide> buildSlide(orvik::DynamicSlide::Options page,
                                                const std::shared_ptr<orvik::StatusHandler>& status) {
  page.viewName = "bench";
  page.statusHandler = status;
  page.contextManager = orvik::DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status);
  auto slide = orvik::DynamicSlide::make(std::move(page));
  slide->prepareSlideUI();
  slide->setFrame({0, 0, kWidth, kHeight});
  slide->layoutIfNeeded();
  return slide;
}

// A slide takes over its records, so each round decodes its own, outside the timed part.
void BM_SlideFromPageData(benchmark::State& state) {
  platform::test::TestLoop loop;
  const std::string text = pageText();
  auto status = std::make_shared<orvik::StatusHandler>();
  for (auto _ : state) {
    state.PauseTiming();
    auto records = orvik::decodeOrientedPage(text, false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(buildSlide({.records = std::move(records)}, status));
  }
}
BENCHMARK(BM_SlideFromPageData)->Unit(benchmark::kMillisecond);

// The same from a parsed tree (static layers of documents, tests): the slide reads the tree into
// its records and destroys it. Each round gets its own copy, made outside the timed part.
void BM_SlideFromPageTree(benchmark::State& state) {
  platform::test::TestLoop loop;
  const json page = pageData();
  auto status = std::make_shared<orvik::StatusHandler>();
  for (auto _ : state) {
    state.PauseTiming();
    json copy = page;
    state.ResumeTiming();
    benchmark::DoNotOptimize(buildSlide({.page = std::move(copy)}, status));
  }
}
BENCHMARK(BM_SlideFromPageTree)->Unit(benchmark::kMillisecond);

// The page data text into the page's records: from the parser's events, against parsing it into
// a tree, reading the tree and destroying it.
void BM_PageDecodeFromEvents(benchmark::State& state) {
  platform::test::TestLoop loop;
  const std::string text = pageText();
  for (auto _ : state) benchmark::DoNotOptimize(orvik::decodeOrientedPage(text, false));
}
BENCHMARK(BM_PageDecodeFromEvents)->Unit(benchmark::kMillisecond);

void BM_PageDecodeFromTree(benchmark::State& state) {
  platform::test::TestLoop loop;
  const std::string text = pageText();
  for (auto _ : state) {
    const json document = platform::json::parse(text);
    benchmark::DoNotOptimize(std::make_shared<orvik::SlideElement>(document.at("portrait")));
  }
}
BENCHMARK(BM_PageDecodeFromTree)->Unit(benchmark::kMillisecond);

// The peer: the same tree by hand through Platform/UI, laid out the same way: a content view
// pinned to the page, every element placed by the same four constraints against it (solved by
// the same layout pass), and the layers that follow the laid-out size (the gradient, the rounded
// backing under a shadow) made once the sizes are known, as the renderer makes them.
void BM_DirectViewTree(benchmark::State& state) {
  platform::test::TestLoop loop;
  const auto place = [](ui::View& content, ui::View& v, ui::LayoutAttribute first, ui::LayoutAttribute second,
                        double multiplier) {
    content.addConstraint(
        std::make_shared<ui::Constraint>(&v, first, ui::LayoutRelation::Equal, &content, second, multiplier, 0));
  };
  for (auto _ : state) {
    auto root = ui::View::make(ui::Rect{0, 0, kWidth, kHeight});
    root->setBackgroundColor(ui::Color::rgb(246, 246, 246));
    auto content = ui::View::make(ui::Rect{});
    root->addSubview(content);
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate({content->leftAnchor().constraintEqualTo(root->leftAnchor()),
                              content->rightAnchor().constraintEqualTo(root->rightAnchor()),
                              content->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
                              content->topAnchor().constraintEqualTo(root->topAnchor())});
    std::vector<std::shared_ptr<ui::View>> elements;
    elements.reserve(kElements);
    for (int i = 0; i < kElements; ++i) {
      std::shared_ptr<ui::View> v;
      if (i % 3 == 0) {
        auto label = ui::View::make<ui::Label>("Label " + std::to_string(i));
        label->setFont(ui::Font::system(11, ui::FontWeight::Regular, false));
        label->setTextColor(ui::Color::rgb(32, 32, 32));
        label->setAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
        v = label;
      } else {
        v = ui::View::make(ui::Rect{});
      }
      content->addSubview(v);
      v->setTranslatesAutoresizingMaskIntoConstraints(false);
      const Cell c = cellOf(i);
      place(*content, *v, ui::LayoutAttribute::Left, ui::LayoutAttribute::Right, c.x);
      place(*content, *v, ui::LayoutAttribute::Top, ui::LayoutAttribute::Bottom, c.y);
      place(*content, *v, ui::LayoutAttribute::Width, ui::LayoutAttribute::Width, c.w);
      place(*content, *v, ui::LayoutAttribute::Height, ui::LayoutAttribute::Height, c.h);
      elements.push_back(std::move(v));
    }
    root->layoutIfNeeded();
    for (int i = 0; i < kElements; ++i) {
      ui::View& v = *elements[static_cast<std::size_t>(i)];
      const ui::Rect bounds = v.layer().bounds();
      if (i % 3 == 1) {
        auto gradient = ui::GradientLayer::make();
        gradient->setColors({ui::Color::rgb(255, 136, 0), ui::Color::rgb(136, 0, 255)});
        gradient->setStartPoint({0, 0});
        gradient->setEndPoint({1, 1});
        gradient->setFrame({0, 0, bounds.width(), bounds.height()});
        v.layer().insertSublayer(gradient, 0);
        v.setClipsToBounds(true);
      } else if (i % 3 == 2) {
        auto backing = ui::Layer::make();
        backing->setBackgroundColor(ui::Color::white(1));
        backing->setCornerRadius(0.3 * std::min(bounds.width(), bounds.height()) * 0.5);
        backing->setMasksToBounds(true);
        backing->setFrame(bounds);
        v.layer().addSublayer(backing);
        v.layer().setShadowOpacity(0.25);
        v.layer().setShadowOffset({0, 2});
        v.layer().setShadowRadius(4);
      } else {
        v.setClipsToBounds(true);
      }
    }
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_DirectViewTree)->Unit(benchmark::kMillisecond);

void BM_SlideFirstFullRender(benchmark::State& state) {
  platform::test::TestLoop loop;
  const std::string text = pageText();
  auto status = std::make_shared<orvik::StatusHandler>();
  ui::Bitmap frame(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
  for (auto _ : state) {
    state.PauseTiming();
    auto slide = buildSlide({.records = orvik::decodeOrientedPage(text, false)}, status);
    state.ResumeTiming();
    ui::Canvas canvas(frame, kScale);
    ui::renderView(*slide, canvas);
    canvas.flush();
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_SlideFirstFullRender)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratios printed at the end of the run.
DOTWELL_BENCH_RATIO(.what = "slide from page data / direct view tree", .ours = "BM_SlideFromPageData",
                    .peer = "BM_DirectViewTree", .target = 1.5);
DOTWELL_BENCH_RATIO(.what = "page decode from events / from a parsed tree", .ours = "BM_PageDecodeFromEvents",
                    .peer = "BM_PageDecodeFromTree", .target = 0);
DOTWELL_BENCH_RATIO(.what = "slide first full render against 16 ms", .ours = "BM_SlideFirstFullRender", .peer = nullptr,
                    .target = 0, .cpu = false, .limitMs = 16);
