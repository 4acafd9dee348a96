// Draft files through the reader: decode, the checks and `makeDraft` never throw or crash, and a
// draft that reads writes a file that reads back equal.
#include <Editor/Engine/PixelEditorDraft.h>
#include <Editor/Engine/PixelEditorDraftRaw.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dotwell;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = PixelEditorDraftRaw::readDraft(bytes);
  if (!read) return 0;
  const auto& draft = **read.value;
  const auto written = draft.makeRaw().encode();
  if (!written) std::abort();
  const auto again = PixelEditorDraftRaw::readDraft(*written.value);
  if (!again) std::abort();
  const auto& back = **again.value;
  if (back.id != draft.id || back.name != draft.name || back.pixels != draft.pixels || back.colors != draft.colors ||
      back.createdAt != draft.createdAt || back.updatedAt != draft.updatedAt) {
    std::abort();
  }
  // Export never names a colour it lacks.
  const auto drawing = draft.makeDrawingRaw();
  for (const auto& row : drawing.matrix) {
    for (const auto value : row) {
      if (static_cast<std::size_t>(value < 0 ? -value : value) > drawing.colors.size()) std::abort();
    }
  }
  return 0;
}
