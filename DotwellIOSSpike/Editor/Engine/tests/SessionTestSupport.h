#pragma once
// Small sessions for the editor tests, and a recorder of the signals a session emits.
#include <Editor/Engine/PixelEditorSession.h>

#include <memory>
#include <string>
#include <vector>

namespace dotwell::test {

inline constexpr RGBA32 kTestWhite{255, 255, 255, 255};
inline constexpr RGBA32 kTestBlack{0, 0, 0, 255};
inline constexpr RGBA32 kTestRed{255, 0, 0, 255};
inline constexpr RGBA32 kTestGreen{0, 255, 0, 255};
inline constexpr RGBA32 kTestBlue{0, 0, 255, 255};

/// An n × n session of one value (empty by default) over a white and black palette.
inline std::unique_ptr<PixelEditorSession> makeSession(std::int64_t n, std::int64_t fill = 0,
                                                       std::vector<RGBA32> colors = {kTestWhite, kTestBlack}) {
  return std::make_unique<PixelEditorSession>(
      PixelRows(static_cast<std::size_t>(n), std::vector<std::int64_t>(static_cast<std::size_t>(n), fill)),
      std::move(colors));
}

/// The names of the signals a session emits, in order ("limit:true" for the resize limit).
class SignalLog {
 public:
  explicit SignalLog(PixelEditorSession& session) {
    const auto record = [this](std::string name) { return [this, name] { names.push_back(name); }; };
    session.onDocumentChanged.connect(record("document"));
    session.onPreviewChanged.connect(record("preview"));
    session.onSelectionChanged.connect(record("selection"));
    session.onPaletteChanged.connect(record("palette"));
    session.onHistoryChanged.connect(record("history"));
    session.onToolChanged.connect(record("tool"));
    session.onViewModeChanged.connect(record("viewMode"));
    session.onSelectedColorChanged.connect(record("selectedColor"));
    session.onGridResized.connect(record("gridResized"));
    session.onSelectionEditChanged.connect(record("selectionEdit"));
    session.onColorHighlightChanged.connect(record("highlight"));
    session.onBrushFootprintChanged.connect(record("footprint"));
    session.onResizeLimitReached.connect(
        [this](const bool& maximum) { names.push_back(maximum ? "limit:true" : "limit:false"); });
  }
  std::vector<std::string> take() {
    auto out = std::move(names);
    names.clear();
    return out;
  }
  std::vector<std::string> names;
};

inline std::int64_t cellAt(const PixelEditorSession& session, std::int64_t row, std::int64_t col) {
  return session.grid.pixels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

}  // namespace dotwell::test
