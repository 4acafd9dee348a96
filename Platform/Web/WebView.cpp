#include <Platform/Web/WebView.h>

#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Net/URLError.h>
#include <Platform/Storage/Container.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/Web/WPELibrary.h>
#include <Platform/Web/WebLog.h>

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

#ifndef DOTWELL_WEB_EXTENSIONS_DIR
#define DOTWELL_WEB_EXTENSIONS_DIR ""
#endif

namespace platform::web {
namespace {

using detail::wpe;

// The engine's checked casts, through the type functions loaded with it.
WebKitWebView* asWebView(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, wpe().webkit_web_view_get_type(), WebKitWebView);
}
WebKitUserMessage* asUserMessage(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, wpe().webkit_user_message_get_type(), WebKitUserMessage);
}
WebKitWebsiteDataManager* asDataManager(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, wpe().webkit_website_data_manager_get_type(), WebKitWebsiteDataManager);
}

constexpr const char* kScriptMessageName = "dotwell.script-message";
constexpr const char* kScriptReplyName = "dotwell.script-reply";
// Told to the page when the channel itself fails (a body over the bound, a reply that cannot be
// delivered); handlers give their own texts for everything else.
constexpr const char* kChannelFailureText = "The message could not be delivered";
constexpr auto kDefaultLoadTimeout = std::chrono::seconds(60);
constexpr auto kPumpInterval = std::chrono::milliseconds(4);

// Whether a helper process of the web engine (its network or web content process, children of
// this one) is still running. Such a helper writes into the container's caches folder (the disk
// cache, the HSTS store) until it has ended.
bool engineHelpersRunning() {
  const auto self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state, parent;
    if (stat >> pid >> name >> state >> parent && parent == self && name.rfind("(WPE", 0) == 0) return true;
  }
  return false;
}

// The engine's process-wide pieces: the backend, set up once; the website data manager that the
// web views share, made for the container's caches folder when the first view of a run of views
// comes and let go when the last one goes, so the engine's helpers end with the views and a
// later container gets folders of its own; and the pump that runs the engine's events from the
// main run loop while a web view exists, and after the last one until the helpers have ended.
// Main run loop only.
class EngineProcess {
 public:
  static EngineProcess& shared() {
    static EngineProcess process;
    return process;
  }

