/*
 * Turns a decoded project into the key, record and digest the store keeps for it, and a board's
 * painted cells back into a project save. The projection takes a digest and one record per usable
 * drawing from each converted project; live updates use sameProjection to pass over repeats.
 * Lookups, records and the journal comparison all name a drawing through drawingKeyOf, so they
 * agree on one id. Nothing here keeps state between calls.
 */
#include <Saves/ProjectStoreDetail.h>

#include <algorithm>

namespace dotwell::project_store_detail {

std::string drawingKeyOf(const DotwellProject& project, std::size_t index) {
  // This case does not look at the index, so an index past the end still yields the post's id;
  // callers check the range themselves.
  if (!project.isBook && project.drawings.size() == 1 && project.parentPostId && !project.parentPostId->empty())
    return *project.parentPostId;
  return index < project.drawings.size() ? project.drawings[index].id : std::string();
}

std::optional<std::size_t> drawingIndexOf(const DotwellProject& project, const std::string& drawingId) {
  for (std::size_t i = 0; i < project.drawings.size(); ++i)
    if (drawingKeyOf(project, i) == drawingId) return i;
  return std::nullopt;
}

std::shared_ptr<const GameSaveRecord> projectDrawingRecord(const DotwellProject& project, std::size_t index) {
  if (index >= project.drawings.size()) return nullptr;
  const DrawingRaw& drawing = project.drawings[index];
  if (drawing.matrix.empty() || drawing.matrix.front().empty() || drawing.colors.empty()) return nullptr;
  // A project may hold fewer saves than drawings; a drawing without one gets progress 0.
  const MurraSave* save = index < project.saves.size() ? &project.saves[index] : nullptr;
  const double completion = save ? save->completion : 0.0;
  auto record = std::make_shared<GameSaveRecord>();
  record->drawingId = drawingKeyOf(project, index);
  record->drawing = drawing;
  // The copied drawing takes the key as its id, so the record and its drawing agree even where the
  // project uses another id.
  record->drawing.id = record->drawingId;
  record->paintedIndices = paintedIndices(save ? save->progression : std::nullopt, drawing.matrix);
  record->progress = completion;
  // Completion alone decides this, not the save's status text: 0.99 is still incomplete.
  record->complete = completion >= 1.0;
  record->lastEdit = project.updatedAt;
  record->origin = project.originType;
  record->animationFileId = project.animationFileId;
  record->parentPostId = project.parentPostId;
  return record;
}

ProjectSummaryInput digestOf(const DotwellProject& project) {
  ProjectSummaryInput input;
  input.parentPostId = project.parentPostId;
  input.isBook = project.isBook;
  input.title = project.title;
  input.saveStatuses.reserve(project.saves.size());
  for (const auto& save : project.saves) input.saveStatuses.push_back(save.status);
  return input;
}

bool sameProjection(const GameSaveRecord& current, const GameSaveRecord& projected) {
  return current.progress == projected.progress && current.complete == projected.complete &&
         current.lastEdit == projected.lastEdit && current.animationFileId == projected.animationFileId &&
         current.parentPostId == projected.parentPostId;
}

MurraSave saveOf(const std::vector<std::int64_t>& painted, const CellMatrix& matrix, double progress, bool complete) {
  MurraSave save;
  save.progression = progressionMatrix(painted, matrix);
  save.completion = progress;
  // The flag outranks the number: complete with progress 0 is still done, and completion keeps the
  // 0.
  if (complete) {
    save.status = std::string(save_status::kDone);
  } else if (progress > 0) {
    save.status = std::string(save_status::kInProgress);
  } else {
    save.status = std::string(save_status::kNotStarted);
  }
  return save;
}

double progressOfCells(const std::vector<std::int64_t>& painted, const CellMatrix& matrix, bool complete) {
  if (complete) return 1.0;
  const std::size_t columns = matrix.empty() ? 0 : matrix.front().size();
  // One flag per cell, at row * columns + column, so an index listed twice counts once. For rows
  // {1,0} and {2,3} with painted 0, 1, 3, 3, the coloured cells are 0, 2 and 3, of which 0 and 3
  // are painted: 2/3.
  std::vector<bool> isPainted(matrix.size() * columns, false);
  for (const std::int64_t index : painted)
    if (index >= 0 && static_cast<std::size_t>(index) < isPainted.size())
      isPainted[static_cast<std::size_t>(index)] = true;
  std::size_t coloured = 0;
  std::size_t colouredPainted = 0;
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    // Cells beyond the first row's width are left out, since their index would fall into the next
    // row.
    const std::size_t width = std::min(columns, matrix[r].size());
    for (std::size_t c = 0; c < width; ++c) {
      if (matrix[r][c] <= 0) continue;
      ++coloured;
      if (isPainted[r * columns + c]) ++colouredPainted;
    }
  }
  return coloured == 0 ? 0.0 : static_cast<double>(colouredPainted) / static_cast<double>(coloured);
}

bool carries(const DotwellProject& project, const PendingSave& entry) {
  const auto& save = entry.save;
  for (std::size_t i = 0; i < project.drawings.size(); ++i) {
    if (drawingKeyOf(project, i) != save.drawingId) continue;
    if (i >= project.saves.size()) return false;
    const MurraSave& stored = project.saves[i];
    // Exact comparison: any difference in the stored number means the entry is not carried.
    if (stored.completion != save.progress) return false;
    const auto& matrix = project.drawings[i].matrix;
    auto held = paintedIndices(stored.progression, matrix);
    // The journal keeps the board's cells; compare them as the project would store them.
    auto wanted = paintedIndices(progressionMatrix(save.paintedIndices, matrix), matrix);
    // Only the set of cells matters, so both lists are sorted before comparing.
    std::sort(held.begin(), held.end());
    std::sort(wanted.begin(), wanted.end());
    return held == wanted;
  }
  return false;
}

// Taking the vector by value keeps the projects alive in the coroutine after the caller's slice is
// gone.
platform::Task<std::vector<std::pair<std::string, DotwellProject>>> convertProjects(
    std::vector<std::pair<std::string, LibraryProject>> projects) {
  std::vector<std::pair<std::string, DotwellProject>> out;
  out.reserve(projects.size());
  for (auto& [id, raw] : projects) out.emplace_back(std::move(id), DotwellProject::fromLibraryProject(raw));
  co_return out;
}

}  // namespace dotwell::project_store_detail
