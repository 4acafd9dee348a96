// Compiled into every program of ours (the app, each test and bench program): the leak checker's one
// list of libraries that keep caches until the process ends. Nothing else is suppressed.
//
// None of what these libraries keep is released at exit, and it cannot be released safely while
// any thread may still hold a font or a context, so allocations made inside them are not
// reported. Each entry names a library and what it keeps.
extern "C" const char* __lsan_default_suppressions() {
  return
      // fontconfig: its configuration and font cache, for the life of the process.
      "leak:libfontconfig.so\n"
      // Pango: one font map per thread, with the Cairo fonts that hang off it.
      "leak:libpango-1.0.so\n"
      "leak:libpangoft2-1.0.so\n"
      "leak:libpangocairo-1.0.so\n"
      // The EGL loader and Mesa's EGL: per-process displays and dispatch tables.
      "leak:libEGL_mesa.so\n"
      "leak:libEGL.so\n"
      "leak:libGLESv2.so\n"
      "leak:libGLdispatch.so\n"
      "leak:libglapi.so\n"
      // Mesa's software driver: its shader cache and the llvmpipe JIT (the driver is
      // swrast_dri.so on older Mesa, libgallium-<version>.so on newer).
      "leak:libgallium\n"
      "leak:swrast_dri.so\n"
      "leak:libLLVM\n"
      // The web engine and its backends: the engine's process-wide singletons.
      "leak:libWPEWebKit-1.1.so\n"
      "leak:libWPEBackend-fdo-1.0.so\n"
      "leak:libwpe-1.0.so\n"
      // GLib: the type system, the default main context and GIO's process-wide objects.
      "leak:libglib-2.0.so\n"
      "leak:libgobject-2.0.so\n"
      "leak:libgio-2.0.so\n"
      // SRT (loaded with FFmpeg, whose network protocols it serves): an object its static
      // constructor makes when the library is loaded, kept for the life of the process.
      "leak:libsrt-gnutls.so\n"
      // D-Bus (the window's video layer talks to the session bus): its process-wide connection
      // data, released only by dbus_shutdown(), which a library must leave to the process.
      "leak:libdbus-1.so\n";
}
