#pragma once
// A pixel-editor draft: the editable picture the draft store keeps, the draft file holds and the
// editor screen edits. Drafts are told apart by `id` (the lower-case canonical text of a UUID,
// kept for life, naming the draft's file); `createdAt` is set once, `updatedAt` by the store on
// every save, rename and insertion. Also the helpers that work on drafts: palette compaction,
// export as a playable drawing and the suffix of default draft names.
//
// A draft is a shared object that lives on the main loop: created, read, changed and destroyed
// there. Its raw form (`makeRaw`) and its cells and palette are plain values for other threads.
#include <BoardModel/DrawingRaw.h>
#include <Editor/Engine/PixelEditorGrid.h>
#include <Editor/Engine/RGBA32.h>

#include <chrono>
#include <string>
#include <vector>

namespace dotwell {

struct PixelEditorDraftRaw;

class PixelEditorDraft {
 public:
  using Date = std::chrono::system_clock::time_point;

  PixelEditorDraft(std::string id, std::string name, PixelRows pixels, std::vector<RGBA32> colors, Date createdAt,
                   Date updatedAt);

  const std::string id;
  std::string name;
  /// Square; every non-zero value has a palette entry.
  PixelRows pixels;
  std::vector<RGBA32> colors;
  const Date createdAt;
  Date updatedAt;

  /// The raw file form: version 1, colours "1".."N" as #RRGGBBAA (every entry, used or not), the
  /// rows unchanged, both dates as seven-digit UTC texts.
  PixelEditorDraftRaw makeRaw() const;

  /// The draft as a playable drawing: its palette compacted, colours "1".."N" as #RRGGBB, the
  /// compacted rows, a fresh lower-case UUID id (so two exports differ), no difficulty.
  DrawingRaw makeDrawingRaw() const;

  struct CompactedPalette {
    PixelRows pixels;
    std::vector<RGBA32> colors;
  };
  /// Drops the colours no cell uses and merges equal colours into the first of them, keeping the
  /// survivors' order and every cell's layer. A cell whose magnitude has no palette entry (only a
  /// damaged file could hold one) becomes empty.
  static CompactedPalette compactPalette(const PixelRows& pixels, const std::vector<RGBA32>& colors);

  /// Five characters of "a"…"z", "0"…"9" from the first five bytes of a fresh UUID (each byte mod
  /// 36): the suffix of default draft names, and the short id the create flow gives its drafts.
  static std::string makeNameSuffix();

  /// A fresh draft id: the lower-case canonical text of a random UUID.
  static std::string makeDraftId();
  /// Whether `id` has the one form draft ids take (36 characters, lower-case hex, 8-4-4-4-12).
  static bool isDraftId(std::string_view id);
};

}  // namespace dotwell
