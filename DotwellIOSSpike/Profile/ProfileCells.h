#pragma once
// The square cells of the profile grids: `ProjectCell` (one save of the in-progress and completed
// tabs), `ProjectBookCell` (a book project of those tabs) and `SavedCell` (a bookmarked post).
// Each fills its column's width and scales its badges with it (width / 172). A finished save
// shows the live preview; an unfinished one its painted thumbnail, cached by drawing and painted
// count in the saves' bounded thumbnail cache. Cells keep no state and have no action of their own.
//
// Main run loop.
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>
#include <Content/SaveRecords.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <string>

namespace dotwell {

/// The painted thumbnail's cache key: the drawing id, "_bg", "_p" and the painted count (the
/// saves' progress look).
std::string paintedThumbnailKey(const GameSaveRecord& record);

/// What a bookmarked post's tile shows: for a book of more than one page whose pages give a
/// drawing, the first page; else the post's own drawing (empty colours or matrix when absent).
DrawingRaw savedCellDrawing(const CatalogPost& post);

/// Which look a bookmarked book's thumbnail takes for the record of its shown drawing.
enum class SavedBookThumbnail { grey, color, painted };
SavedBookThumbnail savedBookThumbnail(const GameSaveRecord* record);

struct ProjectCell : platform::ui::decl::View<ProjectCell> {
  GameSaveRecord record;
  explicit ProjectCell(GameSaveRecord record) : record(std::move(record)) {}
  platform::ui::decl::AnyView body() const;
};

struct ProjectBookCell : platform::ui::decl::View<ProjectBookCell> {
  ProfileProjectRecord project;
  explicit ProjectBookCell(ProfileProjectRecord project) : project(std::move(project)) {}
  platform::ui::decl::AnyView body() const;
};

struct SavedCell : platform::ui::decl::View<SavedCell> {
  CatalogPost post;
  /// The project store's records at build time (the profile screen rebuilds on their changes).
  ProjectStore::Records records;
  SavedCell(CatalogPost post, ProjectStore::Records records) : post(std::move(post)), records(std::move(records)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