  bool available() const { return available_; }
  WebKitWebsiteDataManager* dataManager() {
    if (dataManager_ == nullptr) {
      const auto root = Container::shared().caches() / "WebKit";
      const auto data = (root / "Data").string();
      const auto cache = (root / "Cache").string();
      dataManager_ = wpe().webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                           cache.c_str(), nullptr);
    }
    return dataManager_;
  }

  void retainPump() {
    stopping_ = false;
    if (liveViews_++ == 0 && !pumpTimer_) startPump();
  }
  void releasePump() {
    if (--liveViews_ > 0) return;
    // The views' contexts are gone; with the data manager the engine's session ends and its
    // helpers exit. The pump runs on until they have, so they can finish talking to this process.
    if (dataManager_ != nullptr) g_object_unref(dataManager_);
    dataManager_ = nullptr;
    stopping_ = true;
    stoppingTicks_ = 0;
  }

  /// Runs the engine's events until its helpers have ended (at most `bound` of real time): no
  /// view may be open. True when none is left.
  bool waitForHelpersToEnd(std::chrono::milliseconds bound) {
    if (liveViews_ > 0) return false;
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    for (;;) {
      pumpWebEngineEvents();
      if (!engineHelpersRunning()) {
        stopping_ = false;
        pumpTimer_.reset();
        return true;
      }
      if (std::chrono::steady_clock::now() >= giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  EngineProcess() {
    std::string failure;
    if (detail::loadWPE(&failure) == nullptr) {
      webLog().error("{}", failure);
      return;
    }
    available_ = wpe().wpe_loader_init(detail::kFdoBackendLibrary) && wpe().wpe_fdo_initialize_shm();
    if (!available_) webLog().error("the web engine's fdo backend could not be set up");
  }

  void startPump() {
    auto* io = static_cast<asio::io_context*>(RunLoop::main().nativeContext());
    pumpTimer_ = std::make_shared<asio::steady_timer>(*io);
    armPump(pumpTimer_);
  }

  // Real time on purpose: the engine runs in other processes on their own clocks; our own
  // time-outs use the shared clock.
  static void armPump(const std::shared_ptr<asio::steady_timer>& timer) {
    timer->expires_after(kPumpInterval);
    std::weak_ptr<asio::steady_timer> weak = timer;
    timer->async_wait([weak](const std::error_code& ec) {
      auto alive = weak.lock();
      if (ec || !alive) return;
      pumpWebEngineEvents();
      auto& process = shared();
      // A helper that never ends does not keep the pump running for ever.
      if (process.stopping_ && ++process.stoppingTicks_ % kHelperCheckTicks == 0 &&
          (process.stoppingTicks_ >= kStoppingTicksBound || !engineHelpersRunning())) {
        process.stopping_ = false;
        process.pumpTimer_.reset();
        return;
      }
      if (weak.lock()) armPump(alive);
    });
  }

  // While stopping, the pump looks for the helpers every this many turns (a look reads /proc).
  static constexpr unsigned kHelperCheckTicks = 16;
  static constexpr auto kStoppingTicksBound = static_cast<unsigned>(std::chrono::seconds(10) / kPumpInterval);

  bool available_ = false;
  WebKitWebsiteDataManager* dataManager_ = nullptr;
  int liveViews_ = 0;
  bool stopping_ = false;  // the last view has gone; the helpers may still be ending
  unsigned stoppingTicks_ = 0;
  std::shared_ptr<asio::steady_timer> pumpTimer_;
};

std::exception_ptr urlErrorFrom(const GError* error) {
  int code = -1;  // the phone's "unknown" code
  if (error->domain == wpe().webkit_network_error_quark() && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) {
    code = net::URLError::Cancelled;
  } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CONNECTION_REFUSED) {
    code = net::URLError::CannotConnectToHost;
  } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_TIMED_OUT) {
    code = net::URLError::TimedOut;
  } else if (error->domain == G_RESOLVER_ERROR) {
    code = net::URLError::CannotFindHost;
  } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NETWORK_UNREACHABLE) {
    code = net::URLError::NotConnectedToInternet;
  } else if (error->domain == G_TLS_ERROR) {
    code = net::URLError::SecureConnectionFailed;
  }
  return std::make_exception_ptr(net::URLError(code, error->message != nullptr ? error->message : "load failed"));
}

// Frames in the engine's format (ARGB8888 or XRGB8888, little endian, premultiplied) to the view
// layer's RGBA (premultiplied).
std::shared_ptr<const ui::Bitmap> bitmapFromShm(wl_shm_buffer* shm) {
  const int width = wpe().wl_shm_buffer_get_width(shm);
  const int height = wpe().wl_shm_buffer_get_height(shm);
  const int stride = wpe().wl_shm_buffer_get_stride(shm);
  const bool opaqueFormat = wpe().wl_shm_buffer_get_format(shm) == WL_SHM_FORMAT_XRGB8888;
  auto bitmap = std::make_shared<ui::Bitmap>(width, height);
  wpe().wl_shm_buffer_begin_access(shm);
  const auto* source = static_cast<const std::uint8_t*>(wpe().wl_shm_buffer_get_data(shm));
  for (int y = 0; y < height; ++y) {
    const auto* row = source + static_cast<std::size_t>(y) * stride;
    std::uint8_t* out = bitmap->data() + static_cast<std::size_t>(y) * bitmap->stride();
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, 4);
      out[0] = static_cast<std::uint8_t>(pixel >> 16);
      out[1] = static_cast<std::uint8_t>(pixel >> 8);
      out[2] = static_cast<std::uint8_t>(pixel);
      out[3] = opaqueFormat ? 255 : static_cast<std::uint8_t>(pixel >> 24);
      out += 4;
    }
  }
  wpe().wl_shm_buffer_end_access(shm);
  return bitmap;
}

std::uint32_t eventTime() { return static_cast<std::uint32_t>(g_get_monotonic_time() / 1000); }

}  // namespace

void pumpWebEngineEvents() {
  GMainContext* context = g_main_context_default();
  // Bounded, so a page that keeps the engine busy cannot starve the main run loop.
  for (int i = 0; i < 256 && g_main_context_iteration(context, FALSE); ++i) {
  }
}

