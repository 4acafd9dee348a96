#include <Content/ProjectData.h>

#include <Content/MurraBridge.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace dotwell {
namespace {

using nlohmann::json;

// ---- Lenient reads: a key whose value has the wrong type counts as missing ------------------

const json* projectDataMember(const json& object, std::string_view key) {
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
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<double> projectDataNumber(const json& object, std::string_view key) {
  const json* value = projectDataMember(object, key);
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
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    case json::value_t::number_float: {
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
  if (value == nullptr || !value->is_array() || value->size() > project_data::kMaxMatrixSide) return std::nullopt;
  CellMatrix out;
  out.reserve(value->size());
  for (const json& row : *value) {
    if (!row.is_array() || row.size() > project_data::kMaxMatrixSide) return std::nullopt;
    std::vector<std::int64_t> cells;
    cells.reserve(row.size());
    for (const json& cell : row) {
      const auto v = projectDataCell(cell);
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
    if (!v.is_string()) return {};
    out.emplace(k, v.get<std::string>());
  }
  return out;
}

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
  if (const json* title = projectDataMember(object, "title"); title != nullptr && !title->is_null()) {
    if (!title->is_string()) return std::nullopt;
    book.title = title->get<std::string>();
  }
  book.pages.reserve(pages->size());
  for (const json& page : *pages) {
    if (!page.is_object()) return std::nullopt;
    book.pages.push_back(drawingDataFromJson(page));
  }
  return book;
}

std::optional<json> parseProjectDataText(std::string_view text) {
  return platform::json::tryParse(text, project_data::kMaxDataTextBytes);
}

// ---- Writing ---------------------------------------------------------------------------------

/// The keys in the order the format declares them; readers never depend on it.
nlohmann::ordered_json drawingDataToJson(const MurraDrawingData& d) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (d.title) j["title"] = *d.title;
  j["colors"] = d.colors;
  j["matrix"] = d.matrix;
  j["categories"] = d.categories;
  if (d.tags) j["tags"] = *d.tags;
  if (d.progression) j["progression"] = *d.progression;
  if (d.completion) j["completion"] = *d.completion;
  if (d.availability) j["availability"] = *d.availability;
  if (d.description) j["description"] = *d.description;
  j["pixel_drawing_id"] = d.pixelDrawingId;
  if (d.promptUsed) j["prompt_used"] = *d.promptUsed;
  if (d.originType) j["origin_type"] = *d.originType;
  if (d.completionStatus) j["completion_status"] = *d.completionStatus;
  if (d.animationFileId) j["animation_file_id"] = *d.animationFileId;
  return j;
}

std::optional<std::string> writeProjectDataJson(const nlohmann::ordered_json& j) {
  try {
    return platform::json::write(j);
  } catch (const platform::json::JsonError&) {
    return std::nullopt;
  }
}

DrawingRaw drawingOf(MurraDrawingData& page) {
  return DrawingRaw{std::move(page.pixelDrawingId), std::nullopt, std::move(page.colors), std::move(page.matrix)};
}

MurraSave saveOf(MurraDrawingData& page) {
  return MurraSave{std::move(page.progression), page.completion.value_or(0.0),
                   page.completionStatus.value_or(std::string(project_data::kNotStarted))};
}

}  // namespace

MurraDrawingData MurraDrawingData::generated(const DrawingRaw& drawing, std::string title,
                                             std::optional<std::string> prompt) {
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
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return drawingDataFromJson(*parsed);
}

std::optional<std::string> MurraDrawingData::toJsonText() const { return writeProjectDataJson(drawingDataToJson(*this)); }

std::optional<MurraBookData> MurraBookData::fromJsonText(std::string_view text) {
  const auto parsed = parseProjectDataText(text);
  if (!parsed) return std::nullopt;
  return bookDataFromJson(*parsed);
}

std::optional<std::string> MurraBookData::toJsonText() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (title) j["title"] = *title;
  nlohmann::ordered_json pagesJson = nlohmann::ordered_json::array();
  for (const MurraDrawingData& page : pages) pagesJson.push_back(drawingDataToJson(page));
  j["pages"] = std::move(pagesJson);
  return writeProjectDataJson(j);
}

ProjectDataContent decodeProjectData(std::string_view data, std::string_view type) {
  ProjectDataContent out;
  const auto parsed = parseProjectDataText(data);
  if (!parsed || !parsed->is_object()) return out;

  if (type == project_data::kBookType) {
    if (auto book = bookDataFromJson(*parsed)) {
      out.title = std::move(book->title);
      if (!book->pages.empty()) {
        out.originType = book->pages.front().originType;
        out.aiPrompt = book->pages.front().promptUsed;
      }
      out.drawings.reserve(book->pages.size());
      out.saves.reserve(book->pages.size());
      for (MurraDrawingData& page : book->pages) {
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

std::optional<std::string> DotwellProject::encodeData(const std::vector<DrawingRaw>& drawings,
                                                      const std::optional<std::string>& title,
                                                      const std::optional<std::string>& originType,
                                                      const std::vector<MurraSave>& saves) {
  MurraBookData book;
  book.title = title;
  book.pages.reserve(drawings.size());
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    MurraDrawingData page;
    page.title = drawings[i].id;
    page.colors = drawings[i].colors;
    page.matrix = drawings[i].matrix;
    page.pixelDrawingId = drawings[i].id;
    page.originType = originType;
    if (i < saves.size()) {
      page.progression = saves[i].progression;
      page.completion = saves[i].completion;
      page.completionStatus = saves[i].status;
    }
    book.pages.push_back(std::move(page));
  }
  return book.toJsonText();
}

std::vector<std::int64_t> paintedIndices(const std::optional<CellMatrix>& progression, const CellMatrix& matrix) {
  std::vector<std::int64_t> out;
  if (!progression || matrix.empty()) return out;
  const std::size_t columns = matrix.front().size();
  const std::size_t rows = std::min(matrix.size(), progression->size());
  for (std::size_t r = 0; r < rows; ++r) {
    const auto& cells = matrix[r];
    const auto& painted = (*progression)[r];
    const std::size_t width = std::min({columns, cells.size(), painted.size()});
    for (std::size_t c = 0; c < width; ++c) {
      const std::int64_t v = cells[c];
      if (v > 0 && painted[c] == v) out.push_back(static_cast<std::int64_t>(r * columns + c));
    }
  }
  return out;
}

CellMatrix progressionMatrix(const std::vector<std::int64_t>& painted, const CellMatrix& matrix) {
  const std::size_t columns = matrix.empty() ? 0 : matrix.front().size();
  const std::unordered_set<std::int64_t> paintedSet(painted.begin(), painted.end());
  CellMatrix out;
  out.reserve(matrix.size());
  std::size_t coloured = 0;
  std::size_t colouredPainted = 0;
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    const auto& cells = matrix[r];
    std::vector<std::int64_t> row(cells.size(), -2);
    const std::size_t width = std::min(columns, cells.size());
    for (std::size_t c = 0; c < width; ++c) {
      const std::int64_t v = cells[c];
      if (v <= 0) continue;
      ++coloured;
      if (paintedSet.contains(static_cast<std::int64_t>(r * columns + c))) {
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
        if (v < 0 && v != std::numeric_limits<std::int64_t>::min()) out[r][c] = -v;
      }
    }
  }
  return out;
}

}  // namespace dotwell
