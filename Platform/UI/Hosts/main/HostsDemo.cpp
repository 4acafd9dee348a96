// A small program for checking the hosts by hand: a few coloured cards, a text field and a touch
// pad that marks every finger on it (one dot per touch, a line between two). It opens the window host when
// a display is reachable and falls back to the headless host otherwise.
//
//   hosts_demo [--pad] [--headless] [--seconds N] [--screenshot out.png]
//
// With --seconds the demo quits after N seconds of the real clock (writing the screenshot first,
// when asked); without it, it runs until the window is closed.
#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/Path.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/WindowHost.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

using namespace platform;
using namespace platform::ui;

namespace {

// Marks each finger down on it; lives on the main run loop.
class TouchPad : public View, public Responder {
 public:
  using View::View;
  bool drawsContent() const override { return true; }

  void draw(Canvas& canvas, const Rect&) override {
    Point previous;
    bool first = true;
    for (const auto& [id, at] : fingers_) {
      canvas.fillPath(Path::ellipse(Rect{at.x - 14, at.y - 14, 28, 28}), Color::rgb(255, 200, 40));
      if (!first) {
        Path line;
        line.moveTo(previous);
        line.lineTo(at);
        StrokeStyle style;
        style.width = 3;
        canvas.strokePath(line, Color::whiteColor(), style);
      }
      previous = at;
      first = false;
    }
  }

  void touchesBegan(const TouchSet& t, const Event&) override { track(t, false); }
  void touchesMoved(const TouchSet& t, const Event&) override { track(t, false); }
  void touchesEnded(const TouchSet& t, const Event&) override { track(t, true); }
  void touchesCancelled(const TouchSet& t, const Event&) override { track(t, true); }

 private:
  void track(const TouchSet& touches, bool lifted) {
    for (const auto& touch : touches) {
      std::printf("touch %llu %s at %.1f, %.1f\n", static_cast<unsigned long long>(touch->identifier()),
                  lifted ? "up" : "at", touch->locationIn(this).x, touch->locationIn(this).y);
      if (lifted) {
        fingers_.erase(touch->identifier());
      } else {
        fingers_[touch->identifier()] = touch->locationIn(this);
      }
    }
    std::fflush(stdout);
    setNeedsDisplay();
  }

  std::map<Touch::Id, Point> fingers_;
};

std::shared_ptr<Window> buildScreen() {
  auto window = std::make_shared<Window>();
  const Rect screen = window->bounds();
  window->setBackgroundColor(Color::rgb(245, 240, 230));
  const Color colours[] = {Color::rgb(230, 80, 70), Color::rgb(60, 150, 230), Color::rgb(90, 190, 110)};
  for (int i = 0; i < 3; ++i) {
    auto card = View::make(Rect{20 + i * (screen.width() - 40) / 3, 70, (screen.width() - 40) / 3 - 10, 120});
    card->setBackgroundColor(colours[i]);
    card->layer().setCornerRadius(18);
    card->layer().setCornerCurve(CornerCurve::Continuous);
    window->addSubview(card);
  }
  auto field = View::make<TextField>(Rect{20, 200, screen.width() - 40, 36});
  field->setPlaceholder("Type here");
  field->setBackgroundColor(Color::whiteColor());
  field->layer().setCornerRadius(8);
  window->addSubview(field);
  auto pad = View::make<TouchPad>(Rect{20, 250, screen.width() - 40, screen.height() - 310});
  pad->setBackgroundColor(Color::rgb(40, 40, 60));
  pad->layer().setCornerRadius(24);
  window->addSubview(pad);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  bool pad = false, headless = false;
  std::optional<double> seconds;
  std::optional<std::string> screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--pad") {
      pad = true;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: hosts_demo [--pad] [--headless] [--seconds N] [--screenshot out.png]\n");
      return 2;
    }
  }
  DeviceProfile::setCurrent(pad ? DeviceProfile::pad() : DeviceProfile::phone());
  auto window = buildScreen();
  window->makeKeyAndVisible();

  if (headless || !WindowHost::isAvailable()) {
    std::printf("headless\n");
    HeadlessHost host;
    host.runFor(std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(seconds.value_or(0.1))));
    host.writePNG(screenshot.value_or("hosts_demo.png"));
    return 0;
  }
  WindowHost host;
  host.start();
  if (seconds) {
    Clock::shared().schedule(std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(*seconds)),
                             RunLoop::main().executor(), [&] {
                               if (screenshot) host.writeScreenshot(*screenshot);
                               RunLoop::main().stop();
                             });
  }
  RunLoop::main().run();
  return 0;
}
