#pragma once
// How the pixel editor is opened: an opener describes what is to be edited as a
// `PixelEditorOpenMode`, wraps it with a fresh id into a `PixelEditorArgs` and stores that in the
// app router; the editor screen builds its model from the mode once. Each new id is a new
// presentation with a new model, even for the same draft.
//
// Also the checks that make a drawing copied from elsewhere safe to edit (`newFromDrawing`):
// colours from the colour table, the matrix padded to a square,
// values past the palette emptied, and a refusal for what the editor cannot hold.
//
// Values built and read on the main loop.
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/PixelEditorImageImport.h>
#include <Editor/Engine/RGBA32.h>

#include <Platform/Core/Uuid.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dotwell {

struct PixelEditorOpenMode {
  /// A new empty square draft of size × size cells on `background`.
  struct NewDraft {
    std::string name;
    std::int64_t size = 30;
    RGBA32 background = RGBA32::opaque(255, 255, 255);
  };
  /// A new draft from a picture turned into cells.
  struct NewFromImage {
    PixelizedImageResult result;
    std::string name;
  };
  /// A new draft copied from an existing drawing; `source` ("catalog", "project") is reported.
  struct NewFromDrawing {
    PixelRows pixels;
    std::vector<RGBA32> colors;
    std::optional<std::string> name;
    std::string source;
  };
  /// A stored draft.
  struct OpenExisting {
    std::string draftId;
  };

  std::variant<NewDraft, NewFromImage, NewFromDrawing, OpenExisting> value = NewDraft{};

  static PixelEditorOpenMode newDraft(std::string name, std::int64_t size, RGBA32 background) {
    return {NewDraft{std::move(name), size, background}};
  }
  static PixelEditorOpenMode newFromImage(PixelizedImageResult result, std::string name) {
    return {NewFromImage{std::move(result), std::move(name)}};
  }
  static PixelEditorOpenMode newFromDrawing(PixelRows pixels, std::vector<RGBA32> colors,
                                            std::optional<std::string> name, std::string source) {
    return {NewFromDrawing{std::move(pixels), std::move(colors), std::move(name), std::move(source)}};
  }
  static PixelEditorOpenMode openExisting(std::string draftId) { return {OpenExisting{std::move(draftId)}}; }

  /// The new-draft sheet's default: the default name is resolved by the editor, 30 cells, white.
  static PixelEditorOpenMode defaultNewDraft() { return newDraft({}, 30, RGBA32::opaque(255, 255, 255)); }
};

struct PixelEditorArgs {
  platform::Uuid id = platform::Uuid::random();
  PixelEditorOpenMode mode;
};

namespace pixel_editor_open {

inline constexpr std::int64_t kMaxDrawingSide = 100;
inline constexpr std::size_t kMaxDrawingColors = 255;

/// The colour list of a drawing's colour table (key "1", "2", … → hex text): unreadable colours
/// are dropped and n is the number of entries left; the list holds n colours, opaque white
/// unless an entry whose key reads as a decimal integer k (optional sign) with 1 ≤ k ≤ n gives
/// colour k − 1. Other keys are ignored.
std::vector<RGBA32> colorsFromTable(const std::map<std::string, std::string>& table);

/// A drawing's matrix and colours as the editor can take them: a ragged or non-square matrix is
/// padded with empty cells to a square as wide as its widest row or number of rows, and values
/// past the palette become empty. None for an empty matrix, one over 100 cells a side, or more
/// than 255 colours: the editor's grid and palette hold no more, and the draft file reader
/// refuses a larger side, so such a copy would be lost at the next start instead of kept.
struct CheckedDrawing {
  PixelRows pixels;
  std::vector<RGBA32> colors;
};
std::optional<CheckedDrawing> checkedDrawing(const PixelRows& pixels, const std::vector<RGBA32>& colors);

}  // namespace pixel_editor_open

}  // namespace dotwell
