/*
 * Turns data text into drawings with their progress and back, and converts between progression
 * matrices and lists of painted cell indices. Reading parses the text under a size cap, builds
 * `MurraDrawingData` pages through small typed readers that give none on a mismatch, then moves
 * the pages' contents into drawings and saves. Writing builds no JSON tree: `ProjectDataWriter`
 * appends to one string, fed with references so matrices are not copied. Its calls must follow the
 * text's order: book start, pages with separators between them, book end. A JSON error while
 * writing gives none, not partial text.
 */
#include <Content/ProjectData.h>

#include <Content/MurraBridge.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/JsonAppend.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace dotwell {
namespace {

using nlohmann::json;

// ---- Lenient reads: a key whose value has the wrong type counts as missing ------------------

const json* projectDataMember(const json& object, std::string_view key) {
  // `find` gives `end()` on a value that is not an object, so that case reads as a missing key
  // too. The pointer refers into `object` and is valid only while that lives unchanged.
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> projectDataText(const json& object, std::string_view key) {
  const json* value = projectDataMember(object, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::vector<std::string>> projectDataTexts(const json& object, std::string_view key) {
  const json* value = projectDataMember(object, key);
  if (value == nullptr || !value->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(value->size());
  for (const json& item : *value) {
    // One item that is not a string drops the whole list, so a caller never sees a shortened one.
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<double> projectDataNumber(const json& object, std::string_view key) {
  const json* value = projectDataMember(object, key);
  // Integers pass as well: a completion stored as 1 reads as 1.0.
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

/// An integer cell: a JSON integer in the signed 64-bit range, or a real with an integral value
/// (the phone's decoder reads 3.0 as 3).
std::optional<std::int64_t> projectDataCell(const json& value) {
  switch (value.type()) {
    case json::value_t::number_integer:
      return value.get<std::int64_t>();
    case json::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      // The parser stores non-negative integers as unsigned, so ordinary colour numbers come
      // through this case. 9223372036854775808 is one past the signed maximum and is refused here,
      // before the cast could turn it negative.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    case json::value_t::number_float: {
      // The range test comes first because casting a double outside the signed range is undefined.
      // It is written as a negated "inside" test so that NaN, which fails both comparisons, is
      // refused too. 3.0 passes as 3; 3.5 fails the `trunc` test.
      const double d = value.get<double>();
      // 2^63 is the first double past the signed range.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d) return std::nullopt;
      return static_cast<std::int64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

/// A list of rows of integers within the board's size cap; anything else counts as missing.
std::optional<CellMatrix> projectDataMatrix(const json& object, std::string_view key) {
  const json* value = projectDataMember(object, key);
  // The size is checked before `reserve`, so an oversized list costs no further allocation. Row
  // lengths are not compared with each other: ragged rows pass, and later code must allow for
  // them.
  if (value == nullptr || !value->is_array() || value->size() > project_data::kMaxMatrixSide) return std::nullopt;
  CellMatrix out;
  out.reserve(value->size());
  for (const json& row : *value) {
    if (!row.is_array() || row.size() > project_data::kMaxMatrixSide) return std::nullopt;
    std::vector<std::int64_t> cells;
    cells.reserve(row.size());
    for (const json& cell : row) {
      const auto v = projectDataCell(cell);
      // A single bad cell discards the whole matrix; skipping it would shift the cells after it to
      // the wrong columns.
      if (!v) return std::nullopt;
      cells.push_back(*v);
    }
    out.push_back(std::move(cells));
  }
  return out;
}

std::map<std::string, std::string> projectDataColors(const json& object) {
  const json* value = projectDataMember(object, "colors");
  if (value == nullptr || !value->is_object()) return {};
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : value->items()) {
    // One colour that is not a string empties the palette, including entries already read.
    if (!v.is_string()) return {};
    out.emplace(k, v.get<std::string>());
  }
  return out;
}

// Each key is read on its own, so a bad value costs only its own field. Fields with `value_or`
// cannot tell missing from empty; the optional ones keep that difference, which decides whether
// the writer emits their key again.
MurraDrawingData drawingDataFromJson(const json& object) {
  MurraDrawingData d;
  d.title = projectDataText(object, "title");
  d.colors = projectDataColors(object);
  d.matrix = projectDataMatrix(object, "matrix").value_or(CellMatrix{});
  d.pixelDrawingId = projectDataText(object, "pixel_drawing_id").value_or(std::string{});
  d.promptUsed = projectDataText(object, "prompt_used");
  d.description = projectDataText(object, "description");
  d.categories = projectDataTexts(object, "categories").value_or(std::vector<std::string>{});
  d.tags = projectDataTexts(object, "tags");
  d.originType = projectDataText(object, "origin_type");
  d.progression = projectDataMatrix(object, "progression");
  d.completion = projectDataNumber(object, "completion");
  d.completionStatus = projectDataText(object, "completion_status");
  d.availability = projectDataText(object, "availability");
  d.animationFileId = projectDataText(object, "animation_file_id");
  return d;
}

/// Strict on the book's own keys, lenient inside each page.
std::optional<MurraBookData> bookDataFromJson(const json& object) {
  if (!object.is_object()) return std::nullopt;
  const json* pages = projectDataMember(object, "pages");
  if (pages == nullptr || !pages->is_array()) return std::nullopt;
  MurraBookData book;
  // A null title counts as no title, while a title of another type rejects the book.
  if (const json* title = projectDataMember(object, "title"); title != nullptr && !title->is_null()) {
    if (!title->is_string()) return std::nullopt;
    book.title = title->get<std::string>();
  }
  book.pages.reserve(pages->size());
  for (const json& page : *pages) {
    // A page that is not an object rejects the whole book, but an empty object is accepted and
    // becomes a page with an empty matrix.
    if (!page.is_object()) return std::nullopt;
    book.pages.push_back(drawingDataFromJson(page));
  }
  return book;
}

std::optional<json> parseProjectDataText(std::string_view text) {
  return platform::json::tryParse(text, project_data::kMaxDataTextBytes);
}

// ---- Writing ---------------------------------------------------------------------------------
// Written straight into the text (a book of eight 128 x 128 pages with progressions would
// otherwise first become a quarter of a million JSON values), with the platform writer's own
// rules for strings and numbers, so the text is what `platform::json::write` would give.

/// The fields of one drawing entry, by reference, so a book page is written without copying the
/// drawing's matrix into a `MurraDrawingData` first.
struct DrawingDataFields {
  // Apart from `completion`, these are references: the objects behind them must outlive the
  // struct, so bind them to named values or members. Initialisation is positional and several
  // neighbours share a type, so a swapped pair would compile.
  const std::optional<std::string>& title;
  const std::map<std::string, std::string>& colors;
  const CellMatrix& matrix;
  const std::vector<std::string>& categories;
  const std::optional<std::vector<std::string>>& tags;
  const std::optional<CellMatrix>& progression;
  std::optional<double> completion;
  const std::optional<std::string>& availability;
  const std::optional<std::string>& description;
  const std::string& pixelDrawingId;
  const std::optional<std::string>& promptUsed;
  const std::optional<std::string>& originType;
  const std::optional<std::string>& completionStatus;
  const std::optional<std::string>& animationFileId;
};

class ProjectDataWriter {
 public:
  // Appends to a string owned by the caller, which must outlive the writer.
  explicit ProjectDataWriter(std::string& out) : out_(out) {}

  /// The keys in the order the format declares them; readers never depend on it.
  void drawing(const DrawingDataFields& d) {
    out_ += '{';
    // Every drawing is a new object, so its first key must not get a comma left over from the
    // previous page.
    first_ = true;
    if (d.title) text("title", *d.title);
    key("colors");
    out_ += '{';
    // The palette has its own comma flag because its entries bypass `key`; `first_` keeps tracking
    // the enclosing object. Entries come out in the map's text order, so "10" precedes "2".
    bool firstColor = true;
    for (const auto& [number, colour] : d.colors) {
      if (!firstColor) out_ += ',';
      firstColor = false;
      platform::json::appendString(out_, number);
      out_ += ':';
      platform::json::appendString(out_, colour);
    }
    out_ += '}';
    key("matrix");
    cells(d.matrix);
    key("categories");
    texts(d.categories);
    if (d.tags) {
      key("tags");
      texts(*d.tags);
    }
    if (d.progression) {
      key("progression");
      cells(*d.progression);
    }
    if (d.completion) {
      key("completion");
      platform::json::appendReal(out_, *d.completion);
    }
    if (d.availability) text("availability", *d.availability);
    if (d.description) text("description", *d.description);
    text("pixel_drawing_id", d.pixelDrawingId);
    if (d.promptUsed) text("prompt_used", *d.promptUsed);
    if (d.originType) text("origin_type", *d.originType);
    if (d.completionStatus) text("completion_status", *d.completionStatus);
    if (d.animationFileId) text("animation_file_id", *d.animationFileId);
    out_ += '}';
  }

  // Leaves the object and the "pages" list open. The caller writes the pages, with `pageSeparator`
  // between two of them, and closes both with `bookEnd`.
  void bookStart(const std::optional<std::string>& title) {
    out_ += '{';
    first_ = true;
    if (title) text("title", *title);
    key("pages");
    out_ += '[';
  }
  void pageSeparator() { out_ += ','; }
  void bookEnd() { out_ += "]}"; }

 private:
  // Puts the comma before a key rather than after a value, so optional fields can be left out
  // without leaving a stray one.
  void key(std::string_view name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;  // the format's own keys need no escaping
    out_ += "\":";
  }
  void text(std::string_view name, const std::string& value) {
    key(name);
    platform::json::appendString(out_, value);
  }
  void texts(const std::vector<std::string>& values) {
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out_ += ',';
      platform::json::appendString(out_, values[i]);
    }
    out_ += ']';
  }
  void cells(const CellMatrix& rows) { platform::json::appendIntegerRows(out_, rows); }

  std::string& out_;
  bool first_ = true;
};

// The result points into `d`, so use it while `d` is alive and unchanged.
DrawingDataFields fieldsOf(const MurraDrawingData& d) {
  return DrawingDataFields{d.title,       d.colors,     d.matrix,           d.categories,     d.tags,
                           d.progression, d.completion, d.availability,     d.description,    d.pixelDrawingId,
                           d.promptUsed,  d.originType, d.completionStatus, d.animationFileId};
}

/// Runs a writer; none when a value cannot be written (a non-finite number, text that is not
/// UTF-8).
template <typename Write>
std::optional<std::string> writeProjectDataText(std::size_t sizeHint, Write write) {
  // The hint only reserves space; a low one costs regrowth, not correctness.
  std::string out;
  out.reserve(sizeHint);
  try {
    ProjectDataWriter writer(out);
    write(writer);
  } catch (const platform::json::JsonError&) {
    // Text appended before the failure is dropped with `out`. Only the JSON error is caught;
    // others, such as a failed allocation, pass to the caller.
    return std::nullopt;
  }
  return out;
}

std::size_t projectDataSizeHint(const CellMatrix& matrix) {
  std::size_t cells = 0;
  for (const auto& row : matrix) cells += row.size();
  // Three characters per cell fit a two-character number and its comma, such as "-2,"; 256 is room
  // for the other fields. A 128 x 128 matrix gives 256 + 3 * 16384 = 49408. Callers double it to
  // allow for a progression of the same shape.
  return 256 + 3 * cells;
}

// Moves the id, colours and matrix out of the page, so they must not be read from it afterwards.
// `saveOf` takes other fields, so both can run on one page in either order.
DrawingRaw drawingOf(MurraDrawingData& page) {
  return DrawingRaw{std::move(page.pixelDrawingId), std::nullopt, std::move(page.colors), std::move(page.matrix)};
}

// Moves the progression out and fills gaps: no completion becomes 0, no status becomes
// "not_started". A missing progression stays missing rather than becoming an empty matrix.
MurraSave saveOf(MurraDrawingData& page) {
  return MurraSave{std::move(page.progression), page.completion.value_or(0.0),
                   page.completionStatus.value_or(std::string(project_data::kNotStarted))};
}

}  // namespace

MurraDrawingData MurraDrawingData::generated(const DrawingRaw& drawing, std::string title,
                                             std::optional<std::string> prompt) {
  // The progression and completion fields stay unset, so the written text has no progress keys.
  MurraDrawingData data;
  data.title = std::move(title);
  data.colors = drawing.colors;
  data.matrix = drawing.matrix;
  data.pixelDrawingId = drawing.id;
  data.promptUsed = std::move(prompt);
  data.originType = std::string(project_data::kMlOrigin);
  return data;
}

std::optional<MurraDrawingData> MurraDrawingData::fromJsonText(std::string_view text) {
  const auto parsed = parseProjectDataText(text);
  // The object check is needed here because `drawingDataFromJson` accepts any value and would turn
  // a list into an empty drawing.
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return drawingDataFromJson(*parsed);
}

std::optional<std::string> MurraDrawingData::toJsonText() const {
  return writeProjectDataText(2 * projectDataSizeHint(matrix),
                              [this](ProjectDataWriter& writer) { writer.drawing(fieldsOf(*this)); });
}

std::optional<MurraBookData> MurraBookData::fromJsonText(std::string_view text) {
  const auto parsed = parseProjectDataText(text);
  if (!parsed) return std::nullopt;
  return bookDataFromJson(*parsed);
}

std::optional<std::string> MurraBookData::toJsonText() const {
  std::size_t hint = 0;
  for (const auto& page : pages) hint += 2 * projectDataSizeHint(page.matrix);
  return writeProjectDataText(hint, [this](ProjectDataWriter& writer) {
    writer.bookStart(title);
    // Pages go straight from the stored vector to the text; a failure in one of them makes the
    // whole book none.
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.pageSeparator();
      writer.drawing(fieldsOf(pages[i]));
    }
    writer.bookEnd();
  });
}

ProjectDataContent decodeProjectData(std::string_view data, std::string_view type) {
  ProjectDataContent out;
  const auto parsed = parseProjectDataText(data);
  // Unreadable text gives no drawings and no saves, unlike a malformed object, which still gives
  // one of each.
  if (!parsed || !parsed->is_object()) return out;

  if (type == project_data::kBookType) {
    // A book that fails its strict checks falls through to the single-drawing read below. With
    // type "book", {"pages":5} therefore gives one empty drawing, while {"pages":[]} is a valid
    // book and gives none.
    if (auto book = bookDataFromJson(*parsed)) {
      out.title = std::move(book->title);
      // The content has one origin and one prompt, so a book takes them from its first page;
      // `front()` on an empty list would be undefined.
      if (!book->pages.empty()) {
        out.originType = book->pages.front().originType;
        out.aiPrompt = book->pages.front().promptUsed;
      }
      out.drawings.reserve(book->pages.size());
      out.saves.reserve(book->pages.size());
      for (MurraDrawingData& page : book->pages) {
        // Both lists grow by one per page, which keeps save i matched to drawing i.
        out.saves.push_back(saveOf(page));
        out.drawings.push_back(drawingOf(page));
      }
      return out;
    }
  }

  MurraDrawingData single = drawingDataFromJson(*parsed);
  out.title = std::move(single.title);
  out.originType = std::move(single.originType);
  out.aiPrompt = std::move(single.promptUsed);
  out.animationFileId = std::move(single.animationFileId);
  out.saves.push_back(saveOf(single));
  out.drawings.push_back(drawingOf(single));
  return out;
}

// Always writes the book shape, even for one drawing, so the text must be decoded with type "book"
// to get its pages back. No drawings gives an empty "pages" list.
std::optional<std::string> DotwellProject::encodeData(const std::vector<DrawingRaw>& drawings,
                                                      const std::optional<std::string>& title,
                                                      const std::optional<std::string>& originType,
                                                      const std::vector<MurraSave>& saves) {
  std::size_t hint = 0;
  for (const auto& drawing : drawings) hint += 2 * projectDataSizeHint(drawing.matrix);
  return writeProjectDataText(hint, [&](ProjectDataWriter& writer) {
    // Named empty values for the reference fields, shared by all pages. The empty categories are
    // still written, as [], while the absent optionals leave their keys out.
    static const std::vector<std::string> kNoCategories;
    static const std::optional<std::vector<std::string>> kNoTexts;
    static const std::optional<std::string> kAbsent;
    static const std::optional<CellMatrix> kNoProgression;
    writer.bookStart(title);
    for (std::size_t i = 0; i < drawings.size(); ++i) {
      if (i > 0) writer.pageSeparator();
      const DrawingRaw& drawing = drawings[i];
      // The lists may differ in length. With two drawings and one save, the second page gets no
      // progress keys and decodes as completion 0, "not_started"; saves beyond the last drawing
      // are ignored.
      const MurraSave* save = i < saves.size() ? &saves[i] : nullptr;
      // Each page is titled by its drawing's id; the progress is the save at the same index.
      const std::optional<std::string> pageTitle = drawing.id;
      const std::optional<std::string> status = save ? std::optional<std::string>(save->status) : std::nullopt;
      writer.drawing(DrawingDataFields{pageTitle, drawing.colors, drawing.matrix, kNoCategories, kNoTexts,
                                       save ? save->progression : kNoProgression,
                                       save ? std::optional<double>(save->completion) : std::nullopt, kAbsent, kAbsent,
                                       drawing.id, kAbsent, originType, status, kAbsent});
    }
    writer.bookEnd();
  });
}

// A cell counts when its colour is positive and the progression holds the same number. Matrix
// {{1,2},{0,3}} with progression {{1,-2},{-2,3}} gives 0 and 3. Hidden (negative) colours are not
// listed, even where the progression shows them as positive.
std::vector<std::int64_t> paintedIndices(const std::optional<CellMatrix>& progression, const CellMatrix& matrix) {
  std::vector<std::int64_t> out;
  if (!progression || matrix.empty()) return out;
  const std::size_t columns = matrix.front().size();
  const std::size_t rows = std::min(matrix.size(), progression->size());
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& cells = matrix[r];
    const auto& painted = (*progression)[r];
    // Capping at the first row's width keeps indices unique: with two columns, a third cell in row
    // 0 would share index 2 with the first cell of row 1.
    const std::size_t width = std::min({columns, cells.size(), painted.size()});
    for (std::size_t c = 0; c < width; ++c) {
      const std::int64_t v = cells[c];
      if (v > 0 && painted[c] == v) out.push_back(static_cast<std::int64_t>(r * columns + c));
    }
  }
  return out;
}

// Marks the painted indices, fills rows of the drawing's own shape, then reveals hidden colours if
// nothing is left to paint. Matrix {{1,-2},{0,3}} with indices 0 and 3 gives {{1,2},{-2,3}}; with
// index 0 alone it gives {{1,-2},{-2,-2}}.
CellMatrix progressionMatrix(const std::vector<std::int64_t>& painted, const CellMatrix& matrix) {
  const std::size_t columns = matrix.empty() ? 0 : matrix.front().size();
  // Marks rather than a hash set: a save of a large drawing names thousands of cells.
  std::vector<bool> paintedSet(matrix.size() * columns, false);
  // The sign test must precede the cast, which would turn -1 into a huge unsigned number. Repeated
  // indices set the same mark, so they count once.
  for (const std::int64_t index : painted)
    if (index >= 0 && static_cast<std::uint64_t>(index) < paintedSet.size())
      paintedSet[static_cast<std::size_t>(index)] = true;
  CellMatrix out;
  out.reserve(matrix.size());
  std::size_t coloured = 0;
  std::size_t colouredPainted = 0;
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    const auto& cells = matrix[r];
    // Starting from -2 means only painted cells need writing; cells past the first row's width
    // keep it and stay out of the counts.
    std::vector<std::int64_t> row(cells.size(), -2);
    const std::size_t width = std::min(columns, cells.size());
    for (std::size_t c = 0; c < width; ++c) {
      const std::int64_t v = cells[c];
      if (v <= 0) continue;
      ++coloured;
      if (paintedSet[r * columns + c]) {
        row[c] = v;
        ++colouredPainted;
      }
    }
    out.push_back(std::move(row));
  }
  // Hidden (negative) colours show once the drawing is complete: every coloured cell painted.
  // Indices that name no coloured cell (stale or out of range) must not count towards that.
  if (coloured >= 1 && colouredPainted == coloured) {
    for (std::size_t r = 0; r < matrix.size(); ++r) {
      const std::size_t width = std::min(columns, matrix[r].size());
      for (std::size_t c = 0; c < width; ++c) {
        const std::int64_t v = matrix[r][c];
        // The smallest 64-bit value has no positive counterpart and negating it is undefined, so
        // such a cell stays -2.
        if (v < 0 && v != std::numeric_limits<std::int64_t>::min()) out[r][c] = -v;
      }
    }
  }
  return out;
}

}  // namespace dotwell
