#pragma once
// The library's version, exported so that the app can report which library it loaded.
#include <MurraKitExport.h>

#include <string>

class MURRAKIT_EXPORT MurraKitVersion {
 public:
  /// The version text of the library, for example "2.0.0".
  static std::string string();
};
