// The SDL window host. All of SDL stays in this file.
//
// Coordinates: SDL reports the mouse in window points and fingers as fractions of the window; the
// renderer works in drawable pixels. The device screen is drawn at `fit` pixels per device point,
// centred in the drawable, so a window point maps to device points through the drawable's density
// and that placement.
#include <Platform/UI/UILog.h>
#include <Platform/UI/Hosts/WindowHost.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/ApplicationStatePublisher.h>
#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/System/Pasteboard.h>
#include <Platform/System/TrackingAuthorization.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/FrameWatchdog.h>
#include <Platform/UI/Hosts/KeyboardInjector.h>
#include <Platform/UI/Input/DesktopNoticeAlerts.h>
#include <Platform/UI/Input/TrackingPromptAlert.h>
#include <Platform/UI/Hosts/TouchInjector.h>
#include <Platform/UI/Views/WindowStack.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace platform::ui {

namespace {

// The renderer loads the system's GL driver, and the driver keeps its caches (shader cache,
// compiler state) until the process ends, as the leak checker's list of such libraries says. When
// the renderer goes, the driver is unloaded, and what it kept is then reported as leaked from an
// unknown module, with its library's name gone. Keeping the driver's objects loaded for the life
// of the process leaves those caches where they were and their names readable.
int windowHostPinDriverObject(dl_phdr_info* info, size_t, void*) {
  const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
  const bool driver = path.find("/dri/") != std::string_view::npos ||
                      path.find("libgallium") != std::string_view::npos ||
                      path.find("libGLX_mesa") != std::string_view::npos;
  if (driver) {
    // The handle is never closed: with RTLD_NODELETE the object stays until exit.
    (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

void windowHostPinGraphicsDrivers() { dl_iterate_phdr(windowHostPinDriverObject, nullptr); }

std::optional<DesktopInput::Button> desktopButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return DesktopInput::Button::Left;
    case SDL_BUTTON_MIDDLE:
      return DesktopInput::Button::Middle;
    case SDL_BUTTON_RIGHT:
      return DesktopInput::Button::Right;
    default:
      return std::nullopt;
  }
}

bool isTouchscreen(SDL_TouchID device) { return SDL_GetTouchDeviceType(device) == SDL_TOUCH_DEVICE_DIRECT; }

// The keys the app knows, with control and shift; other modifiers (alt, the system key) make a
// chord nobody registers. Shift does not change an editing key (a shifted backspace deletes).
std::optional<KeyChord> windowHostChord(const SDL_Keysym& keysym) {
  const Uint16 mod = keysym.mod;
  if (mod & (KMOD_ALT | KMOD_GUI)) return std::nullopt;
  unsigned modifiers = kNoModifier;
  if (mod & KMOD_CTRL) modifiers |= kControlModifier;
  if (mod & KMOD_SHIFT) modifiers |= kShiftModifier;
  const unsigned unshifted = modifiers & ~kShiftModifier;
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
    return KeyChord{Key::Letter, static_cast<char>('a' + (keysym.sym - SDLK_a)), modifiers};
  switch (keysym.sym) {
    case SDLK_BACKSPACE:
      return KeyChord::of(Key::Backspace, unshifted);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyChord::of(Key::Return, unshifted);
    case SDLK_LEFT:
      return KeyChord::of(Key::Left, unshifted);
    case SDLK_RIGHT:
      return KeyChord::of(Key::Right, unshifted);
    case SDLK_HOME:
      return KeyChord::of(Key::Home, unshifted);
    case SDLK_END:
      return KeyChord::of(Key::End, unshifted);
    case SDLK_ESCAPE:
      return KeyChord::of(Key::Escape, modifiers);
    default:
      return std::nullopt;
  }
}

bool driverReachesADisplay(const char* driver) {
  if (driver == nullptr) return false;
  const std::string_view name(driver);
  return name != "dummy" && name != "offscreen" && name != "evdev";
}

}  // namespace

struct WindowHost::Impl {
  Options options;
  std::optional<DeviceProfile> replacedProfile;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  bool sdlVideo = false;

