/*
 * Keeps one process-wide hook in an atomic pointer, so it can be set and read from different
 * threads without a lock.
 */
#include <Platform/Storage/AtomicFileTestHooks.h>

#include <atomic>

namespace platform::detail {

namespace {
std::atomic<AtomicFileTestHooks::BeforeRename> gBeforeRename{nullptr};
}  // namespace

void AtomicFileTestHooks::setBeforeRename(BeforeRename hook) { gBeforeRename.store(hook); }

AtomicFileTestHooks::BeforeRename AtomicFileTestHooks::beforeRename() { return gBeforeRename.load(); }

}  // namespace platform::detail
