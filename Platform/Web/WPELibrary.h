#pragma once
// The web engine's libraries, loaded when the first web view is made rather than when the program
// starts: with what they link they are about a hundred shared libraries, which the dynamic loader
// would map and bind at every launch (some 30 ms of it) for a page most launches never open.
// WebView.cpp calls the engine's functions through `wpe()`; its types, enumerations and GLib's
// own functions are used from the headers as they are.
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wayland-server.h>

#include <string>

namespace platform::web::detail {

// Each function called, with the library that exports it.
#define DOTWELL_WPE_FUNCTIONS(X)                                               \
  X(webkit, jsc_value_is_undefined)                                            \
  X(webkit, jsc_value_to_json)                                                 \
  X(webkit, webkit_javascript_result_get_js_value)                             \
  X(webkit, webkit_javascript_result_unref)                                    \
  X(webkit, webkit_network_error_quark)                                        \
  X(webkit, webkit_settings_new)                                               \
  X(webkit, webkit_settings_set_enable_developer_extras)                       \
  X(webkit, webkit_settings_set_media_playback_requires_user_gesture)          \
  X(webkit, webkit_uri_request_new)                                            \
  X(webkit, webkit_user_content_manager_add_script)                            \
  X(webkit, webkit_user_content_manager_new)                                   \
  X(webkit, webkit_user_message_get_name)                                      \
  X(webkit, webkit_user_message_get_parameters)                                \
  X(webkit, webkit_user_message_get_type)                                      \
  X(webkit, webkit_user_message_new)                                           \
  X(webkit, webkit_user_message_send_reply)                                    \
  X(webkit, webkit_user_script_new)                                            \
  X(webkit, webkit_user_script_unref)                                          \
  X(webkit, webkit_web_context_new_with_website_data_manager)                  \
  X(webkit, webkit_web_context_set_web_extensions_directory)                   \
  X(webkit, webkit_web_context_set_web_extensions_initialization_user_data)    \
  X(webkit, webkit_web_view_backend_new)                                       \
  X(webkit, webkit_web_view_get_type)                                          \
  X(webkit, webkit_web_view_get_uri)                                           \
  X(webkit, webkit_web_view_is_loading)                                        \
  X(webkit, webkit_web_view_load_request)                                      \
  X(webkit, webkit_web_view_run_javascript)                                    \
  X(webkit, webkit_web_view_run_javascript_finish)                             \
  X(webkit, webkit_web_view_set_background_color)                              \
  X(webkit, webkit_web_view_stop_loading)                                      \
  X(webkit, webkit_web_view_try_close)                                         \
  X(webkit, webkit_website_data_manager_clear)                                 \
  X(webkit, webkit_website_data_manager_clear_finish)                          \
  X(webkit, webkit_website_data_manager_get_type)                              \
  X(webkit, webkit_website_data_manager_new)                                   \
  X(wpe, wpe_loader_init)                                                      \
  X(wpe, wpe_unicode_to_key_code)                                              \
  X(wpe, wpe_view_backend_add_activity_state)                                  \
  X(wpe, wpe_view_backend_dispatch_keyboard_event)                             \
  X(wpe, wpe_view_backend_dispatch_pointer_event)                              \
  X(wpe, wpe_view_backend_dispatch_set_device_scale_factor)                    \
  X(wpe, wpe_view_backend_dispatch_set_size)                                   \
  X(fdo, wpe_fdo_initialize_shm)                                               \
  X(fdo, wpe_fdo_shm_exported_buffer_get_shm_buffer)                           \
  X(fdo, wpe_view_backend_exportable_fdo_create)                               \
  X(fdo, wpe_view_backend_exportable_fdo_destroy)                              \
  X(fdo, wpe_view_backend_exportable_fdo_dispatch_frame_complete)              \
  X(fdo, wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer) \
  X(fdo, wpe_view_backend_exportable_fdo_get_view_backend)                     \
  X(wayland, wl_shm_buffer_begin_access)                                       \
  X(wayland, wl_shm_buffer_end_access)                                         \
  X(wayland, wl_shm_buffer_get_data)                                           \
  X(wayland, wl_shm_buffer_get_format)                                         \
  X(wayland, wl_shm_buffer_get_height)                                         \
  X(wayland, wl_shm_buffer_get_stride)                                         \
  X(wayland, wl_shm_buffer_get_width)

struct WPE {
#define DOTWELL_WPE_MEMBER(library, name) decltype(&::name) name = nullptr;
  DOTWELL_WPE_FUNCTIONS(DOTWELL_WPE_MEMBER)
#undef DOTWELL_WPE_MEMBER
};

/// Loads the libraries on the first call (main run loop). Nothing when a library or a function
/// is missing, with why in `failure`.
const WPE* loadWPE(std::string* failure = nullptr);

/// The loaded functions: only after `loadWPE` gave them.
const WPE& wpe();

/// The fdo backend's library, by the name `wpe_loader_init` loads it.
inline constexpr const char* kFdoBackendLibrary = "libWPEBackend-fdo-1.0.so.1";

}  // namespace platform::web::detail
