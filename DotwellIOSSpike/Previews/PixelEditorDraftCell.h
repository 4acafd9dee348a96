#pragma once
// A pixel-editor draft as a tile: `renderDraftThumbnail` draws its cells one pixel each (empty
// cells and cells whose colour is missing from the palette transparent), and
// `PixelEditorDraftCell` shows that image scaled up without smoothing on a light grey rounded
// square as wide as the cell, optionally with the draft's name below.
//
// The palette's colours are straight RGBA; the thumbnail is a premultiplied bitmap, so each
// colour is premultiplied as it is written (a translucent colour is drawn as translucent, not
// brightened). Nothing is cached: each build of a cell renders its thumbnail again, which at one
// pixel a cell (at most 100 × 100 for drafts) is cheap, and the lazy grids that list drafts build
// only the cells in view.
//
// Built and used on the main loop; `renderDraftThumbnail` on any thread for a draft not being
// changed.
#include <Editor/Engine/PixelEditorDraft.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Image.h>

#include <memory>
#include <optional>

namespace dotwell {

/// The draft's n × n cells (n = its number of rows) as an image of scale 1; none for a draft
/// without rows. A row shorter than n leaves its missing cells transparent.
std::optional<platform::ui::Image> renderDraftThumbnail(const PixelEditorDraft& draft);

struct PixelEditorDraftCell : platform::ui::decl::View<PixelEditorDraftCell> {
  std::shared_ptr<const PixelEditorDraft> draft;
  bool showName = false;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  PixelEditorDraftCell(std::shared_ptr<const PixelEditorDraft> draft, bool showName)
      : draft(std::move(draft)), showName(showName) {}

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
