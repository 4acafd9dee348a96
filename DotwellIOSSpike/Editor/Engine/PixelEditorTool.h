#pragma once
// The protocol of the editor's eight tools: small stateful objects that turn touches on cells
// into edits of the session's document or into a pending preview. The session makes one of each
// and keeps them for its life, so a tool's fields survive switching away and back. Rows and
// columns may lie outside the grid. An operation a tool has no use for does nothing.
//
// Order of calls: a tap reaches `tap` (inside the session's `tap`); a drag reaches `touchBegan`
// with the cell where the touch came down (inside `beginStroke`), then `touchMoved` for every
// move, then `touchEnded` before the session's `endStroke`. `deactivate` runs before another
// tool becomes active.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorOptions.h>

#include <cstdint>

namespace dotwell {

class PixelEditorSession;

class PixelEditorTool {
 public:
  virtual ~PixelEditorTool() = default;
  virtual PixelEditorToolType type() const = 0;
  virtual void tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) = 0;
  virtual void touchBegan(PixelEditorSession& session, std::int64_t row, std::int64_t col) = 0;
  virtual void touchMoved(PixelEditorSession& session, std::int64_t row, std::int64_t col) = 0;
  virtual void touchEnded(PixelEditorSession& session, std::int64_t row, std::int64_t col) = 0;
  virtual void deactivate(PixelEditorSession& session) = 0;
};

}  // namespace dotwell