// One web view's engine objects. The view owns it; the engine's callbacks reach it through a
// target that the destructor clears, so none arrives after it is gone.
struct WebView::Engine : ui::GPUContentSource, std::enable_shared_from_this<WebView::Engine> {
  struct CallbackTarget {
    Engine* engine = nullptr;
  };

  WebView* owner = nullptr;
  CallbackTarget* target = nullptr;  // freed by the backend's destroy notice
  wpe_view_backend_exportable_fdo* exportable = nullptr;
  WebKitWebView* view = nullptr;
  WebKitUserContentManager* contentManager = nullptr;
  std::shared_ptr<const ui::Bitmap> frame;
  ui::Size pixels{0, 0};
  std::uint32_t width = 0, height = 0;
  float scale = 1;
  std::map<std::uint64_t, WebKitUserMessage*> pendingMessages;
  std::uint64_t nextMessageId = 1;
  std::optional<TimerId> loadTimer;
  std::uint64_t loadGeneration = 0;
  bool provisional = false;
  bool loadFailed = false;
  bool timedOut = false;
  bool pointerDown = false;

  std::shared_ptr<const ui::Bitmap> currentFrame() override { return frame; }
  ui::Size pixelSize() const override { return pixels; }

  wpe_view_backend* backend() const { return wpe().wpe_view_backend_exportable_fdo_get_view_backend(exportable); }

  void cancelLoadTimer() {
    if (loadTimer) Clock::shared().cancel(*loadTimer);
    loadTimer.reset();
  }

  void replyTo(std::uint64_t id, const std::optional<nlohmann::json>& result, const std::optional<std::string>& error) {
    const auto it = pendingMessages.find(id);
    if (it == pendingMessages.end()) return;
    WebKitUserMessage* message = it->second;
    pendingMessages.erase(it);
    std::string resultJSON;
    if (result && !result->is_null()) resultJSON = result->dump();
    GVariant* parameters = g_variant_new("(bss)", error ? FALSE : TRUE, resultJSON.c_str(),
                                         error ? error->c_str() : "");
    wpe().webkit_user_message_send_reply(message, wpe().webkit_user_message_new(kScriptReplyName, parameters));
    g_object_unref(message);
  }

  ~Engine() override {
    cancelLoadTimer();
    for (auto& [id, message] : pendingMessages) {
      GVariant* parameters = g_variant_new("(bss)", FALSE, "",
                                           std::string(ScriptReply::kScriptReplyDroppedText).c_str());
      wpe().webkit_user_message_send_reply(message, wpe().webkit_user_message_new(kScriptReplyName, parameters));
      g_object_unref(message);
    }
    pendingMessages.clear();
    if (target != nullptr) target->engine = nullptr;
    if (view != nullptr) {
      g_signal_handlers_disconnect_by_data(view, this);
      wpe().webkit_web_view_try_close(view);
      g_object_unref(view);
    }
    if (contentManager != nullptr) g_object_unref(contentManager);
    EngineProcess::shared().releasePump();
  }
};

