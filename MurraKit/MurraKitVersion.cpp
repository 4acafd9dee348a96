#include <MurraKitVersion.h>

std::string MurraKitVersion::string() { return "2.0.0"; }