  std::unique_ptr<DisplayLink> link;
  // Media time of the link's last tick: a link that stopped ticking is made again by the watchdog.
  double lastTickAt = 0;
  std::unique_ptr<FrameWatchdog> watchdog;
  // A frame that could not be put on the screen was logged; the next failure in a row is not.
  bool presentFailureLogged = false;
  std::function<void()> closeHandler;
  std::function<void()> frameShownHandler;
  // Drawn over in place each frame and uploaded as it is: SDL's ARGB8888 is the canvas's layout.
  FrameBuffer frame;
  // `frame` as a bitmap, made when asked for after a frame.
  Bitmap lastFrame;
  bool lastFrameCurrent = true;
  bool windowChanged = true;

  TouchInjector touches;
  KeyboardInjector keyboard;

  // The mouse, the wheel and a touchpad's pinch as touches.
  DesktopInput desktop{touches};
  std::shared_ptr<int> alive = std::make_shared<int>(0);  // guards timers against a closed host

  ~Impl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Size screenPoints() const {
    const DeviceProfile& d = DeviceProfile::current();
    return {d.screenWidth, d.screenHeight};
  }

  Size windowPoints() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<double>(w), static_cast<double>(h)};
  }

  Size drawable() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<double>(w), static_cast<double>(h)};
  }

  double fit() const {
    const Size screen = screenPoints(), px = drawable();
    if (screen.isEmpty() || px.isEmpty()) return 1;
    return std::min(px.width / screen.width, px.height / screen.height);
  }

  Rect screenRect() const {
    const double f = fit();
    const Size screen = screenPoints(), px = drawable();
    const double w = std::round(screen.width * f), h = std::round(screen.height * f);
    return {std::floor((px.width - w) / 2), std::floor((px.height - h) / 2), w, h};
  }

  Point toScreen(Point windowPoint) const {
    const Size pts = windowPoints(), px = drawable();
    const double density = pts.width > 0 ? px.width / pts.width : 1;
    const Rect r = screenRect();
    const double f = fit();
    return {(windowPoint.x * density - r.x()) / f, (windowPoint.y * density - r.y()) / f};
  }

  // ---- Pixel scale ---------------------------------------------------------------------------

  // The frames' pixels per point is the scale everything sized in pixels reads (GPU drawables,
  // web pages, pictures drawn ahead). It changes with the drawable: a resize, or the window moved
  // to a screen of another density. A change draws the whole stack once more, at the new size
  // (each GPU view resizes its drawable as it is drawn); an unchanged scale asks for nothing, so
  // a change never feeds itself.
  void syncPixelScale() {
    if (!DisplayScale::setHostScale(fit())) return;
    windowChanged = true;
    WindowStack::shared().setNeedsDisplay();
    uiLog().info("drawing at {} pixels a point", DisplayScale::current());
  }

  // ---- Drawing -------------------------------------------------------------------------------

  void drawIfNeeded() {
    if (!windowChanged && !WindowStack::shared().needsDisplay()) return;
    windowChanged = false;
    const Rect r = screenRect();
    const int w = static_cast<int>(r.width()), h = static_cast<int>(r.height());
    if (w <= 0 || h <= 0) {
      // Nothing of the screen can show (a window shrunk to nothing): nothing on it is stale.
      if (watchdog) watchdog->frameDrawn();
      return;
    }
    frame.resize(w, h);
    {
      Canvas canvas(frame, fit());
      canvas.clear(options.background);
      WindowStack::shared().render(canvas);
    }
    lastFrameCurrent = false;
    if (!texture || textureWidth != w || textureHeight != h) {
      if (texture) SDL_DestroyTexture(texture);
      // ARGB8888 is a native-endian 32-bit word with alpha on top, as the frame buffer keeps it.
      texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture) {
        presentFailed(fmt::format("cannot create a {}x{} texture", w, h));
        return;
      }
      // The frame is opaque (drawn over the opaque background), so no blending is needed.
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
      textureWidth = w;
      textureHeight = h;
    }
    if (SDL_UpdateTexture(texture, nullptr, frame.data(), static_cast<int>(frame.stride())) != 0) {
      presentFailed("cannot upload the frame");
      return;
    }
    const Color& bg = options.background;
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(bg.red * 255), static_cast<Uint8>(bg.green * 255),
                           static_cast<Uint8>(bg.blue * 255), 255);
    SDL_RenderClear(renderer);
    const SDL_Rect dst{static_cast<int>(r.x()), static_cast<int>(r.y()), w, h};
    if (SDL_RenderCopy(renderer, texture, nullptr, &dst) != 0) {
      presentFailed("cannot copy the frame to the window");
      return;
    }
    SDL_RenderPresent(renderer);
    presentFailureLogged = false;
    if (watchdog) watchdog->frameDrawn();
    if (frameShownHandler) frameShownHandler();
  }

  // The stack was drawn (its display state cleared) but the picture never reached the screen:
  // the frame is still owed, so the next tick draws again on a texture made afresh instead of
  // waiting for the next change, and the failure is logged once until a frame gets through.
  void presentFailed(const std::string& what) {
    if (!presentFailureLogged) uiLog().error("{}: {}", what, SDL_GetError());
    presentFailureLogged = true;
    dropTexture();
    windowChanged = true;
  }

  void dropTexture() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    textureWidth = textureHeight = 0;
  }

  // The watchdog's frame: the events waiting (a stopped link polled none) and a whole frame. A
  // link that has not ticked for as long is made again, or the window would stay dead.
  void rescueFrame() {
    if (link && Clock::shared().mediaTime() - lastTickAt >= FrameWatchdog::kStallSeconds) {
      uiLog().warning("the window's display link stopped ticking: starting it again");
      startLink();
    }
    windowChanged = true;
    pump();
  }

  void startLink() {
    lastTickAt = Clock::shared().mediaTime();
    link = std::make_unique<DisplayLink>([this](const DisplayLink&) {
      lastTickAt = Clock::shared().mediaTime();
      pump();
    });
    link->start();
  }

  const Bitmap& frameAsBitmap() {
    if (!lastFrameCurrent) {
      frame.copyTo(lastFrame);
      lastFrameCurrent = true;
    }
    return lastFrame;
  }

  Point mouseInScreen() const {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    return toScreen({static_cast<double>(mx), static_cast<double>(my)});
  }

  // ---- Events --------------------------------------------------------------------------------

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        close();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          close();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
          windowChanged = true;
          if (e.window.event == SDL_WINDOWEVENT_RESTORED)
            system::ApplicationLifecycle::shared().apply(system::WindowActivity::Restored);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // A press that leaves with the focus would never see its release.
          desktop.cancel();
          touches.cancelAll();
          system::ApplicationLifecycle::shared().apply(system::WindowActivity::FocusLost);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          system::ApplicationLifecycle::shared().apply(system::WindowActivity::FocusGained);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          system::ApplicationLifecycle::shared().apply(system::WindowActivity::Minimized);
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The renderer lost its textures: the frame's is made again and the window drawn whole.
        dropTexture();
        windowChanged = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const auto button = desktopButton(e.button.button);
        if (!button) break;
        const Point at = toScreen({static_cast<double>(e.button.x), static_cast<double>(e.button.y)});
        if (e.type == SDL_MOUSEBUTTONDOWN) {
          desktop.buttonDown(*button, at, (SDL_GetModState() & KMOD_CTRL) != 0);
        } else {
          desktop.buttonUp(*button, at);
        }
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        desktop.pointerMoved(toScreen({static_cast<double>(e.motion.x), static_cast<double>(e.motion.y)}));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        desktop.wheel(mouseInScreen(), flip * e.wheel.preciseY, flip * e.wheel.preciseX);
        break;
      }
      case SDL_MULTIGESTURE:
        // A touchpad's two-finger pinch zooms about the pointer; a touchscreen's fingers arrive
        // as themselves below, so its gestures are not taken twice.
        if (e.mgesture.numFingers == 2 && !isTouchscreen(e.mgesture.touchId))
          desktop.touchpadPinch(mouseInScreen(), e.mgesture.dDist);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // A touchpad's fingers lie on the touchpad, not on the screen: only its gestures count.
        if (!isTouchscreen(e.tfinger.touchId)) break;
        const Size pts = windowPoints();
        const Point at = toScreen({e.tfinger.x * pts.width, e.tfinger.y * pts.height});
        const auto key = static_cast<TouchInjector::Key>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) touches.down(key, at);
        if (e.type == SDL_FINGERMOTION) touches.move(key, at);
        if (e.type == SDL_FINGERUP) touches.up(key, at);
        break;
      }
      case SDL_TEXTINPUT:
        keyboard.insertText(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (const auto chord = windowHostChord(e.key.keysym)) keyboard.pressKey(*chord);
        break;
      default:
        break;
    }
  }

  void close() {
    desktop.cancel();
    touches.cancelAll();
    // Quitting goes through the background as minimising does, so what saves on the way there
    // runs. The rebuilds and handlers that walk scheduled are already queued on the main loop;
    // the close is queued behind them so they run before the loop stops.
    system::enterBackgroundForTermination();
    RunLoop::main().post([this, token = std::weak_ptr<int>(alive)] {
      if (token.expired()) return;
      if (closeHandler) {
        closeHandler();
      } else {
        RunLoop::main().stop();
      }
    });
  }

  void pump() {
    SDL_Event e;
    std::weak_ptr<int> token = alive;
    while (SDL_PollEvent(&e)) {
      handle(e);
      if (token.expired()) return;  // the close handler let the host go
    }
    syncPixelScale();
    drawIfNeeded();
  }
};

