/*
 * Loads libraries at run time through dlopen and dlsym.
 */
#include <Platform/Core/SharedLibrary.h>

#include <dlfcn.h>

namespace platform {

void* loadSharedLibrary(const std::string& soname, std::string& failure) {
  // RTLD_NOW makes unresolved functions fail here, with a reason, instead of at their first call.
  void* library = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    failure = why != nullptr ? why : soname + " cannot be loaded";
  }
  return library;
}

void* sharedLibrarySymbol(void* library, const char* symbol) { return ::dlsym(library, symbol); }

}  // namespace platform
