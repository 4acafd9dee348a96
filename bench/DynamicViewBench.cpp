// A 100-element server-driven page (labels, gradient cards, rounded cards with shadows) built and
// laid out from page data by the renderer, against the same view tree built with direct
// Platform/UI calls (frames assigned, layers and labels set up by hand): target ratio at most
// 1.5. And the slide's first full render at 390 x 844 points, scale 3: target under 16 ms.
#include <DynamicView/DynamicSlide.h>
#include <DynamicView/StatusHandler.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/GradientLayer.h>
#include <Platform/UI/Views/Renderer.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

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
  return {{"firstViewID", id}, {"firstViewAttribute", first}, {"secondViewID", "page"}, {"secondViewAttribute", second},
          {"relation", "equal"}, {"multiplier", multiplier}, {"constant", 0}};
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
        element["typeParameters"] = {{"text", "Label " + std::to_string(i)}, {"fontColor", "#202020"},
                                     {"fontSize", 11}, {"fontType", "system"}, {"alignment", "center"}};
        break;
      case 1:
        element["type"] = "view";
        element["viewParameters"] = {
            {"alpha", 1},
            {"gradientParameter", {{"gradientColors", json::array({"#FF8800", "#8800FF"})}, {"angle", 45}}}};
        break;
      default:
        element["type"] = "view";
        element["viewParameters"] = {{"alpha", 1},          {"cornerRadius", 0.3},         {"backgroundColor", "#FFFFFF"},
                                     {"shadowOpacity", 0.25}, {"shadowOffset", {0, 2}}, {"shadowRadius", 4}};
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

std::shared_ptr<orvik::DynamicSlide> buildSlide(const json& page, const std::shared_ptr<orvik::StatusHandler>& status) {
  auto slide = orvik::DynamicSlide::make(
      {.page = page,
       .viewName = "bench",
       .statusHandler = status,
       .contextManager = orvik::DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status)});
  slide->prepareSlideUI();
  slide->setFrame({0, 0, kWidth, kHeight});
  slide->layoutIfNeeded();
  return slide;
}

void BM_SlideFromPageData(benchmark::State& state) {
  platform::test::TestLoop loop;
  const json page = pageData();
  auto status = std::make_shared<orvik::StatusHandler>();
  for (auto _ : state) benchmark::DoNotOptimize(buildSlide(page, status));
}
BENCHMARK(BM_SlideFromPageData)->Unit(benchmark::kMillisecond);

// The peer: the same tree by hand, with frames assigned instead of constraints solved.
void BM_DirectViewTree(benchmark::State& state) {
  platform::test::TestLoop loop;
  for (auto _ : state) {
    auto root = ui::View::make(ui::Rect{0, 0, kWidth, kHeight});
    root->setBackgroundColor(ui::Color::rgb(246, 246, 246));
    for (int i = 0; i < kElements; ++i) {
      const Cell c = cellOf(i);
      const ui::Rect frame{c.x * kWidth, c.y * kHeight, c.w * kWidth, c.h * kHeight};
      std::shared_ptr<ui::View> v;
      switch (i % 3) {
        case 0: {
          auto label = ui::View::make<ui::Label>("Label " + std::to_string(i));
          label->setFont(ui::Font::system(11, ui::FontWeight::Regular, false));
          label->setTextColor(ui::Color::rgb(32, 32, 32));
          label->setAlignment(ui::TextAlignment::Center);
          label->setNumberOfLines(0);
          v = label;
          v->setFrame(frame);
          break;
        }
        case 1: {
          v = ui::View::make(frame);
          auto gradient = ui::GradientLayer::make();
          gradient->setColors({ui::Color::rgb(255, 136, 0), ui::Color::rgb(136, 0, 255)});
          gradient->setStartPoint({0, 0});
          gradient->setEndPoint({1, 1});
          gradient->setFrame({0, 0, frame.width(), frame.height()});
          v->layer().insertSublayer(gradient, 0);
          v->setClipsToBounds(true);
          break;
        }
        default: {
          v = ui::View::make(frame);
          auto backing = ui::Layer::make();
          const double radius = 0.3 * std::min(frame.width(), frame.height()) * 0.5;
          backing->setBackgroundColor(ui::Color::white(1));
          backing->setCornerRadius(radius);
          backing->setMasksToBounds(true);
          backing->setFrame({0, 0, frame.width(), frame.height()});
          v->layer().addSublayer(backing);
          v->layer().setShadowOpacity(0.25);
          v->layer().setShadowOffset({0, 2});
          v->layer().setShadowRadius(4);
          break;
        }
      }
      root->addSubview(v);
    }
    root->layoutIfNeeded();
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_DirectViewTree)->Unit(benchmark::kMillisecond);

void BM_SlideFirstFullRender(benchmark::State& state) {
  platform::test::TestLoop loop;
  const json page = pageData();
  auto status = std::make_shared<orvik::StatusHandler>();
  ui::Bitmap frame(static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
  for (auto _ : state) {
    state.PauseTiming();
    auto slide = buildSlide(page, status);
    state.ResumeTiming();
    ui::Canvas canvas(frame, kScale);
    ui::renderView(*slide, canvas);
    canvas.flush();
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_SlideFirstFullRender)->Unit(benchmark::kMillisecond);

}  // namespace

