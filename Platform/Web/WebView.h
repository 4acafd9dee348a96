#pragma once
// A web view: a page rendered by the WPE web engine offscreen (through the fdo exportable
// backend, into shared-memory frames) and shown by the view layer at this view's frame and
// z-order, like a GPU view. Touches on the view and keys sent to it reach the page; a touch gives
// it the keyboard focus, so the keys a host types (through `ui::KeyboardInjector`) go to the page.
//
// What the configuration fixes at creation: inline media playback, user scripts (at document
// start, main frame only, or at document end), and named script message handlers whose
// `postMessage` promise gets exactly one reply (see ScriptMessage.h). Loads have a time-out; a
// load that fails before the page starts, or times out, is reported as a provisional failure,
// a finished load as finished. The engine's event loop is pumped from the main run loop.
//
// Main run loop. The engine runs out of process: replies and callbacks reach the view through
// the main run loop, never after the view is gone; messages still waiting for a reply when the
// view goes away are rejected.
#include <Platform/Core/Clock.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/UI/Input/KeyInput.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/GPUContentView.h>
#include <Platform/Web/ScriptMessage.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::web {

class WebView;

struct UserScript {
  enum class InjectionTime { AtDocumentStart, AtDocumentEnd };
  std::string source;
  InjectionTime injectionTime = InjectionTime::AtDocumentStart;
  bool forMainFrameOnly = true;
};

struct WebViewConfiguration {
  bool allowsInlineMediaPlayback = false;
  std::vector<UserScript> userScripts{};
  /// Handlers by name; each name becomes `window.webkit.messageHandlers.<name>` in the main frame.
  std::vector<std::pair<std::string, std::shared_ptr<ScriptMessageHandler>>> scriptMessageHandlers{};
  ScriptMessageLimits messageLimits{};
};

/// Told about the main frame's loads; held weakly, called on the main run loop.
class WebViewNavigationDelegate {
 public:
  virtual ~WebViewNavigationDelegate() = default;
  /// The load failed before the page started (no connection, a time-out, a stop): `error` is
  /// a `net::URLError` with the phone's URL-loading code.
  virtual void didFailProvisionalNavigation(WebView& /*webView*/, std::exception_ptr /*error*/) {}
  virtual void didFinishNavigation(WebView& /*webView*/) {}
};

class WebView : public ui::GPUContentView, public ui::Responder, public ui::KeyInput {
 public:
  using EvaluationCompletion =
      std::function<void(std::optional<nlohmann::json> result, std::optional<std::string> error)>;

  explicit WebView(WebViewConfiguration configuration);
  WebView(const ui::Rect& frame, WebViewConfiguration configuration);
  ~WebView() override;

  /// Loads `request.url` (GET); `request.timeoutInterval` bounds the time until the page starts
  /// to arrive (60 s when unset).
  void load(const net::URLRequest& request);
  void stopLoading();
  bool isLoading() const;
  /// The main frame's current URL, once a load has started.
  std::optional<std::string> url() const;

  /// Runs `script` in the main frame's page world. The completion (optional) gets the result as
  /// JSON (none for undefined), or an error text.
  void evaluateJavaScript(const std::string& script, EvaluationCompletion completion = {});

  std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
  void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate);

  /// An opaque view paints the page's white background; a transparent one lets what lies behind
  /// show through where the page draws nothing.
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque);

  /// Keyboard input for the page's focused element.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void moveCursor(int characters) override;
  void returnKey() override;
  /// A key by its XKB key symbol (Return 0xff0d, BackSpace 0xff08 ...), pressed and released.
  void pressKey(std::uint32_t keySymbol);

  const WebViewConfiguration& configuration() const { return configuration_; }

  // View and responder.
  void layoutSubviews() override;
  void draw(ui::Canvas& canvas, const ui::Rect& dirty) override;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
  bool canBecomeFirstResponder() const override { return true; }

  /// The engine's own objects; for the module's implementation only.
  struct Engine;

 private:
  void syncSize();

  WebViewConfiguration configuration_;
  std::weak_ptr<WebViewNavigationDelegate> navigationDelegate_;
  bool opaque_ = true;
  std::shared_ptr<Engine> engine_;
};

/// The web views' shared store of website data (under the container's Library/Caches).
class WebsiteDataStore {
 public:
  /// Removes every disk and memory cache entry, whatever its age; the completion (optional) runs
  /// on the main run loop when the removal is over, whether it worked or not.
  static void removeAllCaches(std::function<void()> completion = {});
  /// With no web view open: runs the engine's events until its helper processes, which write
  /// into the store's folders, have ended (at most `bound` of real time). Whoever removes the
  /// container's folder waits for this first, or a helper ending late makes the folders again.
  /// True when none is left.
  static bool waitForEngineToEnd(std::chrono::milliseconds bound = std::chrono::seconds(10));
};

/// Runs the web engine's pending events now. The main run loop does this on its own while a web
/// view exists; tests waiting for a page call it between turns of their loop.
void pumpWebEngineEvents();

}  // namespace platform::web