namespace {

void onExportShmBuffer(void* data, wpe_fdo_shm_exported_buffer* buffer) {
  auto* target = static_cast<WebView::Engine::CallbackTarget*>(data);
  WebView::Engine* engine = target->engine;
  if (engine == nullptr) return;
  wl_shm_buffer* shm = wpe().wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
  if (shm != nullptr) engine->frame = bitmapFromShm(shm);
  if (engine->frame) {
    engine->pixels = ui::Size{static_cast<double>(engine->frame->width()),
                              static_cast<double>(engine->frame->height())};
  }
  wpe().wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(engine->exportable, buffer);
  wpe().wpe_view_backend_exportable_fdo_dispatch_frame_complete(engine->exportable);
  if (engine->owner != nullptr) engine->owner->setNeedsDisplay();
}

struct BackendResources {
  wpe_view_backend_exportable_fdo* exportable;
  WebView::Engine::CallbackTarget* target;
};

void onBackendDestroyed(gpointer data) {
  std::unique_ptr<BackendResources> resources(static_cast<BackendResources*>(data));
  wpe().wpe_view_backend_exportable_fdo_destroy(resources->exportable);
  delete resources->target;
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* engine = static_cast<WebView::Engine*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
    case WEBKIT_LOAD_REDIRECTED:
      engine->provisional = true;
      break;
    case WEBKIT_LOAD_COMMITTED:
      engine->provisional = false;
      engine->cancelLoadTimer();
      break;
    case WEBKIT_LOAD_FINISHED: {
      engine->provisional = false;
      engine->cancelLoadTimer();
      const bool failed = engine->loadFailed;
      engine->loadFailed = false;
      if (failed || engine->owner == nullptr) break;
      if (auto delegate = engine->owner->navigationDelegate()) delegate->didFinishNavigation(*engine->owner);
      break;
    }
  }
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer data) {
  auto* engine = static_cast<WebView::Engine*>(data);
  engine->loadFailed = true;
  engine->cancelLoadTimer();
  const bool provisional = event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_REDIRECTED;
  engine->provisional = false;
  if (engine->timedOut) {
    // Already reported as a time-out; this is the stop that followed it.
    engine->timedOut = false;
    return TRUE;
  }
  if (provisional && engine->owner != nullptr) {
    if (auto delegate = engine->owner->navigationDelegate()) {
      delegate->didFailProvisionalNavigation(*engine->owner, urlErrorFrom(error));
    }
  }
  return TRUE;  // no error page: the app shows its own
}

gboolean onUserMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  auto* engine = static_cast<WebView::Engine*>(data);
  if (std::strcmp(wpe().webkit_user_message_get_name(message), kScriptMessageName) != 0 || engine->owner == nullptr) {
    return FALSE;
  }
  GVariant* parameters = wpe().webkit_user_message_get_parameters(message);
  const std::uint64_t id = engine->nextMessageId++;
  engine->pendingMessages.emplace(id, asUserMessage(g_object_ref(message)));
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sbss)"))) {
    engine->replyTo(id, std::nullopt, std::string(kChannelFailureText));
    return TRUE;
  }
  const char* name = nullptr;
  gboolean mainFrame = FALSE;
  const char* frameURL = nullptr;
  const char* bodyJSON = nullptr;
  g_variant_get(parameters, "(&sb&s&s)", &name, &mainFrame, &frameURL, &bodyJSON);
  const auto& configuration = engine->owner->configuration();
  const auto handler = std::find_if(configuration.scriptMessageHandlers.begin(),
                                    configuration.scriptMessageHandlers.end(),
                                    [&](const auto& entry) { return entry.first == name; });
  auto body = parseScriptMessageBody(bodyJSON, configuration.messageLimits);
  if (handler == configuration.scriptMessageHandlers.end() || !handler->second || !body) {
    engine->replyTo(id, std::nullopt, std::string(kChannelFailureText));
    return TRUE;
  }
  ScriptMessage scriptMessage{name, std::move(*body), mainFrame != FALSE, frameURL, SecurityOrigin::of(frameURL)};
  // The reply may come from any thread; it is sent from the main run loop, and only while the
  // view is alive (a view that goes away rejects what is still pending).
  std::weak_ptr<WebView::Engine> weak = engine->shared_from_this();
  auto executor = RunLoop::main().executor();
  ScriptReply reply([weak, id, executor](std::optional<nlohmann::json> result, std::optional<std::string> error) {
    asio::post(executor, [weak, id, result = std::move(result), error = std::move(error)] {
      if (auto alive = weak.lock()) alive->replyTo(id, result, error);
    });
  });
  const auto keepHandler = handler->second;
  keepHandler->didReceiveScriptMessage(scriptMessage, std::move(reply));
  return TRUE;
}

struct EvaluationRequest {
  std::weak_ptr<WebView::Engine> engine;
  WebView::EvaluationCompletion completion;
};

