// Feeds arbitrary text to the drawing decoder: it either refuses it with a JSON error or gives a
// drawing that writes and reads back as the same value, and from which a board can be built.
#include <BoardModel/BoardModel.h>
#include <BoardModel/BoardSaveStore.h>
#include <BoardModel/DrawingRaw.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/UserDefaults.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  dotwell::DrawingRaw drawing;
  try {
    drawing = dotwell::DrawingRaw::fromJsonText(text);
  } catch (const platform::json::JsonError&) {
    return 0;
  }
  if (dotwell::DrawingRaw::fromJsonText(drawing.toJsonText()) != drawing) std::abort();

  // Keep the board small enough for a fuzzing run; the builder's own limits are tested elsewhere.
  std::size_t cells = 0;
  for (const auto& row : drawing.matrix) cells += row.size();
  if (cells > 4096) return 0;
  static platform::UserDefaults defaults("fuzz.drawing",
                                         std::filesystem::temp_directory_path() / "dotwell-fuzz-defaults");
  dotwell::BoardModel board(drawing, false, nullptr, defaults);
  (void)board.remaining();
  return 0;
}