WindowHost::DisplayChoice WindowHost::chooseDisplay(const EnvironmentReader& environment) {
  if (const auto named = environment("SDL_VIDEODRIVER")) {
    if (driverReachesADisplay(named->c_str())) return {.driver = *named, .reason = {}};
    return {.driver = {}, .reason = "SDL_VIDEODRIVER=" + *named + " names a driver without a display"};
  }
  if (environment("DISPLAY")) return {.driver = "x11", .reason = {}};
  if (environment("WAYLAND_DISPLAY")) return {.driver = "wayland", .reason = {}};
  return {.driver = {}, .reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"};
}

WindowHost::DisplayChoice WindowHost::chooseDisplay() {
  return chooseDisplay([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  });
}

void WindowHost::prepareProcess() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == nullptr || *bus == '\0') ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

namespace {

// SDL's video on the chosen driver only. A display that is still starting (a virtual server just
// launched, a compositor restarting) is tried again a few times, briefly, before the reason is
// given up.
void windowHostStartVideo(const std::string& driver) {
  constexpr int kAttempts = 5;
  constexpr auto kPause = std::chrono::milliseconds(200);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
  std::string why;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
    why = SDL_GetError();
    uiLog().warning("the '{}' display does not answer (try {} of {}): {}", driver, attempt, kAttempts, why);
    if (attempt < kAttempts) std::this_thread::sleep_for(kPause);
  }
  throw std::runtime_error("WindowHost: the '" + driver + "' display does not answer: " + why);
}

}  // namespace