void onJavaScriptFinished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<EvaluationRequest> request(static_cast<EvaluationRequest*>(data));
  GError* error = nullptr;
  WebKitJavascriptResult* js = wpe().webkit_web_view_run_javascript_finish(asWebView(source), result, &error);
  std::optional<nlohmann::json> value;
  std::optional<std::string> failure;
  if (js == nullptr) {
    failure = error != nullptr && error->message != nullptr ? error->message : "script failed";
    g_clear_error(&error);
  } else {
    JSCValue* jsValue = wpe().webkit_javascript_result_get_js_value(js);
    if (!wpe().jsc_value_is_undefined(jsValue)) {
      char* json = wpe().jsc_value_to_json(jsValue, 0);
      if (json != nullptr) {
        auto parsed = nlohmann::json::parse(json, nullptr, false);
        if (!parsed.is_discarded()) value = std::move(parsed);
        g_free(json);
      }
    }
    wpe().webkit_javascript_result_unref(js);
  }
  if (request->engine.expired() || !request->completion) return;
  request->completion(std::move(value), std::move(failure));
}

}  // namespace

WebView::WebView(WebViewConfiguration configuration) : WebView(ui::Rect{}, std::move(configuration)) {}

WebView::WebView(const ui::Rect& frame, WebViewConfiguration configuration)
    : GPUContentView(frame), configuration_(std::move(configuration)), engine_(std::make_shared<Engine>()) {
  assertOnMainLoop();
  auto& process = EngineProcess::shared();
  process.retainPump();
  engine_->owner = this;
  setSource(engine_);
  if (!process.available()) return;

  engine_->target = new Engine::CallbackTarget{engine_.get()};
  static const wpe_view_backend_exportable_fdo_client kClient = {nullptr, nullptr, onExportShmBuffer, nullptr, nullptr};
  engine_->width = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(frame.width())));
  engine_->height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(frame.height())));
  engine_->exportable = wpe().wpe_view_backend_exportable_fdo_create(&kClient, engine_->target, engine_->width,
                                                                     engine_->height);
  // The engine's view owns the backend: when it lets go, the exportable and the callback target
  // go with it (the target outlives this object if the engine holds its view a little longer).
  WebKitWebViewBackend* backend = wpe().webkit_web_view_backend_new(
      engine_->backend(), onBackendDestroyed, new BackendResources{engine_->exportable, engine_->target});

  // The channel's extension learns the handler names with the context's set-up data.
  GVariantBuilder names;
  g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
  for (const auto& [name, handler] : configuration_.scriptMessageHandlers)
    g_variant_builder_add(&names, "s", name.c_str());
  WebKitWebContext* context = wpe().webkit_web_context_new_with_website_data_manager(process.dataManager());
  const char* extensions = g_getenv("DOTWELL_WEB_EXTENSIONS_DIR");
  wpe().webkit_web_context_set_web_extensions_directory(
      context, extensions != nullptr ? extensions : DOTWELL_WEB_EXTENSIONS_DIR);
  wpe().webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(asts)", &names, static_cast<guint64>(configuration_.messageLimits.maxBodyBytes),
                             kChannelFailureText));

  engine_->contentManager = wpe().webkit_user_content_manager_new();
  for (const auto& script : configuration_.userScripts) {
    WebKitUserScript* user = wpe().webkit_user_script_new(
        script.source.c_str(),
        script.forMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        script.injectionTime == UserScript::InjectionTime::AtDocumentStart ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                                                                           : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
        nullptr, nullptr);
    wpe().webkit_user_content_manager_add_script(engine_->contentManager, user);
    wpe().webkit_user_script_unref(user);
  }

  WebKitSettings* settings = wpe().webkit_settings_new();
  wpe().webkit_settings_set_media_playback_requires_user_gesture(settings, !configuration_.allowsInlineMediaPlayback);
  wpe().webkit_settings_set_enable_developer_extras(settings, FALSE);

  engine_->view = asWebView(g_object_new(wpe().webkit_web_view_get_type(), "backend", backend, "web-context", context,
                                         "user-content-manager", engine_->contentManager, "settings", settings,
                                         nullptr));
  g_object_unref(settings);
  g_object_unref(context);  // the view keeps it
  g_signal_connect(engine_->view, "load-changed", G_CALLBACK(onLoadChanged), engine_.get());
  g_signal_connect(engine_->view, "load-failed", G_CALLBACK(onLoadFailed), engine_.get());
  g_signal_connect(engine_->view, "user-message-received", G_CALLBACK(onUserMessage), engine_.get());
  wpe().wpe_view_backend_add_activity_state(engine_->backend(), wpe_view_activity_state_visible |
                                                                    wpe_view_activity_state_focused |
                                                                    wpe_view_activity_state_in_window);
  setOpaque(true);
  syncSize();
}

