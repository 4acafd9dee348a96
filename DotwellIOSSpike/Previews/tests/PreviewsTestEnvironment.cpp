// Every preview test that touches the GPU runs headless on Mesa's software rasteriser: the
// surfaceless EGL platform and llvmpipe are chosen before anything touches EGL.
#include <cstdlib>

namespace {

const bool kHeadless = [] {
  setenv("EGL_PLATFORM", "surfaceless", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  return true;
}();

}  // namespace

// Under LeakSanitizer: Mesa's driver and the EGL loader keep per-process state they never
// release. Those are not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\n"
         "leak:libEGL.so\n"
         "leak:libGLESv2.so\n"
         "leak:libGLdispatch.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libglapi.so\n";
}
