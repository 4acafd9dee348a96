#include <Platform/Web/WPELibrary.h>

#include <Platform/Core/SharedLibrary.h>

#include <optional>

namespace platform::web::detail {

namespace {

struct Loaded {
  std::optional<WPE> functions;
  std::string failure;
};

Loaded load() {
  // By the names of the versions the headers are of.
  struct {
    void* webkit;
    void* wpe;
    void* fdo;
    void* wayland;
  } libraries{};
  const std::pair<void**, std::string> names[] = {{&libraries.wayland, "libwayland-server.so.0"},
                                                  {&libraries.wpe, "libwpe-1.0.so.1"},
                                                  {&libraries.fdo, kFdoBackendLibrary},
                                                  {&libraries.webkit, "libWPEWebKit-1.1.so.0"}};
  std::string failure;
  for (const auto& [handle, name] : names) {
    *handle = loadSharedLibrary(name, failure);
    if (*handle == nullptr) return {std::nullopt, "the web engine cannot be loaded: " + failure};
  }
  WPE functions;
#define DOTWELL_WPE_RESOLVE(library, name)                                                             \
  functions.name = reinterpret_cast<decltype(&::name)>(sharedLibrarySymbol(libraries.library, #name)); \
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
