#pragma once
// The bucket: a tap fills the tapped cell's 4-connected region of one exact value with the
// paint value. A drag does nothing.
//
// Lives on the main loop with its session.
#include <Editor/Engine/PixelEditorTool.h>

namespace dotwell {

class BucketTool final : public PixelEditorTool {
 public:
  PixelEditorToolType type() const override { return PixelEditorToolType::bucket; }
  void tap(PixelEditorSession& session, std::int64_t row, std::int64_t col) override;
  void touchBegan(PixelEditorSession&, std::int64_t, std::int64_t) override {}
  void touchMoved(PixelEditorSession&, std::int64_t, std::int64_t) override {}
  void touchEnded(PixelEditorSession&, std::int64_t, std::int64_t) override {}
  void deactivate(PixelEditorSession&) override {}
};

}  // namespace dotwell
