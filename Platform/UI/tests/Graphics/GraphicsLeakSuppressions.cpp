// Under LeakSanitizer: Pango keeps one font map per thread and fontconfig keeps its font caches
// for the life of the process; neither is released at exit. Those caches are not leaks of ours,
// so the sanitizer is told to ignore allocations made inside those libraries.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n";
}
