// Loaded into each web process of our web views. The engine we build on offers script message
// handlers without replies and without the sending frame, so this extension builds the channel
// itself: in the main frame only, it defines `window.webkit.messageHandlers.<name>.postMessage`
// for every handler name the web view registered. Each call sends one message to the view (the
// handler name, the frame's URI and the body as JSON) and returns a promise that the view's one
// reply resolves (with a JSON result, or no value) or rejects (with an Error carrying the text).
//
// The set-up comes as the context's initialisation data: (handler names, the largest body in
// bytes, the error text for a body over that bound or a channel that failed).
#include <wpe/webkit-web-extension.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct ExtensionSettings {
  std::vector<std::string> handlerNames;
  guint64 maxBodyBytes = 1024 * 1024;
  std::string failureText;
};

ExtensionSettings& settings() {
  static ExtensionSettings value;
  return value;
}

// The JSON-returning and rejecting halves of one pending promise, kept alive until the reply.
struct PendingPromise {
  JSCValue* resolve;
  JSCValue* reject;
};

void settlePromise(PendingPromise* pending, bool ok, const char* resultJSON, const char* errorText) {
  if (ok) {
    if (resultJSON != nullptr && *resultJSON != '\0') {
      JSCValue* ignored = jsc_value_function_call(pending->resolve, G_TYPE_STRING, resultJSON, G_TYPE_NONE);
      g_clear_object(&ignored);
    } else {
      JSCValue* ignored = jsc_value_function_call(pending->resolve, G_TYPE_NONE);
      g_clear_object(&ignored);
    }
  } else {
    JSCValue* ignored = jsc_value_function_call(pending->reject, G_TYPE_STRING, errorText, G_TYPE_NONE);
    g_clear_object(&ignored);
  }
  g_object_unref(pending->resolve);
  g_object_unref(pending->reject);
  delete pending;
}

void onReply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingPromise*>(data);
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (reply == nullptr) {
    g_clear_error(&error);
    settlePromise(pending, false, nullptr, settings().failureText.c_str());
    return;
  }
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bss)"))) {
    settlePromise(pending, false, nullptr, settings().failureText.c_str());
  } else {
    gboolean ok = FALSE;
    const char* resultJSON = nullptr;
    const char* errorText = nullptr;
    g_variant_get(parameters, "(b&s&s)", &ok, &resultJSON, &errorText);
    settlePromise(pending, ok != FALSE, resultJSON, errorText);
  }
  g_object_unref(reply);
}

// Called by the page-side `postMessage` with the handler name, the body as JSON text (null when
// the body has no JSON form) and the promise's two settling functions.
void postFromPage(const char* name, const char* bodyJSON, JSCValue* resolve, JSCValue* reject, gpointer data) {
  auto* page = static_cast<WebKitWebPage*>(data);
  auto* pending = new PendingPromise{JSC_VALUE(g_object_ref(resolve)), JSC_VALUE(g_object_ref(reject))};
  if (name == nullptr || bodyJSON == nullptr || std::strlen(bodyJSON) > settings().maxBodyBytes) {
    settlePromise(pending, false, nullptr, settings().failureText.c_str());
    return;
  }
  WebKitFrame* frame = webkit_web_page_get_main_frame(page);
  const char* uri = frame != nullptr ? webkit_frame_get_uri(frame) : nullptr;
  GVariant* parameters = g_variant_new("(sbss)", name, TRUE, uri != nullptr ? uri : "", bodyJSON);
  WebKitUserMessage* message = webkit_user_message_new("dotwell.script-message", parameters);
  webkit_web_page_send_message_to_view(page, message, nullptr, onReply, pending);
}

// Defines the handlers in the page's world of the main frame. The page sees only frozen objects;
// JSON and Error are taken when the document is created, so a page that replaces them later
// does not change how replies arrive.
constexpr const char* kInstaller = R"JS((function (post, names) {
  const parse = JSON.parse, stringify = JSON.stringify, ErrorType = Error, PromiseType = Promise;
  const handlers = {};
  for (const name of names) {
    handlers[name] = Object.freeze({
      postMessage(body) {
        return new PromiseType(function (resolve, reject) {
          let json = stringify(body);
          if (json === undefined) json = "null";
          post(name, json,
               function (result) { resolve(result === undefined ? undefined : parse(result)); },
               function (text) { reject(new ErrorType(text)); });
        });
      }
    });
  }
  Object.defineProperty(window, "webkit", {
    value: Object.freeze({ messageHandlers: Object.freeze(handlers) }),
    configurable: false, enumerable: false, writable: false
  });
}))JS";

void onWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame) || settings().handlerNames.empty()) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* post = jsc_value_new_function(context, nullptr, G_CALLBACK(postFromPage), page, nullptr, G_TYPE_NONE, 4,
                                          G_TYPE_STRING, G_TYPE_STRING, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  GPtrArray* nameValues = g_ptr_array_new_with_free_func(g_object_unref);
  for (const auto& name : settings().handlerNames)
    g_ptr_array_add(nameValues, jsc_value_new_string(context, name.c_str()));
  JSCValue* names = jsc_value_new_array_from_garray(context, nameValues);
  JSCValue* installer = jsc_context_evaluate(context, kInstaller, -1);
  JSCValue* ignored = jsc_value_function_call(installer, JSC_TYPE_VALUE, post, JSC_TYPE_VALUE, names, G_TYPE_NONE);
  g_clear_object(&ignored);
  g_object_unref(installer);
  g_object_unref(names);
  g_ptr_array_unref(nameValues);
  g_object_unref(post);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension*,
                                                                               const GVariant* userData) {
  auto* data = const_cast<GVariant*>(userData);
  if (data != nullptr && g_variant_is_of_type(data, G_VARIANT_TYPE("(asts)"))) {
    GVariantIter* names = nullptr;
    const char* failure = nullptr;
    g_variant_get(data, "(ast&s)", &names, &settings().maxBodyBytes, &failure);
    const char* name = nullptr;
    while (g_variant_iter_next(names, "&s", &name)) settings().handlerNames.emplace_back(name);
    g_variant_iter_free(names);
    settings().failureText = failure;
  }
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(onWindowObjectCleared),
                   nullptr);
}