WebView::~WebView() { engine_->owner = nullptr; }

void WebView::load(const net::URLRequest& request) {
  assertOnMainLoop();
  if (engine_->view == nullptr) {
    if (auto delegate = navigationDelegate()) {
      delegate->didFailProvisionalNavigation(
          *this, std::make_exception_ptr(net::URLError(-1, "the web engine is not available")));
    }
    return;
  }
  engine_->cancelLoadTimer();
  engine_->timedOut = false;
  engine_->loadFailed = false;
  const std::uint64_t generation = ++engine_->loadGeneration;
  const Nanoseconds timeout = request.timeoutInterval.value_or(kDefaultLoadTimeout);
  std::weak_ptr<Engine> weak = engine_;
  engine_->loadTimer = Clock::shared().schedule(timeout, RunLoop::main().executor(), [weak, generation] {
    auto engine = weak.lock();
    if (!engine || engine->loadGeneration != generation) return;
    engine->loadTimer.reset();
    if (!engine->provisional) return;  // the page has started, or the load ended already
    engine->timedOut = true;
    wpe().webkit_web_view_stop_loading(engine->view);
    if (engine->owner == nullptr) return;
    if (auto delegate = engine->owner->navigationDelegate()) {
      delegate->didFailProvisionalNavigation(
          *engine->owner, std::make_exception_ptr(net::URLError(net::URLError::TimedOut, "The request timed out.")));
    }
  });
  // Until the engine reports its own start, the load counts as provisional (so a time-out that
  // fires before the engine starts still fails it).
  engine_->provisional = true;
  WebKitURIRequest* uri = wpe().webkit_uri_request_new(request.url.string().c_str());
  wpe().webkit_web_view_load_request(engine_->view, uri);
  g_object_unref(uri);
}

void WebView::stopLoading() {
  assertOnMainLoop();
  if (engine_->view != nullptr) wpe().webkit_web_view_stop_loading(engine_->view);
}

bool WebView::isLoading() const { return engine_->view != nullptr && wpe().webkit_web_view_is_loading(engine_->view); }

std::optional<std::string> WebView::url() const {
  if (engine_->view == nullptr) return std::nullopt;
  const char* uri = wpe().webkit_web_view_get_uri(engine_->view);
  if (uri == nullptr) return std::nullopt;
  return std::string(uri);
}

void WebView::evaluateJavaScript(const std::string& script, EvaluationCompletion completion) {
  assertOnMainLoop();
  if (engine_->view == nullptr) {
    if (completion) completion(std::nullopt, std::string("the web engine is not available"));
    return;
  }
  auto* request = new EvaluationRequest{engine_, std::move(completion)};
  wpe().webkit_web_view_run_javascript(engine_->view, script.c_str(), nullptr, onJavaScriptFinished, request);
}

void WebView::setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) {
  navigationDelegate_ = std::move(delegate);
}

void WebView::setOpaque(bool opaque) {
  assertOnMainLoop();
  opaque_ = opaque;
  if (engine_->view == nullptr) return;
  WebKitColor color{1, 1, 1, opaque ? 1.0 : 0.0};
  wpe().webkit_web_view_set_background_color(engine_->view, &color);
}

void WebView::syncSize() {
  if (engine_->view == nullptr) return;
  const auto size = bounds().size;
  const auto width = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(size.width)));
  const auto height = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(size.height)));
  const auto scale = static_cast<float>(ui::DisplayScale::current());
  if (width != engine_->width || height != engine_->height) {
    engine_->width = width;
    engine_->height = height;
    wpe().wpe_view_backend_dispatch_set_size(engine_->backend(), width, height);
  }
  if (scale > 0 && scale != engine_->scale) {
    engine_->scale = scale;
    wpe().wpe_view_backend_dispatch_set_device_scale_factor(engine_->backend(), scale);
  }
}

void WebView::layoutSubviews() {
  GPUContentView::layoutSubviews();
  syncSize();
}

void WebView::draw(ui::Canvas& canvas, const ui::Rect& dirty) {
  syncSize();
  GPUContentView::draw(canvas, dirty);
}