bool WindowHost::isAvailable() {
  const auto choice = chooseDisplay();
  if (choice.driver.empty()) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool reaches = driverReachesADisplay(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return reaches;
}

WindowHost::WindowHost() : WindowHost(Options{}) {}

WindowHost::WindowHost(Options options) : impl_(std::make_unique<Impl>()) {
  assertOnMainLoop();
  impl_->options = std::move(options);
  if (impl_->options.zoom <= 0) throw std::invalid_argument("WindowHost: the zoom must be positive");
  // Fingers arrive as finger events and the mouse as mouse events, never one posing as the other.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  const auto display = chooseDisplay();
  if (display.driver.empty()) throw std::runtime_error("WindowHost: " + display.reason);
  windowHostStartVideo(display.driver);
  impl_->sdlVideo = true;
  if (impl_->options.device) {
    impl_->replacedProfile = DeviceProfile::current();
    DeviceProfile::setCurrent(*impl_->options.device);
  }
  const Size screen = impl_->screenPoints();
  double zoom = impl_->options.zoom;
  // A tablet's screen is taller than most monitors: shrink the window to what the display offers.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    zoom = std::min({zoom, usable.w / screen.width, usable.h / screen.height});
  }
  const int w = static_cast<int>(std::lround(screen.width * zoom));
  const int h = static_cast<int>(std::lround(screen.height * zoom));
  impl_->window = SDL_CreateWindow(impl_->options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (impl_->window) {
    impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (impl_->renderer) windowHostPinGraphicsDrivers();
  if (!impl_->window || !impl_->renderer) {
    const std::string why = SDL_GetError();
    if (impl_->replacedProfile) DeviceProfile::setCurrent(*impl_->replacedProfile);
    impl_.reset();
    throw std::runtime_error("WindowHost: cannot open the window: " + why);
  }
  // Known before the first frame, so what is laid out meanwhile is sized for this window.
  impl_->syncPixelScale();
  // While the window is open, copying reaches the desktop's clipboard.
  platform::system::Pasteboard::general().setBackend(
      {.read = []() -> std::optional<std::string> {
         if (!SDL_HasClipboardText()) return std::nullopt;
         char* text = SDL_GetClipboardText();
         std::optional<std::string> result;
         if (text) result = std::string(text);
         SDL_free(text);
         return result;
       },
       .write = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }});
  uiLog().info("window {}x{} points on the '{}' driver", w, h, SDL_GetCurrentVideoDriver());
}

WindowHost::~WindowHost() {
  if (!impl_) return;
  stop();
  impl_->desktop.cancel();
  impl_->touches.cancelAll();
  platform::system::Pasteboard::general().setBackend({});
  if (impl_->replacedProfile) DeviceProfile::setCurrent(*impl_->replacedProfile);
  // Without the window, pixels are sized for the device again.
  DisplayScale::setHostScale(std::nullopt);
}

void WindowHost::start() {
  assertOnMainLoop();
  if (impl_->link) return;
  SDL_StartTextInput();
  impl_->windowChanged = true;
  impl_->startLink();
  impl_->watchdog = std::make_unique<FrameWatchdog>(
      FrameWatchdog::Options{.host = "window", .drawFrame = [impl = impl_.get()] { impl->rescueFrame(); }});
  impl_->watchdog->start();
  // While the app is on screen, the tracking prompt is put to the person.
  platform::system::TrackingAuthorization::shared().setPromptPresenter(
      trackingPromptAlertPresenter(TrackingPromptTexts::fromMainBundle()));
  // A link the desktop could not open and a file a share wrote are told to the person.
  installDesktopNoticeAlerts(true);
}

void WindowHost::stop() {
  assertOnMainLoop();
  if (!impl_->link) return;
  impl_->watchdog.reset();
  impl_->link.reset();
  SDL_StopTextInput();
  platform::system::TrackingAuthorization::shared().setPromptPresenter({});
  installDesktopNoticeAlerts(false);
}

bool WindowHost::isRunning() const { return impl_->link != nullptr; }

void WindowHost::setCloseHandler(std::function<void()> handler) { impl_->closeHandler = std::move(handler); }

void WindowHost::setFrameShownHandler(std::function<void()> handler) { impl_->frameShownHandler = std::move(handler); }

void WindowHost::pumpOnce() {
  assertOnMainLoop();
  impl_->pump();
}

Size WindowHost::drawableSize() const { return impl_->drawable(); }

double WindowHost::pixelScale() const { return impl_->fit(); }

Rect WindowHost::screenRectInPixels() const { return impl_->screenRect(); }

Point WindowHost::screenPointFromWindow(Point windowPoint) const { return impl_->toScreen(windowPoint); }

void WindowHost::writeScreenshot(const std::filesystem::path& path) const { impl_->frame.writePNG(path); }

const Bitmap& WindowHost::lastFrame() const { return impl_->frameAsBitmap(); }

}  // namespace platform::ui
