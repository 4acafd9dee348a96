#pragma once
// Rules the project store's files share (internal to the module): a project drawing's record, a
// project's digest, the save built from progress, the single-drawing data form, and whether a
// project already carries a journaled save. Pure functions: any thread.
#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>
#include <Content/SaveRecords.h>
#include <Saves/PendingSaveJournal.h>

#include <Platform/Core/Task.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::project_store_detail {

/// The id the app knows drawing `index` of a project by, under which its record, location and
/// journal entry are kept. The screens open a drawing of a single-drawing post under the post's
/// id, while the project made from that post names the drawing by its own id: such a project's
/// drawing is the post's id. A book's pages, and projects of no post, keep their drawings' ids.
std::string drawingKeyOf(const DotwellProject& project, std::size_t index);

/// The index of the project's drawing the app knows by `drawingId` (see `drawingKeyOf`).
std::optional<std::size_t> drawingIndexOf(const DotwellProject& project, const std::string& drawingId);

/// The record of drawing `index` of a project, under `drawingKeyOf`, or null when the drawing has no matrix row, no
/// cell in its first row or no palette (such a drawing cannot be resumed).
std::shared_ptr<const GameSaveRecord> projectDrawingRecord(const DotwellProject& project, std::size_t index);

/// The project's digest: parent post, book flag, title and one status per save.
ProjectSummaryInput digestOf(const DotwellProject& project);

/// Whether a projected record differs from `current` in nothing a screen shows of it: progress,
/// completion, date, animation file and parent post.
bool sameProjection(const GameSaveRecord& current, const GameSaveRecord& projected);

/// The save of a drawing's progress: its progression matrix, completion, and "done",
/// "in_progress" or "not_started".
MurraSave saveOf(const std::vector<std::int64_t>& painted, const CellMatrix& matrix, double progress, bool complete);

/// The share of the drawing's coloured cells that `painted` names, 1 when complete: the progress a
/// save carries when the one it was given is not a finite number.
double progressOfCells(const std::vector<std::int64_t>& painted, const CellMatrix& matrix, bool complete);

/// Whether the project holds `save`'s drawing with the same completion and painted cells.
bool carries(const DotwellProject& project, const PendingSave& save);

/// Converts library projects (on the I/O pool), keeping their order.
platform::Task<std::vector<std::pair<std::string, DotwellProject>>> convertProjects(
    std::vector<std::pair<std::string, LibraryProject>> projects);

}  // namespace dotwell::project_store_detail
