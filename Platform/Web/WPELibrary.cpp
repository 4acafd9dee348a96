#include <Platform/Web/WPELibrary.h>

#include <dlfcn.h>

namespace platform::web::detail {

namespace {

struct Loaded {
  std::optional<WPE> functions;
  std::string failure;
};

Loaded load() {
  // By the names of the libraries the build links its headers against. Never closed: the engine
  // keeps threads and process-wide objects in them until the program ends.
  struct {
    void* webkit;
    void* wpe;
    void* fdo;
    void* wayland;
  } libraries{};
  const std::pair<void**, const char*> names[] = {{&libraries.wayland, "libwayland-server.so.0"},
                                                  {&libraries.wpe, "libwpe-1.0.so.1"},
                                                  {&libraries.fdo, kFdoBackendLibrary},
                                                  {&libraries.webkit, "libWPEWebKit-1.1.so.0"}};
  for (const auto& [handle, name] : names) {
    *handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (*handle == nullptr) {
      const char* why = ::dlerror();
      return {std::nullopt, "the web engine cannot be loaded: " + std::string(why != nullptr ? why : name)};
    }
  }
  WPE functions;
#define DOTWELL_WPE_RESOLVE(library, name)                                                 \
  functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(libraries.library, #name)); \
  if (functions.name == nullptr) return {std::nullopt, "the web engine's libraries have no " #name};
  DOTWELL_WPE_FUNCTIONS(DOTWELL_WPE_RESOLVE)
#undef DOTWELL_WPE_RESOLVE
  return {functions, {}};
}

const Loaded& loaded() {
  static const Loaded once = load();
  return once;
}

}  // namespace

const WPE* loadWPE(std::string* failure) {
  const Loaded& l = loaded();
  if (!l.functions && failure != nullptr) *failure = l.failure;
  return l.functions ? &*l.functions : nullptr;
}

const WPE& wpe() { return *loaded().functions; }

}  // namespace platform::web::detail
