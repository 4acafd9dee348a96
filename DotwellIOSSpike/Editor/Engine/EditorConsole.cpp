/*
 * Prefixes a line, writes it to standard output and passes it to an optional observer, with one
 * mutex guarding both the output and the observer.
 */
#include <Editor/Engine/EditorConsole.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace dotwell {

namespace {

struct EditorConsoleState {
  std::mutex mutex;
  std::function<void(std::string_view)> observer;
};

EditorConsoleState& editorConsoleState() {
  static EditorConsoleState state;
  return state;
}

}  // namespace

void editorConsoleLine(std::string_view text) {
  std::string line = "PixelEditor: ";
  line += text;
  auto& state = editorConsoleState();
  // Held until the observer returns, so lines from different threads don't interleave. The mutex
  // isn't recursive: an observer must not call either function of this file.
  std::lock_guard lock(state.mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (state.observer) state.observer(line);
}

void setEditorConsoleObserver(std::function<void(std::string_view line)> observer) {
  auto& state = editorConsoleState();
  std::lock_guard lock(state.mutex);
  state.observer = std::move(observer);
}

}  // namespace dotwell
