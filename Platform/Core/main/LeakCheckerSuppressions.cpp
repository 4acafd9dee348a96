// Compiled into every program of ours (the app and each test program): the leak checker's one
// list of libraries that keep caches until the process ends. Nothing else is suppressed.
//
// fontconfig and Pango keep their font caches and one font map per thread (Cairo's fonts hang off
// those) for the life of the process; Mesa's driver and the EGL loader keep per-process state
// (shader caches, dispatch tables, the llvmpipe JIT), as do the web engine and GLib (type system,
// main context, the engine's process-wide singletons). None of it is released at exit, and it
// cannot be released safely while any thread may still hold a font or a context, so allocations
// made inside those libraries are not reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libEGL_mesa.so\n"
         "leak:libEGL.so\n"
         "leak:libGLESv2.so\n"
         "leak:libGLdispatch.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libglapi.so\n"
         "leak:libWPEWebKit-1.1.so\n"
         "leak:libWPEBackend-fdo-1.0.so\n"
         "leak:libwpe-1.0.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n";
}
