#pragma once
// The kits' logger holders. Each kit has its own logger type with one process-wide delegate of
// its own delegate type, held strongly and none until the kit's owner sets it; with no delegate
// nothing is logged and nothing else changes. A kit declares its holder as
//
//   struct ABTestLoggerTag { static constexpr std::string_view kSubsystem = "com.orvik…"; };
//   using ABTestLogger = KitLogger<ABTestLoggerDelegate, ABTestLoggerTag>;
//
// Any thread: the delegate is read and replaced under a lock and called outside it (a delegate
// may log elsewhere, or even replace itself).
#include <Platform/Core/SourceLocation.h>
#include <Primitives/LogLevel.h>

#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace orvik {

namespace detail {
/// A source path without its folders.
inline std::string_view sourceFileName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
}  // namespace detail

template <typename Delegate, typename Tag>
class KitLogger {
 public:
  static constexpr std::string_view kSubsystem = Tag::kSubsystem;

  static std::shared_ptr<Delegate> delegate() {
    std::lock_guard lock(state().mutex);
    return state().delegate;
  }
  /// Replaces the delegate (nullptr removes it).
  static void setDelegate(std::shared_ptr<Delegate> delegate) {
    std::lock_guard lock(state().mutex);
    state().delegate = std::move(delegate);
  }

  /// Hands one line to the delegate, if any, under the kit's subsystem, with the caller's source
  /// file name (without its folders) and line.
  static void log(LogLevel level, std::string_view message, std::string_view category, std::string_view function,
                  std::exception_ptr error = nullptr,
                  platform::SourceLocation location = platform::SourceLocation::current()) {
    if (auto target = delegate()) {
      target->log(level, message, std::move(error), kSubsystem, category, function,
                  detail::sourceFileName(location.file_name()), static_cast<int>(location.line()));
    }
  }

 private:
  struct State {
    std::mutex mutex;
    std::shared_ptr<Delegate> delegate;
  };
  // Never destroyed: objects released while the process ends (a launch step still waiting on
  // the user, say) log from their destructors after the statics made later are gone.
  static State& state() {
    static auto* s = new State;
    return *s;
  }
};

}  // namespace orvik
