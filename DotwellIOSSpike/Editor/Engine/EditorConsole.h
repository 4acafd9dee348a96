#pragma once
// The pixel editor's own lines ("PixelEditor: …"): plain lines on the standard output, not
// entries of the leveled log, so they read the same wherever the editor runs.
#include <functional>
#include <string_view>

namespace dotwell {

/// Writes "PixelEditor: " + `text` as one line to the standard output and flushes it. Any thread.
void editorConsoleLine(std::string_view text);

/// Tests: also hands every line (without the prefix's newline) to `observer`; nullptr stops it.
void setEditorConsoleObserver(std::function<void(std::string_view line)> observer);

}  // namespace dotwell
