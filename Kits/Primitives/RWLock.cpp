#include <Primitives/RWLock.h>

#include <Platform/Core/Fatal.h>

#include <sched.h>

#include <cerrno>
#include <string>

namespace orvik::detail {

namespace {
void check(int result, const char* what) {
  // Failing here means the lock was misused (taken twice by one thread, say): a programming
  // error the process must not run past.
  if (result != 0)
    platform::fatal(std::string("reader-writer lock: ") + what + " failed with error " + std::to_string(result));
}
}  // namespace

SharedMutex::SharedMutex() {
  pthread_rwlockattr_t attributes;
  check(pthread_rwlockattr_init(&attributes), "attribute init");
  // glibc prefers readers by default, which lets a busy read side starve writers for ever.
  check(pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP), "set kind");
  check(pthread_rwlock_init(&lock_, &attributes), "init");
  pthread_rwlockattr_destroy(&attributes);
}

SharedMutex::~SharedMutex() { pthread_rwlock_destroy(&lock_); }

void SharedMutex::lock() { check(pthread_rwlock_wrlock(&lock_), "write lock"); }
void SharedMutex::unlock() { check(pthread_rwlock_unlock(&lock_), "unlock"); }

void SharedMutex::lock_shared() {
  int result;
  // EAGAIN: the maximum number of readers was reached; wait for one to leave.
  while ((result = pthread_rwlock_rdlock(&lock_)) == EAGAIN) sched_yield();
  check(result, "read lock");
}

void SharedMutex::unlock_shared() { check(pthread_rwlock_unlock(&lock_), "unlock"); }

}  // namespace orvik::detail