namespace {

// `at` is in the view's points. The engine takes pointer positions in device pixels and divides
// them by the scale factor it was given, so they are scaled up here to land on the page's point.
void dispatchPointer(WebView::Engine& engine, wpe_input_pointer_event_type type, ui::Point at, bool pressed) {
  wpe_input_pointer_event event{};
  event.type = type;
  event.time = eventTime();
  event.x = static_cast<int>(std::lround(at.x * engine.scale));
  event.y = static_cast<int>(std::lround(at.y * engine.scale));
  event.button = 1;
  event.state = pressed ? 1 : 0;
  event.modifiers = pressed ? wpe_input_pointer_modifier_button1 : 0;
  wpe().wpe_view_backend_dispatch_pointer_event(engine.backend(), &event);
}

}  // namespace

// The page gets the first finger as its pointer: a press, its moves and its release.
void WebView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
  if (engine_->view == nullptr || engine_->pointerDown || touches.empty()) return;
  becomeFirstResponder();
  engine_->pointerDown = true;
  const auto at = (*touches.begin())->locationIn(this);
  dispatchPointer(*engine_, wpe_input_pointer_event_type_motion, at, false);
  dispatchPointer(*engine_, wpe_input_pointer_event_type_button, at, true);
}

void WebView::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (engine_->view == nullptr || !engine_->pointerDown || touches.empty()) return;
  dispatchPointer(*engine_, wpe_input_pointer_event_type_motion, (*touches.begin())->locationIn(this), true);
}

void WebView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
  if (engine_->view == nullptr || !engine_->pointerDown || touches.empty()) return;
  engine_->pointerDown = false;
  dispatchPointer(*engine_, wpe_input_pointer_event_type_button, (*touches.begin())->locationIn(this), false);
}

void WebView::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) { touchesEnded(touches, event); }

void WebView::pressKey(std::uint32_t keySymbol) {
  assertOnMainLoop();
  if (engine_->view == nullptr) return;
  for (const bool pressed : {true, false}) {
    wpe_input_keyboard_event event{eventTime(), keySymbol, 0, pressed, 0};
    wpe().wpe_view_backend_dispatch_keyboard_event(engine_->backend(), &event);
  }
}

void WebView::insertText(const std::string& text) {
  assertOnMainLoop();
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    const gunichar character = g_utf8_get_char_validated(p, end - p);
    if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2)) return;
    pressKey(wpe().wpe_unicode_to_key_code(character));
    p = g_utf8_next_char(p);
  }
}

// The editing keys, as XKB key symbols.
namespace {
constexpr std::uint32_t kWebKeyBackSpace = 0xff08;
constexpr std::uint32_t kWebKeyReturn = 0xff0d;
constexpr std::uint32_t kWebKeyLeft = 0xff51;
constexpr std::uint32_t kWebKeyRight = 0xff53;
}  // namespace

void WebView::deleteBackward() { pressKey(kWebKeyBackSpace); }

void WebView::returnKey() { pressKey(kWebKeyReturn); }

void WebView::moveCursor(int characters) {
  const std::uint32_t key = characters < 0 ? kWebKeyLeft : kWebKeyRight;
  for (int i = 0; i < std::abs(characters); ++i) pressKey(key);
}

bool WebsiteDataStore::waitForEngineToEnd(std::chrono::milliseconds bound) {
  assertOnMainLoop();
  auto& process = EngineProcess::shared();
  return !process.available() || process.waitForHelpersToEnd(bound);
}

void WebsiteDataStore::removeAllCaches(std::function<void()> completion) {
  assertOnMainLoop();
  auto& process = EngineProcess::shared();
  if (!process.available()) {
    if (completion) completion();
    return;
  }
  auto* request = new std::function<void()>(std::move(completion));
  wpe().webkit_website_data_manager_clear(
      process.dataManager(),
      static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE), 0,
      nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
        GError* error = nullptr;
        if (!wpe().webkit_website_data_manager_clear_finish(asDataManager(source), result, &error)) {
          webLog().info("removing the web caches failed: {}", error != nullptr ? error->message : "unknown");
          g_clear_error(&error);
        }
        if (*done) (*done)();
      },
      request);
}

}  // namespace platform::web
