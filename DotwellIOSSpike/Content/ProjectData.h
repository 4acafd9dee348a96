#pragma once
// The data text of community projects and posts: the community library stores and sends it
// unread; only the app gives it meaning, and only here. Two shapes: one drawing
// (`MurraDrawingData`) or, for the type "book", a book of pages (`MurraBookData`). Reading is one
// function for projects and posts alike (`decodeProjectData`); it never throws and reads service
// data leniently. Writing never yields "{}" silently: a text that cannot be written is reported
// as none, and the caller logs it and sends nothing.
//
// Progress of one drawing (`MurraSave`) is the page's "progression", "completion" and
// "completion_status"; a progression matrix has the drawing's shape and holds -2 for an unpainted
// cell and the drawing's colour number for a painted one.
//
// Pure functions and values: any thread.
#include <BoardModel/DrawingRaw.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

namespace project_data {
inline constexpr std::string_view kBookType = "book";
inline constexpr std::string_view kPixelDrawingType = "pixel_drawing";
inline constexpr std::string_view kNotStarted = "not_started";
inline constexpr std::string_view kMlOrigin = "ml";
/// Data texts longer than this read as empty (the service never sends one; a bigger text is
/// hostile or corrupt and would cost the memory of a whole parse).
inline constexpr std::size_t kMaxDataTextBytes = 16 * 1024 * 1024;
/// The board's largest drawing: a matrix with more rows or a row with more cells reads as empty.
inline constexpr std::size_t kMaxMatrixSide = 2048;
}  // namespace project_data

using CellMatrix = std::vector<std::vector<std::int64_t>>;

/// One drawing with its progress when it belongs to a project. JSON keys: "title", "colors",
/// "matrix", "pixel_drawing_id", "prompt_used", "description", "categories", "tags",
/// "origin_type", "progression", "completion", "completion_status", "availability",
/// "animation_file_id"; "colors", "matrix", "pixel_drawing_id" and "categories" are always
/// written, the others only when present.
struct MurraDrawingData {
  std::optional<std::string> title{};
  std::map<std::string, std::string> colors{};
  CellMatrix matrix{};
  std::string pixelDrawingId{};
  std::optional<std::string> promptUsed{};
  std::optional<std::string> description{};
  std::vector<std::string> categories{};
  std::optional<std::vector<std::string>> tags{};
  std::optional<std::string> originType{};
  std::optional<CellMatrix> progression{};
  std::optional<double> completion{};
  std::optional<std::string> completionStatus{};
  std::optional<std::string> availability{};
  std::optional<std::string> animationFileId{};

  friend bool operator==(const MurraDrawingData&, const MurraDrawingData&) = default;

  /// The drawing entry of a generated drawing: origin "ml", no description, categories or tags.
  static MurraDrawingData generated(const DrawingRaw& drawing, std::string title, std::optional<std::string> prompt);
  /// Lenient: every key may be missing or of the wrong type (read as missing). None only when
  /// the text is not a JSON object (or is over the size cap).
  static std::optional<MurraDrawingData> fromJsonText(std::string_view text);
  /// Compact JSON text; none when the value cannot be written (a non-finite completion, text
  /// that is not UTF-8).
  std::optional<std::string> toJsonText() const;
};

/// A book. Reading is strict on its own keys: "pages" must be a list of objects and "title", when
/// present and not null, a text.
struct MurraBookData {
  std::optional<std::string> title{};
  std::vector<MurraDrawingData> pages{};

  friend bool operator==(const MurraBookData&, const MurraBookData&) = default;

  static std::optional<MurraBookData> fromJsonText(std::string_view text);
  std::optional<std::string> toJsonText() const;
};

/// The progress of one drawing. Status "not_started" when none was stored.
struct MurraSave {
  std::optional<CellMatrix> progression{};
  double completion = 0;
  std::string status{project_data::kNotStarted};

  friend bool operator==(const MurraSave&, const MurraSave&) = default;
};

/// What a data text holds: as many saves as drawings, the save at i belonging to drawing i.
struct ProjectDataContent {
  std::optional<std::string> title{};
  std::optional<std::string> originType{};
  std::optional<std::string> aiPrompt{};
  std::optional<std::string> animationFileId{};
  std::vector<DrawingRaw> drawings{};
  std::vector<MurraSave> saves{};

  friend bool operator==(const ProjectDataContent&, const ProjectDataContent&) = default;
};

/// Reads a project's or post's data text with its type. Never throws: text that is not JSON, of
/// the wrong shape, over 16 MB, or with a matrix past 2048 x 2048 reads as empty; a malformed
/// single drawing still reads as one drawing with an empty palette and matrix.
ProjectDataContent decodeProjectData(std::string_view data, std::string_view type);

/// The painted cells of a saved progression, as row-major indices (row * columns of the first
/// matrix row + column), ascending. Bounded by both matrices' own row lengths, so ragged input
/// reads without error.
std::vector<std::int64_t> paintedIndices(const std::optional<CellMatrix>& progression, const CellMatrix& matrix);

/// The progression matrix of painted indices over a drawing: -2 where unpainted or the colour is
/// 0, the colour number where painted; once every coloured cell is painted, the negative (hidden)
/// colours show as their positive number.
CellMatrix progressionMatrix(const std::vector<std::int64_t>& painted, const CellMatrix& matrix);

}  // namespace dotwell
