/*
 * Keeps the shell's callbacks in one process-wide slot that the setter replaces whole.
 */
#include "CreateScreenHooks.h"

namespace dotwell {

namespace {
CreateScreenHooks& hooksStorage() {
  // Built on the first call, so reading before installation finds empty hooks.
  static CreateScreenHooks hooks;
  return hooks;
}
}  // namespace

void setCreateScreenHooks(CreateScreenHooks hooks) { hooksStorage() = std::move(hooks); }

const CreateScreenHooks& createScreenHooks() { return hooksStorage(); }

std::string createLocalized(std::string_view key) {
  const auto& hooks = hooksStorage();
  return hooks.localized ? hooks.localized(key) : std::string(key);
}

}  // namespace dotwell
